#pragma once
// AuthModal: the older sign-in modal over the current screen. It starts on an intro card or directly on
// the embedded parental gate; once the gate is passed a signed-in account closes it at once
// (GuardSuccess), otherwise an e-mail step asks the account service for the e-mail's sign-in methods and
// leads to the login form ("password" among them), a password-reset form (Google sign-in without a
// password) or the sign-up form (anything else). The caller's callback hears how it ended, after the
// closing fade. It follows the modal lifecycle (shell/modal_lifecycle.h); panels cross-fade in 0.3 s and
// every tap is ignored from the one that starts a switch or an operation until it has ended.
//
// Each form checks its fields as every sign-in form does (SignInForm) before anything reaches the account
// service: the e-mail step, and again the login, sign-up and reset forms, whose e-mail fields stay
// editable. A failed method look-up is logged and shows "Something went wrong!". The terms page opens
// only behind the landscape parental gate, which the scene draws above the modal.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "account/sign_in_form.h"
#include "platform/core/task.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/single_instance.h"
#include "platform/ui/button.h"
#include "platform/ui/event_handlers.h"
#include "platform/ui/toggle.h"
#include "shell/guard_panel.h"
#include "shell/modal_lifecycle.h"
#include "shell/ov_input_field.h"
#include "shell/panel.h"
#include "shell/status.h"

namespace Ostrevan::Account {

enum class AuthModalResult { Canceled = 0, Login = 1, Signup = 2, GuardSuccess = 3 };

std::string_view ToString(AuthModalResult result);

class AuthModal : public platform::scene::Component,
                  public platform::scene::SingleInstance<AuthModal>,
                  public platform::ui::IPointerClickHandler {
public:
    using Callback = std::function<void(AuthModalResult)>;

    static constexpr int SuccessMs = 300;
    static constexpr int GoogleResetCloseMs = 1000;
    /// The hosted authentication service's identifier of Google sign-in.
    static constexpr const char* GoogleMethod = "google.com";
    static constexpr const char* PasswordMethod = "password";
    static constexpr const char* LookupFailedMessage = "Something went wrong!";
    static constexpr const char* TermsPath = "/legal/terms-and-conditions/";

    AuthModal() : lifecycle(*this), form(*this) {}

    /// Opens the modal on the intro card (`showIntro`) or on the gate; `callback` hears the result once it
    /// has closed. With no modal in the scene logs "AuthModal.OpenModal() no sign-in modal in the scene".
    static void OpenModal(Callback callback, bool showIntro);

    bool IsBusy() const { return lifecycle.IsBusy(); }
    /// A tap on the backdrop cancels.
    void OnPointerClick(platform::ui::PointerEventData& eventData) override;

protected:
    void Awake() override;

private:
    friend class platform::scene::SingleInstance<AuthModal>;
    static constexpr const char* MissingInstanceLine = "AuthModal.{}() no sign-in modal in the scene";

    void Open(Callback onClose, bool showIntro);
    void InitModal(bool showIntro);
    void Close(AuthModalResult result);
    void ShowPanel(Panel& panel);
    void PreparePanel(Panel& panel);
    void HandlePanelShown(Panel& panel);
    void HandleFieldChanged(const std::string& text);

    void HandleCloseClick();
    void HandleIntroButtonClick();
    void HandleGuardPanelSuccess();
    void HandleEmailButtonClick();
    void HandleEmailSubmit(const std::string&) { HandleEmailButtonClick(); }
    platform::core::Task<> LookUpAsync(std::string email);
    void HandleLoginClick();
    void HandleLoginSubmit(const std::string&) { HandleLoginClick(); }
    void HandleSignupClick();
    /// The login or the sign-up form sent: its checks, the message, the operation, then "Success!" for
    /// 300 ms and the close with `result`; a refusal or a reported failure leaves the form usable.
    platform::core::Task<> SignInAsync(AuthModalResult result);
    void HandleForgotClick();
    platform::core::Task<> ForgotAsync(std::string email);
    void HandleGoogleResetClick();
    platform::core::Task<> GoogleResetAsync(std::string email);
    void HandleTermsLinkClick();
    /// The e-mail of `field`, normalised into it, when the rule accepts it; else refused and empty.
    std::string CheckedEmail(OV_InputField* field);

    ModalLifecycle lifecycle;
    SignInForm form;
    platform::scene::Handle<Panel> introPanel, emailPanel, loginPanel, signupPanel, googlePanel;
    platform::scene::Handle<GuardPanel> guardPanel;
    platform::scene::Handle<OV_InputField> emailInput, loginEmailInput, loginPasswordInput, signupEmailInput,
        signupPasswordInput, googleEmailInput;
    platform::scene::Handle<platform::ui::Button> forgotLink;
    platform::scene::Handle<platform::ui::Toggle> signupNewsletterCheckbox;
    platform::scene::Handle<Status> status;
    Callback callback;
    platform::scene::Handle<Panel> activePanel;
};

}  // namespace Ostrevan::Account
