/*
 * Awake finds the panels, fields and buttons by path and connects them. A tap then runs a handler
 * that takes the busy flag through BeginTap, picks the next panel and gives it to ShowPanel.
 * ShowPanel starts the fade and lets PreparePanel set up the new panel; when the fade ends,
 * HandlePanelShown hides the old panel, records the new one in activePanel and releases the flag.
 * A handler that takes the flag without starting a switch has to see to its release itself.
 * OnViewOpen puts this state back for the next visit.
 */
#include "account/auth_view.h"

#include <fmt/format.h>

#include "account/account_form.h"
#include "account/legal_link.h"

#include "backend/analytics.h"
#include "backend/auth.h"
#include "platform/core/delay.h"
#include "platform/core/task_helpers.h"
#include "platform/core/text.h"
#include "platform/device/device.h"
#include "platform/tween/tween.h"
#include "platform/ui/image.h"
#include "shell/audio_manager.h"
#include "shell/portrait_canvas.h"
#include "shell/ui_color.h"
#include "state/catalogues/colors.h"
#include "state/extension.h"

namespace Ostrevan {

using platform::scene::GameObject;
using platform::scene::Handle;
using platform::scene::Transform;
using platform::scene::Vector3;
using platform::tween::Tween;

namespace {

void PlayTap() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayTapSound();
}

}  // namespace

void AuthView::Awake() {
    RegisterInstance(*this);
    const Transform& view = GetTransform();
    introPanel = Account::ChildComponent<Panel>(view, "Panels/Intro");
    modePanel = Account::ChildComponent<Panel>(view, "Panels/Mode");
    yearPanel = Account::ChildComponent<Panel>(view, "Panels/Year");
    monthPanel = Account::ChildComponent<Panel>(view, "Panels/Month");
    namePanel = Account::ChildComponent<Panel>(view, "Panels/Name");
    loginPanel = Account::ChildComponent<Panel>(view, "Panels/Login");
    signupPanel = Account::ChildComponent<Panel>(view, "Panels/Signup");
    treePanel = Account::ChildComponent<Panel>(view, "Panels/Tree");

    Wire("Panels/Intro/GetStartedButton", [this] { HandleGetStartedClick(); });
    Wire("Panels/Intro/HaveAccountButton", [this] { HandleHaveAccountClick(); });
    // One handler serves all five back buttons, because HandleBackClick reads the starting panel
    // from activePanel. Intro, Login and Tree have none.
    for (const char* panel : {"Mode", "Year", "Month", "Name", "Signup"})
        Wire(fmt::format("Panels/{}/BackButton", panel), [this] { HandleBackClick(); });
    Wire("Panels/Mode/HomeButton", [this] { HandleModeClick(AccountMode::Home); });
    Wire("Panels/Mode/SchoolButton", [this] { HandleModeClick(AccountMode::School); });
    yearButtons = WireGrid("Panels/Year/Grid", Grid::Year);
    monthButtons = WireGrid("Panels/Month/Grid", Grid::Month);
    WireField("Panels/Name/NameInput", nameInput);
    Wire("Panels/Name/StartButton", [this] { HandleNameStartClick(); });

    WireForm("Login", loginEmailInput, loginPasswordInput, &AuthView::HandleLoginSubmit);
    forgotLink = Account::ChildComponent<platform::ui::Button>(view, "Panels/Login/ForgotLink");
    Wire("Panels/Login/ForgotLink", [this] { HandleForgotClick(); });
    Wire("Panels/Login/LoginButton", [this] { HandleLoginClick(); });
    Wire("Panels/Login/CreateNewAccountButton", [this] { HandleCreateNewAccountClick(); });

    WireForm("Signup", signupEmailInput, signupPasswordInput, &AuthView::HandleSignupSubmit);
    teacherCheckbox =
        Account::ChildComponent<platform::ui::Toggle>(view, "Panels/Signup/Fields/TeacherCheckbox");
    Wire("Panels/Signup/SignupButton", [this] { HandleSignupClick(); });
    Wire("Panels/Signup/HaveAccountButton", [this] { HandleHaveAccountClick(); });
    // The base address is read at the click, not at Awake, so the link follows the settings in
    // force then. TermsPath brings its own leading slash.
    Wire("Panels/Signup/Terms/TermsLink",
         [this] { HandleLinkClick(Auth::Settings().LegalSiteBaseUrl + TermsPath); });
    Wire("Panels/Signup/Terms/PrivacyPolicyLink",
         [this] { HandleLinkClick(Auth::Settings().LegalSiteBaseUrl + PrivacyPolicyPath); });

    Wire("Panels/Tree/ReceiveEmailsButton", [this] { HandleReceiveEmailsClick(true); });
    Wire("Panels/Tree/SkipLink", [this] { HandleReceiveEmailsClick(false); });

    status = Account::ChildComponent<Status>(view, "Status");
    // The form was built together with the view, before the status line was looked up, so it gets
    // the pointer here.
    form.SetStatus(status.Get());
}

