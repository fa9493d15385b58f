/*
 * Drives the modal through its panels, from the intro or gate to a form and then to one result for
 * the caller. A handler turns away taps while the lifecycle is busy, takes the busy flag, then
 * either switches panels or starts a coroutine. The flag is given back where that work ends: in
 * HandlePanelShown after a cross-fade, or in the coroutine when the form stays open. Paths that
 * end in Close keep it held. Awake must have filled the handles before Open runs, and panel fields
 * are reset on the way in, by PreparePanel.
 */
#include "account/auth_modal.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "account/account_form.h"
#include "account/legal_link.h"
#include "backend/auth.h"
#include "platform/core/delay.h"
#include "platform/core/task_helpers.h"
#include "shell/audio_manager.h"
#include "shell/wire_button.h"
#include "state/log.h"

namespace Ostrevan::Account {

using platform::core::Outcome;
using platform::core::OutcomeOf;
using platform::core::Task;
using platform::scene::Handle;
using platform::scene::Transform;

namespace {

// Shared by the login form's reset link and the Google panel's reset, so both report a sent mail
// in the same words.
constexpr const char* SentResetMessage = "We've sent an email to reset your password!";

// Exact, case-sensitive match. An empty list holds nothing, which is how an e-mail without sign-in
// methods falls through to the sign-up form.
bool Holds(const std::vector<std::string>& methods, std::string_view method) {
    return std::find(methods.begin(), methods.end(), method) != methods.end();
}

}  // namespace

std::string_view ToString(AuthModalResult result) {
    switch (result) {
        case AuthModalResult::Canceled:
            return "Canceled";
        case AuthModalResult::Login:
            return "Login";
        case AuthModalResult::Signup:
            return "Signup";
        case AuthModalResult::GuardSuccess:
            return "GuardSuccess";
    }
    // Reached only by a value outside the enumerators, such as a cast 4. With no default in the
    // switch, compilers can still warn when a new result lacks its case.
    return "Unknown";
}

// With no instance in the scene the callback is dropped without being called, so a caller must not
// count on hearing a result.
void AuthModal::OpenModal(Callback callback, bool showIntro) {
    if (AuthModal* inst = RequireInstance("OpenModal")) inst->Open(std::move(callback), showIntro);
}

void AuthModal::Awake() {
    RegisterInstance(*this);
    lifecycle.Setup();
    const Transform& root = GetTransform();
    introPanel = ChildComponent<Panel>(root, "Container/Panels/Intro");
    guardPanel = ChildComponent<GuardPanel>(root, "Container/Panels/Guard");
    emailPanel = ChildComponent<Panel>(root, "Container/Panels/Email");
    loginPanel = ChildComponent<Panel>(root, "Container/Panels/Login");
    signupPanel = ChildComponent<Panel>(root, "Container/Panels/Signup");
    googlePanel = ChildComponent<Panel>(root, "Container/Panels/Google");
    status = ChildComponent<Status>(root, "Container/Status");
    // The form writes to the same status line as the modal, so this has to follow the look-up of
    // `status`.
    form.SetStatus(status.Get());

    WireButton(root, "Container/CloseButton", this, &AuthModal::HandleCloseClick);
    WireButton(root, "Container/Panels/Intro/Button", this, &AuthModal::HandleIntroButtonClick);
    if (GuardPanel* gate = guardPanel.Get()) gate->OnSuccess().Add(this, &AuthModal::HandleGuardPanelSuccess);

    emailInput = ChildComponent<OV_InputField>(root, "Container/Panels/Email/Fields/EmailInput");
    if (OV_InputField* field = emailInput.Get()) {
        field->OnValueChanged().Add(this, &AuthModal::HandleFieldChanged);
        field->OnSubmit().Add(this, &AuthModal::HandleEmailSubmit);
    }
    WireButton(root, "Container/Panels/Email/Button/Continue", this, &AuthModal::HandleEmailButtonClick);

    loginEmailInput = ChildComponent<OV_InputField>(root, "Container/Panels/Login/Fields/EmailInput");
    loginPasswordInput = ChildComponent<OV_InputField>(root, "Container/Panels/Login/Fields/PasswordInput");
    if (OV_InputField* field = loginPasswordInput.Get()) {
        field->OnValueChanged().Add(this, &AuthModal::HandleFieldChanged);
        field->OnSubmit().Add(this, &AuthModal::HandleLoginSubmit);
    }
    forgotLink = ChildComponent<platform::ui::Button>(root, "Container/Panels/Login/Fields/ForgotLink");
    WireButton(root, "Container/Panels/Login/Button/Login", this, &AuthModal::HandleLoginClick);
    WireButton(root, "Container/Panels/Login/Fields/ForgotLink", this, &AuthModal::HandleForgotClick);

    signupEmailInput = ChildComponent<OV_InputField>(root, "Container/Panels/Signup/Fields/EmailInput");
    signupPasswordInput = ChildComponent<OV_InputField>(root, "Container/Panels/Signup/Fields/PasswordInput");
    if (OV_InputField* field = signupPasswordInput.Get())
        field->OnValueChanged().Add(this, &AuthModal::HandleFieldChanged);
    signupNewsletterCheckbox =
        ChildComponent<platform::ui::Toggle>(root, "Container/Panels/Signup/Fields/Newsletter/Checkbox");
    WireButton(root, "Container/Panels/Signup/Button/Signup", this, &AuthModal::HandleSignupClick);
    WireButton(root, "Container/Panels/Signup/TermsText/TermsLink", this, &AuthModal::HandleTermsLinkClick);

    googleEmailInput = ChildComponent<OV_InputField>(root, "Container/Panels/Google/Fields/EmailInput");
    WireButton(root, "Container/Panels/Google/Button/Reset", this, &AuthModal::HandleGoogleResetClick);
}

void AuthModal::Open(Callback onClose, bool showIntro) {
    lifecycle.Open([this, showIntro] { InitModal(showIntro); });
    // Replaces the callback of the previous opening; Close reads the member but does not clear it.
    callback = std::move(onClose);
}

// Puts the modal back to a single visible panel without a fade, whatever panel the last opening
// ended on. The form fields are not reset here but when their panel is next shown.
void AuthModal::InitModal(bool showIntro) {
    // The braced list needs one element type, hence the cast of the GuardPanel pointer to its
    // base.
    for (Panel* panel : {introPanel.Get(), static_cast<Panel*>(guardPanel.Get()), emailPanel.Get(),
                         loginPanel.Get(), signupPanel.Get(), googlePanel.Get()})
        if (panel) {
            // A switch left running by the last opening must not end over this one.
            platform::tween::Tween::Cancel(panel->GetGameObject());
            panel->Hide();
        }
    Panel* first = showIntro ? introPanel.Get() : static_cast<Panel*>(guardPanel.Get());
    if (first) first->Show();
    // The first panel does not pass through ShowPanel and PreparePanel, so a gate shown first has
    // to be started here.
    if (!showIntro)
        if (GuardPanel* gate = guardPanel.Get()) gate->StartPanel();
    // ShowPanel fades out whatever this names, so it must match the panel just shown.
    activePanel = first;
    if (Status* line = status.Get()) line->Clear();
}

// The work is handed to the lifecycle to run at the end of closing: the password fields are
// emptied first, then the caller hears the result.
void AuthModal::Close(AuthModalResult result) {
    lifecycle.Close([this, result] {
        // The field keeps its text between openings; a password does not.
        for (OV_InputField* field : {loginPasswordInput.Get(), signupPasswordInput.Get()})
            if (field) field->SetTextValue("");
        // Calls a copy: a callback that opens the modal again assigns the member, which would
        // otherwise destroy the function while it runs.
        if (Callback done = callback) done(result);
    });
}

void AuthModal::OnPointerClick(platform::ui::PointerEventData&) {
    HandleCloseClick();
}

void AuthModal::HandleCloseClick() {
    if (lifecycle.BeginClick()) Close(AuthModalResult::Canceled);
}

// Callers set busy beforehand; HandlePanelShown releases it once the fade has ended. The new
// panel's fields are prepared as the fade starts, so old text is not left in them while it
// appears.
void AuthModal::ShowPanel(Panel& panel) {
    Panel::CrossFade(
        activePanel.Get(), panel, [this](Panel& shown) { HandlePanelShown(shown); }, GetLifetime());
    if (Status* line = status.Get()) line->Clear();
    PreparePanel(panel);
}

void AuthModal::PreparePanel(Panel& panel) {
    // Read before the branches because the login, sign-up and Google forms all start with the
    // e-mail from the e-mail step.
    const std::string typed = emailInput ? emailInput->Text() : std::string();
    auto fillForm = [&typed](OV_InputField* email, OV_InputField* password) {
        SignInForm::PrepareFields(email, typed, password);
    };
    if (&panel == guardPanel.Get()) {
        guardPanel->StartPanel();
    } else if (&panel == emailPanel.Get()) {
        if (OV_InputField* field = emailInput.Get()) field->SetText("");
    } else if (&panel == loginPanel.Get()) {
        fillForm(loginEmailInput.Get(), loginPasswordInput.Get());
        // Undoes the disabling in HandleForgotClick, so each arrival at the login panel allows a
        // reset again.
        if (platform::ui::Button* link = forgotLink.Get()) link->SetInteractable(true);
    } else if (&panel == signupPanel.Get()) {
        fillForm(signupEmailInput.Get(), signupPasswordInput.Get());
        // The newsletter choice starts off on every arrival and is not carried over from an
        // earlier one.
        if (platform::ui::Toggle* toggle = signupNewsletterCheckbox.Get()) toggle->SetIsOn(false);
    } else if (&panel == googlePanel.Get()) {
        // This form has no password field, hence the null.
        fillForm(googleEmailInput.Get(), nullptr);
    }
}

void AuthModal::HandlePanelShown(Panel& panel) {
    // Changes only now, so during the fade it still names the outgoing panel.
    activePanel = &panel;
    lifecycle.SetBusy(false);
}

void AuthModal::HandleFieldChanged(const std::string&) {
    if (Status* line = status.Get()) line->Clear();
}

void AuthModal::HandleIntroButtonClick() {
    if (lifecycle.IsBusy()) return;
    lifecycle.SetBusy(true);
    if (GuardPanel* gate = guardPanel.Get()) ShowPanel(*gate);
}

void AuthModal::HandleGuardPanelSuccess() {
    // The account status is read when the gate is passed, not when the modal opened.
    if (Auth::Status() == AuthStatus::Authed) {
        lifecycle.SetBusy(true);
        Close(AuthModalResult::GuardSuccess);
        return;
    }
    lifecycle.SetBusy(true);
    if (Panel* panel = emailPanel.Get()) ShowPanel(*panel);
}

// An empty result means "stop" to the callers, for a missing field as well as for a refused
// e-mail.
std::string AuthModal::CheckedEmail(OV_InputField* field) {
    if (!field) return {};
    const std::string email = EmailRule::Normalise(field->Text());
    return form.CheckEmail(email, *field) ? email : std::string();
}

void AuthModal::HandleEmailButtonClick() {
    if (lifecycle.IsBusy()) return;
    const std::string email = CheckedEmail(emailInput.Get());
    if (email.empty()) return;
    // Taken only after the check, so a refused e-mail leaves the modal ready for another try.
    lifecycle.SetBusy(true);
    PlayConfirmation();
    platform::core::Forget(LookUpAsync(email));
}

// The e-mail is taken by value: the coroutine keeps its own copy, which outlives the handler's
// local string.
Task<> AuthModal::LookUpAsync(std::string email) {
    const auto lookup = platform::core::Attempt([&email] { return Auth::GetProviders(email); });
    const Outcome<std::vector<std::string>> methods = co_await OutcomeOf(lookup);
    if (methods.Canceled()) co_return;
    if (methods.Failed()) {
        Log::Error(fmt::format("HandleEmailButtonClick(): {}", methods.FullText()));
        if (Status* line = status.Get()) line->SetError(LookupFailedMessage);
        lifecycle.SetBusy(false);
        co_return;
    }
    const std::vector<std::string>& found = methods.Value();
    // Sign-up is the default. For example {"google.com"} leads to the Google panel, {"google.com",
    // "password"} to login because a password exists, and {} stays on sign-up.
    Panel* next = signupPanel.Get();
    if (Holds(found, GoogleMethod) && !Holds(found, PasswordMethod))
        next = googlePanel.Get();
    else if (Holds(found, PasswordMethod))
        next = loginPanel.Get();
    // On a switch the busy flag stays held until the fade ends; without a panel nothing else would
    // release it.
    if (next)
        ShowPanel(*next);
    else
        lifecycle.SetBusy(false);
}

void AuthModal::HandleLoginClick() {
    if (lifecycle.IsBusy()) return;
    platform::core::Forget(SignInAsync(AuthModalResult::Login));
}

void AuthModal::HandleSignupClick() {
    if (lifecycle.IsBusy()) return;
    platform::core::Forget(SignInAsync(AuthModalResult::Signup));
}

Task<> AuthModal::SignInAsync(AuthModalResult result) {
    const bool isLogin = result == AuthModalResult::Login;
    // Held across the checks, the request and the "Success!" pause, so a second tap cannot send
    // the form twice.
    lifecycle.SetBusy(true);
    // Unlike the live forms: no dimming, no analytics, and messages of their own.
    const auto submit =
        isLogin ? form.Submit({"Logging in...", "HandleLoginClick", "", false}, loginEmailInput,
                              loginPasswordInput, nullptr,
                              [](std::string email, std::string password) {
                                  return Auth::Login(std::move(email), std::move(password));
                              })
                : form.Submit({"Signing up...", "HandleSignupClick", "", true}, signupEmailInput,
                              signupPasswordInput, nullptr, [](std::string email, std::string password) {
                                  return Auth::Signup(std::move(email), std::move(password));
                              });
    const Outcome<std::optional<std::string>> outcome = co_await OutcomeOf(submit);
    if (outcome.Canceled()) co_return;
    // A failed outcome and a successful one holding no value end alike: the form stays open and
    // usable. Value() is read only once Succeeded() is known.
    if (!outcome.Succeeded() || !outcome.Value()) {
        lifecycle.SetBusy(false);
        co_return;
    }
    if (Status* line = status.Get()) line->SetMessage("Success!");
    // Busy stays set during the pause. With the 0.2 s closing fade the caller hears about 300 +
    // 200 = 500 ms after "Success!" appears.
    const auto shown = platform::core::Delay(SuccessMs);
    const Outcome<> waited = co_await OutcomeOf(shown);
    if (waited.Canceled()) co_return;
    Close(result);
}

void AuthModal::HandleForgotClick() {
    if (lifecycle.IsBusy()) return;
    const std::string email = CheckedEmail(loginEmailInput.Get());
    if (email.empty()) return;
    lifecycle.SetBusy(true);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayTapSound();
    // Stays disabled until the login panel is shown again, whatever the outcome.
    if (platform::ui::Button* link = forgotLink.Get()) link->SetInteractable(false);
    platform::core::Forget(ForgotAsync(email));
}

Task<> AuthModal::ForgotAsync(std::string email) {
    const auto send = form.SendPasswordResetEmail(std::move(email), SentResetMessage);
    const Outcome<bool> sent = co_await OutcomeOf(send);
    if (sent.Canceled()) co_return;
    // The login panel stays open after a reset, so taps are let through again here.
    lifecycle.SetBusy(false);
}

void AuthModal::HandleGoogleResetClick() {
    if (lifecycle.IsBusy()) return;
    const std::string email = CheckedEmail(googleEmailInput.Get());
    if (email.empty()) return;
    lifecycle.SetBusy(true);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayTapSound();
    platform::core::Forget(GoogleResetAsync(email));
}

Task<> AuthModal::GoogleResetAsync(std::string email) {
    const auto send = form.SendPasswordResetEmail(std::move(email), SentResetMessage);
    const Outcome<bool> sent = co_await OutcomeOf(send);
    if (sent.Canceled()) co_return;
    // Leaves the message readable for 1000 ms with taps still ignored, then closes.
    const auto pause = platform::core::Delay(GoogleResetCloseMs);
    const Outcome<> paused = co_await OutcomeOf(pause);
    if (paused.Canceled()) co_return;
    // Nobody has signed in by a reset, so the caller hears the same result as for the close
    // button.
    Close(AuthModalResult::Canceled);
}

void AuthModal::HandleTermsLinkClick() {
    // BeginClick leaves the modal busy while the gate is up; the callback below gives the flag
    // back whether the gate is passed or closed.
    if (!lifecycle.BeginClick()) return;
    // TermsPath begins with a slash, so the configured base address is joined without one at its
    // end.
    OpenBehindGate(
        Auth::Settings().LegalSiteBaseUrl + TermsPath, GateOrientation::Landscape,
        [this] { lifecycle.SetBusy(false); }, GetLifetime());
}

}  // namespace Ostrevan::Account
