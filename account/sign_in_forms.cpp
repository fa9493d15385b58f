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

void AuthView::Dim(Panel& panel) {
    panel.LeanAlpha(DimmedAlpha, DimSeconds);
}

void AuthView::Undim(Panel& panel) {
    panel.LeanAlpha(1, DimSeconds);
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
    if (!CheckEmail(email, *loginEmailInput)) co_return;
    if (password.empty()) {
        Refuse(*loginPasswordInput, "Don't forget to enter your password!");
        co_return;
    }
    isBusy = true;
    if (status) status->SetMessage("Perfect! Logging in...");
    PlayConfirmation();
    if (loginPanel) Dim(*loginPanel);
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
    Log::Error(fmt::format("HandleLoginClick(): {}", outcome.FullText()));
    if (loginPanel) Undim(*loginPanel);
    if (status) status->SetError(outcome.Message());
    isBusy = false;
    Analytics::LogEvent("Login_Failure");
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
    if (!CheckEmail(email, *signupEmailInput)) co_return;
    if (password.empty()) {
        Refuse(*signupPasswordInput, "Don't forget to enter your password!");
        co_return;
    }
    if (platform::core::Utf16Length(password) < MinimumPasswordLength) {
        Refuse(*signupPasswordInput, "Password must be at least 6 characters!");
        co_return;
    }
    isBusy = true;
    if (status) status->SetMessage("Creating your account...");
    PlayConfirmation();
    if (signupPanel) Dim(*signupPanel);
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
    Log::Error(fmt::format("HandleSignupClick(): {}", outcome.FullText()));
    if (signupPanel) Undim(*signupPanel);
    if (status) status->SetError(outcome.Message());
    isBusy = false;
    Analytics::LogEvent("Signup_Failure");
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