// A path without a button is passed over silently, so a misspelt path shows up only as a button
// that does nothing.
void AuthView::Wire(std::string_view path, std::function<void()> handler) {
    if (Handle<platform::ui::Button> button =
            Account::ChildComponent<platform::ui::Button>(GetTransform(), path))
        button->OnClick().AddListener(std::move(handler), GetLifetime());
}

void AuthView::WireField(std::string_view path, Handle<OV_InputField>& field) {
    field = Account::ChildComponent<OV_InputField>(GetTransform(), path);
    if (field) field->OnValueChanged().Add(this, &AuthView::HandleFieldChanged);
}

void AuthView::WireForm(std::string_view panel, Handle<OV_InputField>& email, Handle<OV_InputField>& password,
                        void (AuthView::*submit)(const std::string&)) {
    WireField(fmt::format("Panels/{}/Fields/EmailInput", panel), email);
    WireField(fmt::format("Panels/{}/Fields/PasswordInput", panel), password);
    if (password) password->OnSubmit().Add(this, submit);
}

// Returns the buttons in child order, leaving out children without one; a missing holder gives an
// empty list. The child's name is captured at wiring and doubles as the answer: the button "2016"
// later hands "2016" to HandleGridClick.
std::vector<Handle<platform::ui::Button>> AuthView::WireGrid(std::string_view path, Grid grid) {
    std::vector<Handle<platform::ui::Button>> buttons;
    Transform* holder = GetTransform().Find(path);
    if (!holder) return buttons;
    for (std::size_t i = 0; i < holder->ChildCount(); ++i) {
        GameObject& child = holder->GetChild(i).GetGameObject();
        auto* button = child.GetComponent<platform::ui::Button>();
        if (!button) continue;
        buttons.emplace_back(button);
        button->OnClick().AddListener([this, grid, name = child.Name()] { HandleGridClick(grid, name); },
                                      GetLifetime());
    }
    return buttons;
}

void AuthView::OnViewOpen(ViewArgsPtr) {
    // A visit can end with the flag still set, as HandleReceiveEmailsClick leaves it; without this
    // reset BeginTap would refuse the taps of the next visit.
    isBusy = false;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySoundLoop("MusicIntro");
    for (Panel* panel : {introPanel.Get(), modePanel.Get(), yearPanel.Get(), monthPanel.Get(),
                         namePanel.Get(), loginPanel.Get(), signupPanel.Get(), treePanel.Get()}) {
        if (!panel) continue;
        // A switch or a dimming left running by the last visit must not end over this opening.
        Tween::Cancel(panel->GetGameObject());
        if (panel == introPanel.Get()) continue;
        HidePanel(*panel);
    }
    if (introPanel) {
        introPanel->Show();
        introPanel->GetTransform().SetAsLastSibling();
    }
    // The opening has no fade whose end would record the panel. The first switch needs this to
    // know what to hide, and HandleBackClick to know where it starts.
    activePanel = introPanel;
    if (status) status->Clear();
}

// Closing doesn't go through HidePanel, so both passwords are emptied here, whichever panel was
// showing.
void AuthView::OnViewClose() {
    for (OV_InputField* field : {loginPasswordInput.Get(), signupPasswordInput.Get()})
        if (field) field->SetTextValue("");
}

