#pragma once
// AuthContainer: the forms of IntroView, off the screen to the right until `SlideIn` moves them in beside
// the video (1 s, ease-in-out cubic) on the sign-up panel, mutes the video, fades its progress bar out,
// moves the picture aside and turns "MusicIntro" down to 0.08. Three panels under "Panels" (Login,
// Signup, Google) cross-fade in 0.3 s; the busy flag holds from a tap until the new panel has faded in,
// and through each account operation. The forms check and report as every sign-in form does
// (SignInForm), dimming the "Panels" holder while an operation runs. A login leaves for the cub creator
// or the cub selector; a sign-up (home account, no cub) leads to the tree step; "TermsLink" opens the
// terms page behind the landscape parental gate. The Google panel's reset checks its e-mail like every
// other form, sends the reset and returns to the login panel 1000 ms later.

#include <string>

#include "account/sign_in_form.h"
#include "platform/core/task.h"
#include "platform/media/video_player.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/handle.h"
#include "platform/scene/single_instance.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_transform.h"
#include "shell/ov_input_field.h"
#include "shell/panel.h"
#include "shell/status.h"
#include "shell/video_progress.h"

namespace Ostrevan::Account {

class TreeContainer;

class AuthContainer : public platform::scene::Component,
                      public platform::scene::SingleInstance<AuthContainer> {
public:
    static constexpr float SlideSeconds = 1;
    static constexpr float OffScreenMargin = 1000;
    static constexpr float MusicIntroVolume = 0.08f;
    static constexpr int GoogleResetReturnMs = 1000;
    static constexpr const char* TermsPath = "/legal/terms-and-conditions/";

    AuthContainer() : form(*this) {}

    /// Off the screen to the right, not visible, the terms hidden, no panel shown.
    void Init();
    /// Slides the forms in on the sign-up panel; nothing when they are in.
    void SlideIn();

    bool IsVisible() const { return isVisible; }
    bool IsBusy() const { return isBusy; }

protected:
    void Awake() override;

private:
    void ShowPanel(Panel& panel);
    void PreparePanel(Panel& panel);
    void HandlePanelShown(Panel& panel);
    /// Sets busy and plays the tap sound; false (nothing done) while busy.
    bool BeginTap();
    void WireField(std::string_view path, platform::scene::Handle<OV_InputField>& field);
    void HandleFieldChanged(const std::string& text);

    void HandleLoginLinkClick();
    void HandleSignupLinkClick();
    void HandleTermsLinkClick();
    void HandleLoginClick();
    void HandleLoginSubmit(const std::string&) { HandleLoginClick(); }
    platform::core::Task<> LoginAsync();
    void HandleSignupClick();
    void HandleSignupSubmit(const std::string&) { HandleSignupClick(); }
    platform::core::Task<> SignupAsync();
    void HandleForgotClick();
    platform::core::Task<> ForgotAsync();
    void HandleGoogleResetClick();
    platform::core::Task<> GoogleResetAsync();
    void StopVideo();

    platform::scene::Handle<platform::ui::RectTransform> container;
    platform::scene::Handle<platform::media::VideoPlayer> videoPlayer;
    platform::scene::Handle<platform::ui::RawImage> videoImage;
    platform::scene::Handle<VideoProgress> videoProgress;
    platform::scene::Handle<TreeContainer> treeContainer;
    platform::scene::Handle<platform::ui::CanvasGroup> panels;
    platform::scene::Handle<Panel> loginPanel, signupPanel, googlePanel;
    platform::scene::Handle<platform::scene::GameObject> termsText;
    platform::scene::Handle<OV_InputField> loginEmailInput, loginPasswordInput;
    platform::scene::Handle<platform::ui::Button> forgotLink;
    platform::scene::Handle<OV_InputField> signupEmailInput, signupPasswordInput;
    platform::scene::Handle<OV_InputField> googleEmailInput;
    platform::scene::Handle<Status> status;
    SignInForm form;
    bool isBusy = true;
    bool isVisible = false;
    platform::scene::Handle<Panel> activePanel;
    bool loginViewed = false, signupViewed = false;
};

}  // namespace Ostrevan::Account
