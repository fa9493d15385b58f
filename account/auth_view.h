#pragma once
// AuthView: the portrait sign-in and onboarding screen every signed-out start passes through. Eight
// panels under "Panels", one shown at a time: Intro, Mode (home or school), Year, Month and Name (the
// child's answers, home only), Login, Signup and Tree (the newsletter step after a sign-up). A switch fades
// the new panel in over the old one in 0.3 s and hides the old one at the end; every accepted tap sets the
// busy flag, so taps during a switch, a pause or an account operation are ignored. A login closes the
// portrait canvas into the cub creator (no cub) or the cub selector; a sign-up creates the account (and,
// for home, the child's first cub) and leads to Tree, which closes into "WelcomeView". The legal links open
// in the device's browser behind the portrait parental gate.
//
// Forms check their fields in a fixed order and show the first problem in the one status line "Status";
// every e-mail passes the shared EmailRule before it reaches the account service. Password fields are
// masked; a typed password is emptied when its panel is shown, when its panel is hidden, after its
// operation succeeded and when the view closes, and never reaches a log or the status line.
//
// Opening resets only the busy flag, the panels and the status line: the answers, the account mode, the
// "Viewed" flags and the typed e-mails stay.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "account/email_rule.h"
#include "account/sign_in_form.h"
#include "platform/core/task.h"
#include "platform/core/task_helpers.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/single_instance.h"
#include "platform/ui/button.h"
#include "platform/ui/toggle.h"
#include "shell/ov_input_field.h"
#include "shell/panel.h"
#include "shell/status.h"
#include "shell/view_interfaces.h"
#include "state/enums.h"

namespace Ostrevan {

class AuthView : public platform::scene::Component,
                 public platform::scene::SingleInstance<AuthView>,
                 public IViewOpen,
                 public IViewClose {
public:
    /// The pause between a grid tap and the next panel.
    static constexpr int GridPauseMs = 100;
    static constexpr const char* TermsPath = "/legal/terms-and-conditions/";
    static constexpr const char* PrivacyPolicyPath = "/legal/privacy-policy/";

    AuthView() : form(*this) {}

    void OnViewOpen(ViewArgsPtr args) override;
    void OnViewClose() override;

    bool IsBusy() const { return isBusy; }

protected:
    void Awake() override;

private:
    enum class Grid { Year, Month };

    void ShowPanel(Panel& panel);
    void PreparePanel(Panel& panel);
    void HandlePanelShown(Panel& panel);
    /// Hides a panel; a form's typed password goes with it.
    void HidePanel(Panel& panel);
    /// Sets busy and plays the tap sound; false (nothing done) while busy.
    bool BeginTap();
    /// Calls `handler` on each click of the button at `path` below the view, while the view lives.
    void Wire(std::string_view path, std::function<void()> handler);
    void WireField(std::string_view path, platform::scene::Handle<OV_InputField>& field);
    /// A form's "Fields/EmailInput" and "Fields/PasswordInput"; the password's submit runs `submit`.
    void WireForm(std::string_view panel, platform::scene::Handle<OV_InputField>& email,
                  platform::scene::Handle<OV_InputField>& password,
                  void (AuthView::*submit)(const std::string&));
    std::vector<platform::scene::Handle<platform::ui::Button>> WireGrid(std::string_view path, Grid grid);

    // ---- navigation and the onboarding answers ----
    void HandleGetStartedClick();
    void HandleHaveAccountClick();
    void HandleCreateNewAccountClick();
    void HandleBackClick();
    void HandleModeClick(AccountMode mode);
    void HandleGridClick(Grid grid, const std::string& buttonName);
    platform::core::Task<> ShowAfterGridPause(Grid grid);
    void HandleNameStartClick();
    void HandleFieldChanged(const std::string& text);

    // ---- the tree step and the legal links ----
    void HandleReceiveEmailsClick(bool doSubscribe);
    void HandleLinkClick(std::string url);

    // ---- the forms (sign_in_forms.cpp) ----
    void HandleLoginClick();
    void HandleLoginSubmit(const std::string& text);
    platform::core::Task<> LoginAsync();
    void HandleSignupClick();
    void HandleSignupSubmit(const std::string& text);
    platform::core::Task<> SignupAsync();
    /// The account, and for a home account the child's first cub.
    platform::core::Task<> SignupWithCub(std::string email, std::string password, bool isTeacher,
                                         AccountMode mode);
    void HandleForgotClick();
    platform::core::Task<> ForgotAsync();

    platform::scene::Handle<Panel> introPanel, modePanel, yearPanel, monthPanel, namePanel, loginPanel,
        signupPanel, treePanel;
    std::vector<platform::scene::Handle<platform::ui::Button>> yearButtons, monthButtons;
    platform::scene::Handle<OV_InputField> nameInput;
    platform::scene::Handle<OV_InputField> loginEmailInput, loginPasswordInput;
    platform::scene::Handle<platform::ui::Button> forgotLink;
    platform::scene::Handle<OV_InputField> signupEmailInput, signupPasswordInput;
    platform::scene::Handle<platform::ui::Toggle> teacherCheckbox;
    platform::scene::Handle<Status> status;
    Account::SignInForm form;
    bool isBusy = false;
    platform::scene::Handle<Panel> activePanel;
    AccountMode accountMode = AccountMode::Home;
    bool loginViewed = false, signupViewed = false;
    bool isTreesAnimating = false;
    std::int32_t childYear = 0, childMonth = 0;
    std::optional<std::string> childName;
};

}  // namespace Ostrevan