// A caller that gets true owns the flag: it must reach ShowPanel, whose fade releases it, or clear
// it on its own way out.
bool AuthView::BeginTap() {
    if (isBusy) return false;
    isBusy = true;
    PlayTap();
    return true;
}

// Moving the panel last draws it over the old one, which stays visible and stays activePanel until
// the fade ends.
void AuthView::ShowPanel(Panel& panel) {
    panel.GetTransform().SetAsLastSibling();
    platform::tween::TweenHandle fade = panel.FadeIn();
    if (status) status->Clear();
    PreparePanel(panel);
    // The handle is checked because the panel may be destroyed during the fade; the lifetime drops
    // the callback if the view goes first.
    fade.SetOnComplete(
        [this, shown = Handle<Panel>(&panel)] {
            if (shown) HandlePanelShown(*shown);
        },
        GetLifetime());
}

void AuthView::PreparePanel(Panel& panel) {
    auto resetForm = [](Handle<OV_InputField>& email, Handle<OV_InputField>& password) {
        Account::SignInForm::PrepareFields(email.Get(), email ? email->Text() : std::string(),
                                           password.Get());
    };
    if (&panel == loginPanel.Get()) {
        resetForm(loginEmailInput, loginPasswordInput);
        if (forgotLink) forgotLink->SetInteractable(true);
        // The flag keeps a return to the panel, such as Login to Mode and back, from being
        // reported as a second viewing.
        if (!loginViewed) {
            loginViewed = true;
            Analytics::LogEvent("Login_Viewed");
        }
    } else if (&panel == signupPanel.Get()) {
        resetForm(signupEmailInput, signupPasswordInput);
        // Set on each showing, so a choice made by hand is replaced by the mode's default when the
        // user comes back: on for School, off for Home.
        if (teacherCheckbox) teacherCheckbox->SetIsOn(accountMode == AccountMode::School);
        if (!signupViewed) {
            signupViewed = true;
            Analytics::LogEvent("Signup_Viewed");
        }
    } else if (&panel == treePanel.Get() && !isTreesAnimating) {
        // The loops below have no end, so they are started once; a second showing would put
        // another pair on the same objects.
        isTreesAnimating = true;
        if (GameObject* trees = panel.Find("Trees"))
            Tween::Scale(*trees, Vector3(1.2f, 1.2f, 0), 30).SetFrom(Vector3(1, 1, 0)).SetLoopPingPong(-1);
        if (GameObject* icon = panel.Find("TreeIcon"))
            Tween::Scale(*icon, Vector3(1.25f, 1.25f, 0), 2)
                .SetFrom(Vector3(1.4f, 1.4f, 0))
                .SetLoopPingPong(-1);
    }
}

// The old panel must be hidden before activePanel is overwritten, or nothing would remember it.
// Releasing the flag comes last among the switch's steps, so the next tap finds activePanel up to
// date.
void AuthView::HandlePanelShown(Panel& panel) {
    if (activePanel && activePanel.Get() != &panel) HidePanel(*activePanel);
    activePanel = &panel;
    isBusy = false;
    if (&panel == treePanel.Get())
        if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound("ProtectATree");
}

void AuthView::HidePanel(Panel& panel) {
    panel.Hide();
    if (&panel == loginPanel.Get() && loginPasswordInput) loginPasswordInput->SetTextValue("");
    if (&panel == signupPanel.Get() && signupPasswordInput) signupPasswordInput->SetTextValue("");
}

void AuthView::HandleGetStartedClick() {
    if (!BeginTap()) return;
    if (modePanel) ShowPanel(*modePanel);
}

void AuthView::HandleHaveAccountClick() {
    if (!BeginTap()) return;
    if (loginPanel) ShowPanel(*loginPanel);
}

void AuthView::HandleCreateNewAccountClick() {
    if (!BeginTap()) return;
    if (modePanel) ShowPanel(*modePanel);
}

