// The three forms of AuthView (login, sign-up, password reset). Each form checks its fields in the shared
// order (SignInForm), reports the first problem in the status line, then runs one operation of the
// account service and reports its result.

#include "account/auth_view.h"
#include "backend/analytics.h"
#include "backend/auth.h"
#include "platform/core/task_helpers.h"
#include "shell/portrait_canvas.h"
#include "state/cub_store.h"

namespace Ostrevan {

using platform::core::Outcome;
using platform::core::OutcomeOf;
using platform::core::Task;

namespace {

platform::ui::CanvasGroup* FormCanvas(const platform::scene::Handle<Panel>& panel) {
    return panel ? &panel->Canvas() : nullptr;
}

}  // namespace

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
    if (!form.CheckEmail(email, *loginEmailInput) ||
        !form.CheckPassword(password, *loginPasswordInput, false))
        co_return;
    isBusy = true;
    form.BeginOperation("Perfect! Logging in...", FormCanvas(loginPanel));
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
    form.ReportFailure(outcome, "HandleLoginClick", FormCanvas(loginPanel), "Login_Failure");
    isBusy = false;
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
    if (!form.CheckEmail(email, *signupEmailInput) ||
        !form.CheckPassword(password, *signupPasswordInput, true))
        co_return;
    isBusy = true;
    form.BeginOperation("Creating your account...", FormCanvas(signupPanel));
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
    form.ReportFailure(outcome, "HandleSignupClick", FormCanvas(signupPanel), "Signup_Failure");
    isBusy = false;
}

void AuthView::HandleForgotClick() {
    if (isBusy || !loginEmailInput) return;
    isBusy = true;
    platform::core::Forget(ForgotAsync());
}

Task<> AuthView::ForgotAsync() {
    const auto reset =
        form.ResetPassword(loginEmailInput, forgotLink, "We've sent you a password reset email!");
    const Outcome<> outcome = co_await OutcomeOf(reset);
    if (outcome.Canceled()) co_return;
    isBusy = false;
}

}  // namespace Ostrevan
