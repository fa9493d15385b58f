// The three forms of AuthView (login, sign-up, password reset) and the e-mail rule they share. Each form
// checks its fields in a fixed order, reports the first problem in the status line, then runs one
// operation of the account service and reports its result.

#include <fmt/format.h>

#include "account/auth_view.h"
#include "backend/analytics.h"
#include "backend/auth.h"
#include "platform/core/task_helpers.h"
#include "platform/core/text.h"
#include "shell/audio_manager.h"
#include "shell/portrait_canvas.h"
#include "state/cub_store.h"
#include "state/log.h"

namespace Ostrevan {

using platform::core::Outcome;
using platform::core::OutcomeOf;
using platform::core::Task;

namespace {

void PlayConfirmation() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayConfirmationSound();
}

}  // namespace

bool AuthView::IsValidEmail(const std::string& email) const {
    return emailRule.IsValid(email, Auth::Env(), Auth::Settings().StaffEmailDomain);
}

void AuthView::Refuse(OV_InputField& field, const std::string& error) {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayTapSound();
    field.SetInvalid();
    if (status) status->SetError(error);
}

bool AuthView::CheckEmail(const std::string& email, OV_InputField& field) {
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

bool AuthView::CheckCredentials(const std::string& email, const std::string& password,
                                OV_InputField& emailField, OV_InputField& passwordField) {
    if (!CheckEmail(email, emailField)) return false;
    if (password.empty()) {
        Refuse(passwordField, "Don't forget to enter your password!");
        return false;
    }
    return true;
}

void AuthView::BeginOperation(Panel* form, const std::string& message) {
    isBusy = true;
    if (status) status->SetMessage(message);
    PlayConfirmation();
    if (form) form->LeanAlpha(DimmedAlpha, DimSeconds);
}

void AuthView::ReportFailure(const platform::core::Outcome<>& outcome, Panel* form, std::string_view handler,
                             std::string_view failureEvent) {
    Log::Error(fmt::format("{}(): {}", handler, outcome.FullText()));
    if (form) form->LeanAlpha(1, DimSeconds);
    if (status) status->SetError(outcome.Message());
    isBusy = false;
    Analytics::LogEvent(failureEvent);
}

void AuthView::HandleLoginSubmit(const std::string&) {
    HandleLoginClick();
}

void AuthView::HandleLoginClick() {
    if (isBusy || !loginEmailInput || !loginPasswordInput) return;
    platform::core::Forget(LoginAsync());
}

Task<> AuthView::LoginAsync() {
    const std::string email = EmailRule::Normalise(loginEmailInput->Text());
    const std::string password = loginPasswordInput->Text();
    if (!CheckCredentials(email, password, *loginEmailInput, *loginPasswordInput)) co_return;
    BeginOperation(loginPanel.Get(), "Perfect! Logging in...");
    Task<> login = Auth::Login(email, password);
    const Outcome<> outcome = co_await OutcomeOf(login);
    if (outcome.Canceled()) co_return;
    if (outcome.Succeeded()) {
        loginPasswordInput->SetTextValue("");
        const CubList* cubs = CubStore::Cubs();
        if (!cubs || cubs->Empty())
            PortraitCanvas::CloseCanvas("CubCreatorView",
                                        std::make_shared<CubCreatorViewArgs>(true, CubCreatorPanel::Name));
        else
            PortraitCanvas::CloseCanvas("CubSelectorView");
        Analytics::LogEvent("Login_Success");
        loginViewed = signupViewed = false;
        co_return;
    }
    ReportFailure(outcome, loginPanel.Get(), "HandleLoginClick", "Login_Failure");
}

void AuthView::HandleSignupSubmit(const std::string&) {
    HandleSignupClick();
}

void AuthView::HandleSignupClick() {
    if (isBusy || !signupEmailInput || !signupPasswordInput) return;
    platform::core::Forget(SignupAsync());
}

Task<> AuthView::SignupAsync() {
    const std::string email = EmailRule::Normalise(signupEmailInput->Text());
    const std::string password = signupPasswordInput->Text();
    const bool isTeacher = teacherCheckbox && teacherCheckbox->IsOn();
    if (!CheckCredentials(email, password, *signupEmailInput, *signupPasswordInput)) co_return;
    if (platform::core::Utf16Length(password) < MinimumPasswordLength) {
        Refuse(*signupPasswordInput, "Password must be at least 6 characters!");
        co_return;
    }
    BeginOperation(signupPanel.Get(), "Creating your account...");
    const AccountMode mode = accountMode;
    Task<> signup = Auth::Signup(email, password, isTeacher, mode);
    Outcome<> outcome = co_await OutcomeOf(signup);
    if (outcome.Succeeded() && mode == AccountMode::Home) {
        Task<std::shared_ptr<Cub>> created =
            CubStore::CreateCub(childName.value_or(""), childYear, childMonth);
        outcome = co_await OutcomeOf(created);
    }
    if (outcome.Canceled()) co_return;
    if (outcome.Succeeded()) {
        signupPasswordInput->SetTextValue("");
        if (treePanel) ShowPanel(*treePanel);
        Analytics::LogEvent("Signup_Success");
        loginViewed = signupViewed = false;
        co_return;
    }
    ReportFailure(outcome, signupPanel.Get(), "HandleSignupClick", "Signup_Failure");
}

void AuthView::HandleForgotClick() {
    if (isBusy || !loginEmailInput) return;
    isBusy = true;
    platform::core::Forget(ForgotAsync());
}

Task<> AuthView::ForgotAsync() {
    const std::string email = EmailRule::Normalise(loginEmailInput->Text());
    if (CheckEmail(email, *loginEmailInput)) {
        if (forgotLink) forgotLink->SetInteractable(false);
        PlayConfirmation();
        Task<bool> send = SendPasswordResetEmail(email);
        const Outcome<bool> sent = co_await OutcomeOf(send);
        if (sent.Canceled()) co_return;
        if (forgotLink) forgotLink->SetInteractable(!(sent.Succeeded() && sent.Value()));
    }
    isBusy = false;
}

Task<bool> AuthView::SendPasswordResetEmail(std::string email) {
    if (status) status->SetMessage("Sending password reset email...");
    Task<> reset = Auth::SendPasswordResetEmail(email);
    const Outcome<> outcome = co_await OutcomeOf(reset);
    if (outcome.Canceled()) co_return false;
    if (outcome.Succeeded()) {
        if (status) status->SetMessage("We've sent you a password reset email!");
        co_return true;
    }
    Log::Error(fmt::format("SendPasswordResetEmail(): {}", outcome.FullText()));
    if (status) status->SetError(outcome.Message());
    co_return false;
}

}  // namespace Ostrevan