void AuthView::HandleModeClick(AccountMode mode) {
    if (!BeginTap()) return;
    // Stored before ShowPanel, because PreparePanel reads it for the teacher checkbox and
    // HandleBackClick later uses it to find the way back from Signup.
    accountMode = mode;
    Panel* next = mode == AccountMode::Home ? yearPanel.Get() : signupPanel.Get();
    if (next) ShowPanel(*next);
}

// BeginTap refuses taps during a switch, so activePanel is the panel on screen here. Signup is
// reached by two roads and returns by the one taken: to Mode for School, to Name for Home.
void AuthView::HandleBackClick() {
    if (!BeginTap()) return;
    const Panel* from = activePanel.Get();
    Panel* to = nullptr;
    if (from == modePanel.Get())
        to = introPanel.Get();
    else if (from == yearPanel.Get())
        to = modePanel.Get();
    else if (from == monthPanel.Get())
        to = yearPanel.Get();
    else if (from == namePanel.Get())
        to = monthPanel.Get();
    else if (from == signupPanel.Get())
        to = accountMode == AccountMode::School ? modePanel.Get() : namePanel.Get();
    if (to)
        ShowPanel(*to);
    else
        // A panel without a way back (never one with a back button) leaves the view usable.
        isBusy = false;
}

void AuthView::HandleGridClick(Grid grid, const std::string& buttonName) {
    if (!BeginTap()) return;
    // The whole grid is repainted, so an earlier choice turns white again: after 2016 and then
    // 2019, only 2019 is yellow.
    for (const auto& button : grid == Grid::Year ? yearButtons : monthButtons) {
        if (!button) continue;
        if (auto* image = button->GetGameObject().GetComponent<platform::ui::Image>())
            image->SetColor(
                Drawn(button->GetGameObject().Name() == buttonName ? Colors::Yellow : Colors::White));
    }
    (grid == Grid::Year ? childYear : childMonth) = Account::ButtonValue(buttonName);
    platform::core::Forget(ShowAfterGridPause(grid));
}

platform::core::Task<> AuthView::ShowAfterGridPause(Grid grid) {
    co_await platform::core::Delay(GridPauseMs);
    Panel* next = grid == Grid::Year ? monthPanel.Get() : namePanel.Get();
    if (next) ShowPanel(*next);
}

void AuthView::HandleNameStartClick() {
    if (!BeginTap()) return;
    if (!nameInput) {
        isBusy = false;
        return;
    }
    // The cleaned text also goes back into the field: " rED fOX " becomes "Red Fox", and a name of
    // spaces becomes empty and is refused below.
    const std::string name = Extension::Capitalise(platform::core::Trim(nameInput->Text()), false);
    nameInput->SetTextValue(name);
    if (name.empty()) {
        nameInput->SetInvalid();
        if (status) status->SetError("Don't forget to enter a name!");
        isBusy = false;
        return;
    }
    // Stored once the name has passed, so a refused entry leaves the earlier answer in place.
    childName = name;
    if (signupPanel) ShowPanel(*signupPanel);
}

void AuthView::HandleFieldChanged(const std::string&) {
    if (status) status->Clear();
}

// BeginTap isn't used because it would play the tap sound, and accepting has its own sound. The
// flag stays set while the canvas closes, which keeps a second tap from sending the choice twice;
// OnViewOpen clears it.
void AuthView::HandleReceiveEmailsClick(bool doSubscribe) {
    if (isBusy) return;
    isBusy = true;
    Auth::CreateSendGridUser(doSubscribe);
    if (doSubscribe) {
        if (AudioManager* audio = AudioManager::Instance()) audio->PlayConfirmationSound();
        Analytics::LogEvent("ReceiveEmail_Accepted");
    } else {
        PlayTap();
        Analytics::LogEvent("ReceiveEmail_Skipped");
    }
    PortraitCanvas::CloseCanvas("WelcomeView");
}

void AuthView::HandleLinkClick(std::string url) {
    if (!BeginTap()) return;
    // The flag is held while the gate is open, so the view ignores taps behind it; the callback
    // releases it when the gate is done.
    Account::OpenBehindGate(
        std::move(url), Account::GateOrientation::Portrait, [this] { isBusy = false; }, GetLifetime());
}

}  // namespace Ostrevan
