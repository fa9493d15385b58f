/*
 * Drives the sign-in area next to the intro video: it slides in, switches between the login,
 * sign-up and Google panels, and sends their forms to the account service. Init parks the area off
 * screen and must run before SlideIn can act a second time. Taps pass through one busy flag, which
 * a panel switch clears when its cross-fade ends and a failed request clears itself. A successful
 * login or sign-up stops the video and hands over to the cub route or the tree, leaving busy set
 * until a panel is next shown.
 */
#include "account/auth_container.h"

#include <utility>

#include "account/account_form.h"
#include "account/legal_link.h"
#include "account/tree_container.h"
#include "backend/analytics.h"
#include "backend/auth.h"
#include "platform/core/delay.h"
#include "platform/core/task_helpers.h"
#include "platform/tween/tween.h"
#include "shell/audio_manager.h"
#include "shell/cub_route.h"
#include "shell/wire_button.h"

namespace Ostrevan::Account {

using platform::core::Outcome;
using platform::core::OutcomeOf;
using platform::core::Task;
using platform::scene::GameObject;
using platform::scene::Handle;
using platform::scene::Transform;
using platform::tween::Ease;
using platform::tween::Tween;

namespace {

// On a switch to sign-up the terms line waits 0.5 s and then fades for 0.3 s, so it is fully
// visible 0.8 s after the switch begins.
constexpr float TermsFadeSeconds = 0.3f;
constexpr float TermsSignupDelaySeconds = 0.5f;
constexpr float ProgressFadeSeconds = 0.2f;
constexpr float ProgressFadeDelaySeconds = 0.2f;
constexpr float PictureSlideSeconds = 0.5f;
constexpr float PictureSlideDelaySeconds = 0.3f;
constexpr const char* SentResetMessage = "We've sent you a password reset email!";

}  // namespace

void AuthContainer::Awake() {
    RegisterInstance(*this);
    const Transform& root = GetTransform();
    container = platform::ui::RectTransform::Find(GetGameObject());
    // The video and the tree are not children of this object and are reached through its parent.
    // Without a parent their handles stay empty, and the later code checks each one before use.
    if (const Transform* parent = root.Parent()) {
        videoPlayer =
            ChildComponent<platform::media::VideoPlayer>(*parent, "VideoContainer/Video/VideoPlayer");
        videoImage = ChildComponent<platform::ui::RawImage>(*parent, "VideoContainer/Video/VideoPlayer");
        videoProgress = ChildComponent<VideoProgress>(*parent, "VideoContainer/VideoProgress");
        treeContainer = ChildComponent<TreeContainer>(*parent, "TreeContainer");
    }
    panels = ChildComponent<platform::ui::CanvasGroup>(root, "Panels");
    loginPanel = ChildComponent<Panel>(root, "Panels/Login");
    signupPanel = ChildComponent<Panel>(root, "Panels/Signup");
    googlePanel = ChildComponent<Panel>(root, "Panels/Google");
    if (Transform* terms = root.Find("TermsText")) termsText = &terms->GetGameObject();

    WireField("Panels/Login/Fields/EmailInput", loginEmailInput);
    WireField("Panels/Login/Fields/PasswordInput", loginPasswordInput);
    if (OV_InputField* field = loginPasswordInput.Get())
        field->OnSubmit().Add(this, &AuthContainer::HandleLoginSubmit);
    forgotLink = ChildComponent<platform::ui::Button>(root, "Panels/Login/ForgotLink");
    WireButton(root, "Panels/Login/Button/Login", this, &AuthContainer::HandleLoginClick);
    WireButton(root, "Panels/Login/ForgotLink", this, &AuthContainer::HandleForgotClick);
    WireButton(root, "Panels/Login/SignupLink", this, &AuthContainer::HandleSignupLinkClick);

    WireField("Panels/Signup/Fields/EmailInput", signupEmailInput);
    WireField("Panels/Signup/Fields/PasswordInput", signupPasswordInput);
    if (OV_InputField* field = signupPasswordInput.Get())
        field->OnSubmit().Add(this, &AuthContainer::HandleSignupSubmit);
    WireButton(root, "Panels/Signup/Button/Signup", this, &AuthContainer::HandleSignupClick);
    WireButton(root, "Panels/Signup/LoginLink", this, &AuthContainer::HandleLoginLinkClick);
    WireButton(root, "TermsText/TermsLink", this, &AuthContainer::HandleTermsLinkClick);

    googleEmailInput = ChildComponent<OV_InputField>(root, "Panels/Google/Fields/EmailInput");
    WireButton(root, "Panels/Google/Button/Reset", this, &AuthContainer::HandleGoogleResetClick);

    // The line has to be found before it is passed on, because the form is given the pointer
    // itself and not the handle.
    status = ChildComponent<Status>(root, "Status");
    form.SetStatus(status.Get());
}

// The handle is filled first, and a path that finds nothing leaves it empty with no listener
// added; the login, sign-up and forgot handlers test their handles for this.
void AuthContainer::WireField(std::string_view path, Handle<OV_InputField>& field) {
    field = ChildComponent<OV_InputField>(GetTransform(), path);
    if (field) field->OnValueChanged().Add(this, &AuthContainer::HandleFieldChanged);
}

void AuthContainer::HandleFieldChanged(const std::string&) {
    if (Status* line = status.Get()) line->Clear();
}

void AuthContainer::Init() {
    isVisible = false;
    if (platform::ui::RectTransform* rect = container.Get()) {
        // A slide still running would move the area again after it is parked, so it is cancelled
        // first. A container 800 wide is parked at x = 800 plus the margin.
        Tween::Cancel(rect->GetGameObject());
        rect->SetAnchoredPosition({rect->Width() + OffScreenMargin, 0});
    }
    if (GameObject* terms = termsText.Get()) {
        Tween::Cancel(*terms);
        terms->SetActive(false);
    }
    for (Panel* panel : {loginPanel.Get(), signupPanel.Get(), googlePanel.Get()})
        if (panel) {
            Tween::Cancel(panel->GetGameObject());
            panel->Hide();
        }
    // With no active panel the next cross-fade has nothing to fade out. Only the passwords are
    // emptied below; the e-mail fields keep their text.
    activePanel = nullptr;
    if (OV_InputField* field = loginPasswordInput.Get()) field->SetTextValue("");
    if (OV_InputField* field = signupPasswordInput.Get()) field->SetTextValue("");
    if (Status* line = status.Get()) line->Clear();
}

void AuthContainer::SlideIn() {
    // The flag is reset only in Init, so repeated calls during or after the slide do nothing.
    if (isVisible) return;
    isVisible = true;
    platform::ui::RectTransform* rect = container.Get();
    const float width = rect ? rect->Width() : 0;
    if (rect) Tween::MoveAnchoredX(*rect, 0, SlideSeconds).SetEase(Ease::InOutCubic);
    if (platform::media::VideoPlayer* video = videoPlayer.Get()) video->SetDirectAudioVolume(0, 0);
    if (VideoProgress* bar = videoProgress.Get())
        Tween::AlphaCanvas(bar->GetGameObject().GetOrAddComponent<platform::ui::CanvasGroup>(), 0,
                           ProgressFadeSeconds)
            .SetDelay(ProgressFadeDelaySeconds);
    // The target is minus half the area's width: 800 wide gives a local x of -400. With its delay
    // of 0.3 s and a run of 0.5 s the picture comes to rest 0.8 s after the call.
    if (platform::ui::RawImage* picture = videoImage.Get())
        Tween::MoveLocalX(picture->GetGameObject(), -0.5f * width, PictureSlideSeconds)
            .SetDelay(PictureSlideDelaySeconds)
            .SetEase(Ease::InOutCubic);
    if (AudioManager* audio = AudioManager::Instance()) audio->SetVolume("MusicIntro", MusicIntroVolume);
    // The line is made active but transparent, ready for the delayed fade that PreparePanel starts
    // for the sign-up panel; otherwise it could show at its old alpha during the delay.
    if (GameObject* terms = termsText.Get()) {
        terms->SetActive(true);
        terms->GetOrAddComponent<platform::ui::CanvasGroup>().SetAlpha(0);
    }
    // Init leaves this group's alpha alone, and the group is also passed to form.Submit, so full
    // opacity is set again on each slide-in.
    if (platform::ui::CanvasGroup* holder = panels.Get()) holder->SetAlpha(1);
    if (Panel* panel = signupPanel.Get()) ShowPanel(*panel);
    if (Status* line = status.Get()) line->Clear();
}

// Claims the busy flag for one tap. After a true result the flag has to be released later, through
// HandlePanelShown, a callback or the end of the request.
bool AuthContainer::BeginTap() {
    if (isBusy) return false;
    isBusy = true;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayTapSound();
    return true;
}

void AuthContainer::ShowPanel(Panel& panel) {
    Panel::CrossFade(
        activePanel.Get(), panel, [this](Panel& shown) { HandlePanelShown(shown); }, GetLifetime());
    if (Status* line = status.Get()) line->Clear();
    PreparePanel(panel);
}

void AuthContainer::PreparePanel(Panel& panel) {
    auto resetForm = [](Handle<OV_InputField>& email, Handle<OV_InputField>& password) {
        // Passes the e-mail field's present text back in, so the address typed before a switch of
        // panels is what the form starts from.
        Account::SignInForm::PrepareFields(email.Get(), email ? email->Text() : std::string(),
                                           password.Get());
    };
    auto fadeTerms = [this](float to, float delay) {
        if (GameObject* terms = termsText.Get())
            Tween::AlphaCanvas(terms->GetOrAddComponent<platform::ui::CanvasGroup>(), to, TermsFadeSeconds)
                .SetDelay(delay);
    };
    if (&panel == loginPanel.Get()) {
        resetForm(loginEmailInput, loginPasswordInput);
        // ForgotAsync gives this link to the form's password reset; showing the login panel again
        // makes it tappable once more.
        if (platform::ui::Button* link = forgotLink.Get()) link->SetInteractable(true);
        // A viewing is logged once per round: switching back and forth adds no event, and both
        // flags are cleared after a successful login or sign-up.
        if (!loginViewed) {
            loginViewed = true;
            Analytics::LogEvent("Login_Viewed");
        }
        fadeTerms(0, 0);
    } else if (&panel == signupPanel.Get()) {
        resetForm(signupEmailInput, signupPasswordInput);
        if (!signupViewed) {
            signupViewed = true;
            Analytics::LogEvent("Signup_Viewed");
        }
        fadeTerms(1, TermsSignupDelaySeconds);
    } else if (&panel == googlePanel.Get()) {
        if (OV_InputField* field = googleEmailInput.Get())
            field->SetTextValue(EmailRule::Normalise(field->Text()));
        fadeTerms(1, 0);
    }
}

void AuthContainer::HandlePanelShown(Panel& panel) {
    activePanel = &panel;
    isBusy = false;
}

void AuthContainer::HandleSignupLinkClick() {
    if (BeginTap())
        if (Panel* panel = signupPanel.Get()) ShowPanel(*panel);
}

void AuthContainer::HandleLoginLinkClick() {
    if (BeginTap())
        if (Panel* panel = loginPanel.Get()) ShowPanel(*panel);
}

void AuthContainer::HandleTermsLinkClick() {
    if (!BeginTap()) return;
    // Busy is held until the gate reports back, so no second tap acts in the meantime; the
    // lifetime argument ties the callback to this object.
    OpenBehindGate(
        Auth::Settings().LegalSiteBaseUrl + TermsPath, GateOrientation::Landscape, [this] { isBusy = false; },
        GetLifetime());
}

void AuthContainer::StopVideo() {
    if (platform::media::VideoPlayer* video = videoPlayer.Get()) video->Stop();
}

void AuthContainer::HandleLoginClick() {
    if (isBusy || !loginEmailInput || !loginPasswordInput) return;
    platform::core::Forget(LoginAsync());
}

Task<> AuthContainer::LoginAsync() {
    isBusy = true;
    const auto login = form.Submit(SignInForm::LoginRow, loginEmailInput, loginPasswordInput, panels,
                                   [](std::string email, std::string password) {
                                       return Auth::Login(std::move(email), std::move(password));
                                   });
    const Outcome<std::optional<std::string>> outcome = co_await OutcomeOf(login);
    if (outcome.Canceled()) co_return;
    // A request can end without failing and still give no value; both cases unlock the form for
    // another try. Cancellation has already returned above without touching any member.
    if (!outcome.Succeeded() || !outcome.Value()) {
        isBusy = false;
        co_return;
    }
    StopVideo();
    OpenCubRouteFade();
    Analytics::LogEvent("Login_Success");
    loginViewed = signupViewed = false;
}

void AuthContainer::HandleSignupClick() {
    if (isBusy || !signupEmailInput || !signupPasswordInput) return;
    platform::core::Forget(SignupAsync());
}

Task<> AuthContainer::SignupAsync() {
    isBusy = true;
    // A home account without a cub: this screen asks nothing about the child.
    const auto signup = form.Submit(SignInForm::SignupRow, signupEmailInput, signupPasswordInput, panels,
                                    [](std::string email, std::string password) {
                                        return Auth::Signup(std::move(email), std::move(password));
                                    });
    const Outcome<std::optional<std::string>> outcome = co_await OutcomeOf(signup);
    if (outcome.Canceled()) co_return;
    if (!outcome.Succeeded() || !outcome.Value()) {
        isBusy = false;
        co_return;
    }
    // The check above guarantees a value here, so it can be dereferenced for the tree. Without a
    // tree in the scene the event is still logged.
    StopVideo();
    if (TreeContainer* tree = treeContainer.Get()) tree->FadeIn(*outcome.Value());
    Analytics::LogEvent("Signup_Success");
    loginViewed = signupViewed = false;
}

void AuthContainer::HandleForgotClick() {
    if (isBusy || !loginEmailInput) return;
    isBusy = true;
    platform::core::Forget(ForgotAsync());
}

Task<> AuthContainer::ForgotAsync() {
    const auto reset = form.ResetPassword(loginEmailInput, forgotLink, SentResetMessage);
    const Outcome<> outcome = co_await OutcomeOf(reset);
    if (outcome.Canceled()) co_return;
    isBusy = false;
}

void AuthContainer::HandleGoogleResetClick() {
    if (!BeginTap()) return;
    platform::core::Forget(GoogleResetAsync());
}

Task<> AuthContainer::GoogleResetAsync() {
    OV_InputField* field = googleEmailInput.Get();
    // A missing field gives an empty address, and the check below stops at the field before
    // dereferencing it.
    const std::string email = field ? EmailRule::Normalise(field->Text()) : std::string();
    // Nothing the rule refuses reaches the account service; the panel stays for another try.
    if (!field || !form.CheckEmail(email, *field)) {
        isBusy = false;
        co_return;
    }
    const auto send = form.SendPasswordResetEmail(email, SentResetMessage);
    const Outcome<bool> sent = co_await OutcomeOf(send);
    if (sent.Canceled()) co_return;
    // ShowPanel clears the status line, so this pause is what leaves time to read the result. Busy
    // stays set through the send and the pause, and the cross-fade to the login panel clears it.
    const auto pause = platform::core::Delay(GoogleResetReturnMs);
    const Outcome<> paused = co_await OutcomeOf(pause);
    if (paused.Canceled()) co_return;
    if (Panel* panel = loginPanel.Get()) ShowPanel(*panel);
}

}  // namespace Ostrevan::Account
