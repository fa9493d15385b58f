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

// Null when the panel is gone; BeginOperation and ReportFailure then skip the fade.
platform::scene::Handle<platform::ui::CanvasGroup> FormCanvas(const platform::scene::Handle<Panel>& panel) {
    return panel ? &panel->Canvas() : nullptr;
}

}  // namespace

// The submitted text is ignored, because Submit reads both fields itself.
void AuthView::HandleLoginSubmit(const std::string&) {
    HandleLoginClick();
}

void AuthView::HandleLoginClick() {
    // isBusy is shared by login, sign-up and password reset, so while one runs the other two
    // cannot start.
    if (isBusy || !loginEmailInput || !loginPasswordInput) return;
    platform::core::Forget(LoginAsync());
}

Task<> AuthView::LoginAsync() {
    isBusy = true;
    const auto login = form.Submit(Account::SignInForm::LoginRow, loginEmailInput, loginPasswordInput,
                                   FormCanvas(loginPanel), [](std::string email, std::string password) {
                                       return Auth::Login(std::move(email), std::move(password));
                                   });
    const Outcome<std::optional<std::string>> outcome = co_await OutcomeOf(login);
    // A canceled login returns without touching the view's members.
    if (outcome.Canceled()) co_return;
    // Covers both a failed task and the empty result of a refusal or reported failure. Submit has
    // already told the user about the latter, so only the flag is released for another try.
    if (!outcome.Succeeded() || !outcome.Value()) {
        isBusy = false;
        co_return;
    }
    const CubList* cubs = CubStore::Cubs();
    // A missing list counts as an empty one: without cubs the creator opens, otherwise the
    // selector.
    if (!cubs || cubs->Empty())
        PortraitCanvas::CloseCanvas("CubCreatorView",
                                    std::make_shared<CubCreatorViewArgs>(true, CubCreatorPanel::Name));
    else
        PortraitCanvas::CloseCanvas("CubSelectorView");
    Analytics::LogEvent("Login_Success");
    loginViewed = signupViewed = false;
}

void AuthView::HandleSignupSubmit(const std::string&) {
    HandleSignupClick();
}

void AuthView::HandleSignupClick() {
    if (isBusy || !signupEmailInput || !signupPasswordInput) return;
    platform::core::Forget(SignupAsync());
}

Task<> AuthView::SignupAsync() {
    // Checkbox and mode are copied before the operation starts, so changing them while it runs
    // does not affect this sign-up. Without a checkbox the account is not a teacher's.
    const bool isTeacher = teacherCheckbox && teacherCheckbox->IsOn();
    const AccountMode mode = accountMode;
    isBusy = true;
    const auto signup = form.Submit(
        Account::SignInForm::SignupRow, signupEmailInput, signupPasswordInput, FormCanvas(signupPanel),
        [this, isTeacher, mode](std::string email, std::string password) {
            return SignupWithCub(std::move(email), std::move(password), isTeacher, mode);
        });
    const Outcome<std::optional<std::string>> outcome = co_await OutcomeOf(signup);
    if (outcome.Canceled()) co_return;
    if (!outcome.Succeeded() || !outcome.Value()) {
        isBusy = false;
        co_return;
    }
    if (treePanel) ShowPanel(*treePanel);
    Analytics::LogEvent("Signup_Success");
    loginViewed = signupViewed = false;
}

// Account and first cub form one operation for Submit: if either step throws, the failure is shown
// and Signup_Failure sent, and Signup_Success is logged only after both.
Task<> AuthView::SignupWithCub(std::string email, std::string password, bool isTeacher, AccountMode mode) {
    const Task<> signup = Auth::Signup(std::move(email), std::move(password), isTeacher, mode);
    co_await signup;
    // Only a Home account gets a cub here; for other modes the operation ends with the account.
    if (mode != AccountMode::Home) co_return;
    // Runs after the account step has completed. The child's details are read from the view at
    // this point, and a missing name is passed as an empty text.
    const Task<std::shared_ptr<Cub>> created =
        CubStore::CreateCub(childName.value_or(""), childYear, childMonth);
    co_await created;
}

void AuthView::HandleForgotClick() {
    if (isBusy || !loginEmailInput) return;
    // Set before the coroutine is created, whereas login and sign-up set it in their coroutine's
    // first steps.
    isBusy = true;
    platform::core::Forget(ForgotAsync());
}

Task<> AuthView::ForgotAsync() {
    const auto reset =
        form.ResetPassword(loginEmailInput, forgotLink, "We've sent you a password reset email!");
    // OutcomeOf keeps a failed reset from throwing here, so the flag is released after a sent
    // e-mail, a refused address or a failure alike. Only cancellation skips that. The outcome is
    // not shown again, as ResetPassword has already written to the status line.
    const Outcome<> outcome = co_await OutcomeOf(reset);
    if (outcome.Canceled()) co_return;
    isBusy = false;
}

}  // namespace Ostrevan
