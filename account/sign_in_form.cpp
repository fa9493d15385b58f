/*
 * Turns typed credentials into one account request and shows how it went. Submit normalises the
 * address, lets CheckEmail and CheckPassword stop at the first problem, then wraps the caller's
 * operation between BeginOperation and either an emptied password field or ReportFailure.
 * ResetPassword takes the same path with only an address and leaves the request itself to
 * SendPasswordResetEmail. The methods share the status handle, which is resolved anew for each
 * message because its line may be gone after an await.
 */
#include "account/sign_in_form.h"

#include <fmt/format.h>

#include "account/account_form.h"
#include "backend/analytics.h"
#include "backend/auth.h"
#include "platform/core/text.h"
#include "platform/tween/tween.h"
#include "state/log.h"

namespace Ostrevan::Account {

using platform::core::Outcome;
using platform::core::OutcomeOf;
using platform::core::Task;

void SignInForm::PrepareFields(OV_InputField* email, const std::string& emailText, OV_InputField* password) {
    if (email) email->SetTextValue(EmailRule::Normalise(emailText));
    if (password) {
        password->SetTextValue("");
        // Clears the invalid look that an earlier Refuse may have left on the field.
        password->SetValid();
    }
}

bool SignInForm::IsValidEmail(const std::string& email) const {
    // Environment and staff domain are read on every call, so no copy of them can go stale here.
    return emailRule.IsValid(email, Auth::Env(), Auth::Settings().StaffEmailDomain);
}

void SignInForm::Refuse(OV_InputField& field, const std::string& error) {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayTapSound();
    field.SetInvalid();
    if (Status* line = status.Get()) line->SetError(error);
}

bool SignInForm::CheckEmail(const std::string& email, OV_InputField& field) {
    if (email.empty()) {
        Refuse(field, "Don't forget to enter your email!");
        return false;
    }
    if (!IsValidEmail(email)) {
        Refuse(field, "Your email looks a little wrong...");
        return false;
    }
    return true;
}

bool SignInForm::CheckPassword(const std::string& password, OV_InputField& field, bool isNew) {
    if (password.empty()) {
        Refuse(field, "Don't forget to enter your password!");
        return false;
    }
    // Only a new account is held to the minimum, so an existing shorter password can still log in.
    // Units are UTF-16: "abcde" counts 5 and is refused, while three emoji that take two units
    // each count 6 and pass.
    if (isNew && platform::core::Utf16Length(password) < MinimumPasswordLength) {
        Refuse(field, "Password must be at least 6 characters!");
        return false;
    }
    return true;
}

void SignInForm::BeginOperation(const std::string& message, platform::ui::CanvasGroup* dimmed) {
    if (Status* line = status.Get()) line->SetMessage(message);
    PlayConfirmation();
    if (dimmed) platform::tween::Tween::AlphaCanvas(*dimmed, DimmedAlpha, DimSeconds);
}

void SignInForm::ReportFailure(const Outcome<>& outcome, std::string_view handler,
                               platform::ui::CanvasGroup* dimmed, std::string_view failureEvent) {
    // The log gets the full text of the failure, the status line below only its message.
    Log::Error(fmt::format("{}(): {}", handler, outcome.FullText()));
    if (dimmed) platform::tween::Tween::AlphaCanvas(*dimmed, 1, DimSeconds);
    if (Status* line = status.Get()) line->SetError(outcome.Message());
    if (!failureEvent.empty()) Analytics::LogEvent(failureEvent);
}

Task<std::optional<std::string>> SignInForm::Submit(FormRow row, platform::scene::Handle<OV_InputField> email,
                                                    platform::scene::Handle<OV_InputField> password,
                                                    platform::scene::Handle<platform::ui::CanvasGroup> dimmed,
                                                    Operation operation) {
    // These raw pointers serve only up to the co_await; afterwards the handle is asked again,
    // since the field may have been destroyed meanwhile.
    OV_InputField* emailField = email.Get();
    OV_InputField* passwordField = password.Get();
    if (!emailField || !passwordField) co_return std::nullopt;
    const std::string address = EmailRule::Normalise(emailField->Text());
    const std::string typed = passwordField->Text();
    // The || stops at a refused e-mail, so one attempt gives one tap sound and one error.
    if (!CheckEmail(address, *emailField) || !CheckPassword(typed, *passwordField, row.IsNew))
        co_return std::nullopt;
    BeginOperation(row.Message, dimmed.Get());
    // The lambda may capture by reference because address and typed live in this coroutine's frame
    // across the await.
    const auto run = platform::core::Attempt([&] { return operation(address, typed); });
    const Outcome<> outcome = co_await OutcomeOf(run);
    // Cancellation goes on to the caller before anything is reported, cleared or faded back.
    if (outcome.Canceled()) outcome.Rethrow();
    if (outcome.Succeeded()) {
        if (OV_InputField* field = password.Get()) field->SetTextValue("");
        co_return address;
    }
    ReportFailure(outcome, row.Handler, dimmed.Get(), row.FailureEvent);
    co_return std::nullopt;
}

Task<bool> SignInForm::SendPasswordResetEmail(std::string email, std::string sentMessage) {
    if (Status* line = status.Get()) line->SetMessage("Sending password reset email...");
    const auto reset = platform::core::Attempt([&email] { return Auth::SendPasswordResetEmail(email); });
    const Outcome<> outcome = co_await OutcomeOf(reset);
    // Cancellation becomes a plain false here, with no log entry and no error shown.
    if (outcome.Canceled()) co_return false;
    if (outcome.Succeeded()) {
        if (Status* line = status.Get()) line->SetMessage(sentMessage);
        co_return true;
    }
    Log::Error(fmt::format("SendPasswordResetEmail(): {}", outcome.FullText()));
    if (Status* line = status.Get()) line->SetError(outcome.Message());
    co_return false;
}

Task<> SignInForm::ResetPassword(platform::scene::Handle<OV_InputField> field,
                                 platform::scene::Handle<platform::ui::Button> link,
                                 std::string sentMessage) {
    OV_InputField* input = field.Get();
    if (!input) co_return;
    const std::string email = EmailRule::Normalise(input->Text());
    if (!CheckEmail(email, *input)) co_return;
    // Disabled before the request starts, so a second tap cannot send another e-mail while this
    // one runs.
    if (platform::ui::Button* button = link.Get()) button->SetInteractable(false);
    PlayConfirmation();
    const auto send = SendPasswordResetEmail(email, std::move(sentMessage));
    const Outcome<bool> sent = co_await OutcomeOf(send);
    if (sent.Canceled()) sent.Rethrow();
    // Only a completed send that returned true keeps the link disabled; a failure or a false
    // result enables it again.
    if (platform::ui::Button* button = link.Get())
        button->SetInteractable(!(sent.Succeeded() && sent.Value()));
}

}  // namespace Ostrevan::Account
