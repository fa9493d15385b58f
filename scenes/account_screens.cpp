/*
 * Builds the account area's object tree from the view down: MakeAccountViews makes the view, the
 * panel builders fill it with fields, buttons and modals, and the small helpers at the top make
 * the recurring pieces. No button is wired here; the components attached to the finished objects
 * take over from there. They reach their children by object name, so renaming or re-parenting an
 * object changes what they find. Two orders matter: siblings made later are drawn above earlier
 * ones, and a panel or modal gets its own component only after its children exist.
 */
#include "scenes/account_screens.h"

#include <fmt/format.h>

#include <string>

#include "account/account_panel.h"
#include "account/account_view.h"
#include "account/add_cub_panel.h"
#include "account/change_password_modal.h"
#include "account/delete_account_modal.h"
#include "account/edit_cub_panel.h"
#include "account/logout_modal.h"
#include "account/remove_cub_modal.h"
#include "account/settings_panel.h"
#include "avatar/cub_skeleton.h"
#include "platform/anim/skeleton_renderer.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/grid_layout_group.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"
#include "scenes/cub_selector_screens.h"
#include "scenes/scene_parts.h"
#include "shell/ov_input_field.h"
#include "shell/ov_toggle.h"
#include "shell/status.h"

namespace Ostrevan::Scenes {

using platform::scene::GameObject;
using platform::scene::Vector2;
using platform::ui::RectTransform;

namespace {

/// The portrait screen is 1080 wide; panels leave a margin of 40 on each side.
constexpr float Width = 1000;

// Draws nothing itself: a bare rectangle that gives its children a common origin and a named level
// such as "Fields". A caller that wants other anchors sets them on the returned object.
GameObject& MakeGroup(const std::string& name, GameObject& parent, Vector2 size, Vector2 position) {
    GameObject& object = platform::ui::CreateUiObject(name, parent);
    RectTransform::Of(object).SetSize(size);
    RectTransform::Of(object).SetAnchoredPosition(position);
    return object;
}

// MakeLabel takes no position, so the label is moved once it exists. The Text is returned so that
// a caller can go on to set, say, its font size.
platform::ui::Text& LabelAt(const std::string& name, GameObject& parent, Vector2 size, std::string text,
                            Vector2 position) {
    platform::ui::Text& label = MakeLabel(name, parent, size, std::move(text));
    RectTransform::Of(label.GetGameObject()).SetAnchoredPosition(position);
    return label;
}

/// Anchors and pivots an object at the top centre of its parent.
void TopAnchored(GameObject& object) {
    // With anchor and pivot both at the top, the anchored position is the gap between the two top
    // edges: y = -170 puts the object 170 below its parent's top, whatever its height.
    auto& rect = RectTransform::Of(object);
    rect.SetAnchors({0.5f, 1}, {0.5f, 1});
    rect.SetPivot({0.5f, 1});
}

/// A panel: a full-screen object with its canvas group, behind which the panel's component is added.
GameObject& MakePanelObject(const std::string& name, GameObject& parent) {
    // The caller adds the panel's component itself, after the children. The steps of the add-cub
    // panel are made here too, so each has a full-screen background that covers the steps behind
    // it.
    GameObject& panel = platform::ui::CreateUiObject(name, parent);
    RectTransform::Of(panel).Stretch();
    panel.AddComponent<platform::ui::Image>().SetSprite("AccountBackground");
    panel.AddComponent<platform::ui::CanvasGroup>();
    return panel;
}

/// A form field of the area; a password field shows its entry masked.
OV_InputField& MakeField(const std::string& name, GameObject& parent, Vector2 position, KeyboardType type,
                         const std::string& placeholder, bool isPassword = false, int limit = 0) {
    // MakeInputField takes the limit before the password flag, MakeField the other way round.
    // Since bool and int convert to each other silently, a swapped pair would still compile; a
    // call that sets only a limit must spell out the flag first, as in `false, 12`.
    OV_InputField& field =
        MakeInputField(name, parent, position, {{Width - 100, 120}, "KeyboardInput", "DigitBox"}, placeholder,
                       limit, isPassword);
    field.KeyboardType = type;
    return field;
}

/// The message strip "Status" with its text "Text80-Heavy".
void MakeStatus(GameObject& parent, Vector2 position) {
    // The view and several modals each have a strip of this name, so a lookup of "Status" has to
    // start from the right parent.
    GameObject& strip = MakeBox("Status", parent, {Width, 120}, position, "StatusStrip");
    MakeLabel("Text80-Heavy", strip, {Width - 40, 110}, "");
    strip.AddComponent<Status>();
}

void MakeToggle(const std::string& name, GameObject& parent, Vector2 position) {
    // The knob starts at the left end of the track: centred at -44 and 72 wide, it reaches from
    // -80 to -8, and -80 is the left edge of the 160 wide track.
    GameObject& track = MakeBox(name, parent, {160, 80}, position, "ToggleTrack");
    MakeBox("Toggle", track, {72, 72}, {-44, 0}, "ToggleKnob");
    track.AddComponent<OV_Toggle>();
}

/// A scroll view of `size` whose content (taller, top-anchored) is returned.
GameObject& MakeScroller(GameObject& parent, Vector2 size, Vector2 position, float contentHeight) {
    GameObject& view = MakeGroup("Scroller", parent, size, position);
    // Fully transparent: the view has a graphic over its whole area without hiding the panel's
    // background.
    view.AddComponent<platform::ui::Image>().SetColor(platform::scene::Color{0, 0, 0, 0});
    view.AddComponent<platform::ui::RectMask2D>();
    auto& scroll = view.AddComponent<platform::ui::ScrollRect>();
    // Vertical scrolling only. The content is as wide as the view, and its extra height is the
    // distance to scroll: 2400 in a view of 1560 leaves 840.
    scroll.Horizontal = false;
    GameObject& content = platform::ui::CreateUiObject("Content", view);
    auto& rect = RectTransform::Of(content);
    rect.SetAnchors({0.5f, 1}, {0.5f, 1});
    rect.SetPivot({0.5f, 1});
    rect.SetSize({size.x, contentHeight});
    rect.SetAnchoredPosition({0, 0});
    // A plain pointer to a component of the child object, so the content must not be destroyed or
    // replaced while the scroll view still uses it.
    scroll.Content = &rect;
    return content;
}

/// An account modal: a backdrop that cancels when tapped, and its card "Container" with the close
/// button, which keeps its own taps from the backdrop.
GameObject& MakeAccountModal(const std::string& name, GameObject& parent, float height, GameObject*& card) {
    // MakeModal sets `card` through the reference. Callers put their content on the card rather
    // than on the returned modal, which is the backdrop and carries the modal's component.
    GameObject& modal = MakeModal(name, parent, {Width, height}, "ModalPanel", card);
    MakeButton("CloseButton", *card, {100, 100}, {Width / 2 - 70, height / 2 - 70}, "CloseButton");
    return modal;
}

void MakeAccountPanel(GameObject& panels) {
    GameObject& panel = MakePanelObject("Account", panels);
    MakeButton("BackButton", panel, {140, 120}, {-440, 880}, "ButtonBack");
    MakeButton("SettingsButton", panel, {140, 120}, {440, 880}, "AccountButton", "Settings");
    GameObject& content = MakeScroller(panel, {Width, 1560}, {0, -60}, 2400);
    // Turns a distance below the content's top into an anchored position: top(140) is {0, -140}.
    // It holds only for objects anchored at the top, hence the SetAnchors calls that follow.
    auto top = [](float y) { return Vector2{0, -y}; };

    GameObject& verify = MakeBox("VerifyCard", content, {Width, 260}, top(140), "AccountCard");
    // Only the anchors move, not the pivot as TopAnchored does, so 140 is measured to the card's
    // pivot. For "CubList" below, 520 is measured to its top edge.
    RectTransform::Of(verify).SetAnchors({0.5f, 1}, {0.5f, 1});
    MakeLabel("Text", verify, {Width - 80, 100}, "Please verify your e-mail address");
    MakeButton("VerifyEmailButton", verify, {500, 100}, {0, -70}, "AccountButton", "Verify e-mail");

    GameObject& trees = MakeBox("TreesCard", content, {Width, 200}, top(400), "AccountCard");
    RectTransform::Of(trees).SetAnchors({0.5f, 1}, {0.5f, 1});
    MakeLabel("TreesProtectedText", trees, {Width - 80, 120}, "").SetFontSize(64);

    // The add button heads the list, so that it is in view however many cubs follow.
    GameObject& list = MakeGroup("CubList", content, {Width, 1700}, top(520));
    TopAnchored(list);
    // The heights in the list add up: this group ends at 10 + 140 = 150, "Cubs" starts at 170 and
    // ends at 1670, inside the list's 1700. The list itself ends at 520 + 1700 = 2220, inside the
    // content's 2400. A change to one of them needs the others checked.
    GameObject& add = MakeGroup("Button", list, {Width, 140}, {0, -10});
    TopAnchored(add);
    MakeButton("AddCubButton", add, {600, 120}, {0, 0}, "AccountButton", "Add a cub");
    GameObject& cubs = MakeGroup("Cubs", list, {Width, 1500}, {0, -170});
    TopAnchored(cubs);
    // The cards get no positions of their own: the layout group stacks them from the top centre,
    // 20 apart.
    auto& column = cubs.AddComponent<platform::ui::VerticalLayoutGroup>();
    column.Spacing = 20;
    column.ChildAlignment = platform::ui::TextAnchor::UpperCenter;

    // Shares its space with "CubList" and, being made later, is drawn above it. Neither is hidden
    // by this builder.
    GameObject& placeholder = MakeBox("CubsPlaceholder", content, {Width, 400}, top(740), "AccountCard");
    RectTransform::Of(placeholder).SetAnchors({0.5f, 1}, {0.5f, 1});
    MakeLabel("Text", placeholder, {Width - 80, 120}, "No cubs yet");
    MakeButton("CreateCubButton", placeholder, {600, 120}, {0, -100}, "AccountButton", "Create a cub");

    // The panel receives the card's builder wrapped as a prefab; no card is put under "Cubs" here.
    panel.AddComponent<Account::AccountPanel>().CubCardPrefab =
        platform::scene::Prefab("CubCard", BuildCubCard);
}

void MakeRemoveCubModal(GameObject& parent) {
    // Null only until MakeAccountModal fills it in; the builders below dereference it without a
    // check.
    GameObject* card = nullptr;
    GameObject& modal = MakeAccountModal("RemoveCubModal", parent, 900, card);
    GameObject& header = MakeGroup("Header", *card, {Width - 80, 260}, {0, 240});
    MakeLabel("InfoText", header, {Width - 80, 260}, "");
    GameObject& fields = MakeGroup("Fields", *card, {Width - 80, 140}, {0, 0});
    MakeField("ConfirmInput", fields, {0, 0}, KeyboardType::Default, "Remove");
    MakeButton("RemoveButton", *card, {500, 120}, {0, -200}, "AccountButton", "Remove");
    MakeStatus(*card, {0, -360});
    modal.AddComponent<Account::RemoveCubModal>();
}

void MakeEditCubPanel(GameObject& panels) {
    GameObject& panel = MakePanelObject("EditCub", panels);
    MakeButton("BackButton", panel, {140, 120}, {-440, 880}, "ButtonBack");
    GameObject& avatar = MakeGroup("Avatar", panel, {400, 400}, {0, 560});
    GameObject& mask = MakeGroup("Mask", avatar, {400, 400}, {0, 0});
    // Clips what the skeleton draws to the 400 by 400 avatar area.
    mask.AddComponent<platform::ui::RectMask2D>();
    GameObject& cub = MakeGroup("CubLargeUI", mask, {400, 400}, {0, 0});
    cub.AddComponent<platform::anim::UiSkeleton>(CubSkeleton::SkeletonName);
    cub.AddComponent<CubSkeleton>();
    LabelAt("NameText", panel, {Width, 120}, "", {0, 280}).SetFontSize(72);
    GameObject& fields = MakeGroup("Fields", panel, {Width, 600}, {0, -60});
    MakeField("NameInput", fields, {0, 200}, KeyboardType::Default, "Name", false, 12);
    MakeField("YearInput", fields, {0, 40}, KeyboardType::Year, "Birth year");
    MakeField("MonthInput", fields, {0, -120}, KeyboardType::Month, "Birth month");
    MakeButton("SaveButton", panel, {600, 120}, {0, -520}, "AccountButton", "Save");
    MakeButton("RemoveCubLink", panel, {500, 90}, {0, -700}, "AccountLink", "Remove this cub");
    // Made after the panel's other children, so that the modal covers them, and before
    // EditCubPanel is attached, so that it already exists by then.
    MakeRemoveCubModal(panel);
    panel.AddComponent<Account::EditCubPanel>();
}

/// A choice step of the add-cub panel: its grid of buttons named by their values.
void MakeChoiceStep(const std::string& name, GameObject& steps, const std::string& title, int count,
                    const int* values, const char* const* labels) {
    GameObject& step = MakePanelObject(name, steps);
    LabelAt("Title", step, {Width, 120}, title, {0, 700});
    GameObject& grid = MakeGroup("Grid", step, {Width, 1000}, {0, 0});
    auto& layout = grid.AddComponent<platform::ui::GridLayoutGroup>();
    // Three columns take 3 * 300 + 2 * 30 = 960 of the grid's 1000. Ten years or twelve months
    // need four rows, 4 * 140 + 3 * 30 = 650 high; the 1000 of height has room for six rows, or 18
    // values.
    layout.CellSize = {300, 140};
    layout.Spacing = {30, 30};
    layout.Constraint = platform::ui::GridConstraint::FixedColumnCount;
    layout.ConstraintCount = 3;
    layout.ChildAlignment = platform::ui::TextAnchor::UpperCenter;
    // `values` and `labels` run in parallel and must both hold `count` entries. The value becomes
    // the object's name and the label its caption: month 1 is a button named "1" that shows "Jan".
    // The layout group places the buttons, so their position is left at zero.
    for (int i = 0; i < count; ++i)
        MakeButton(fmt::format("{}", values[i]), grid, {300, 140}, {0, 0}, "PickerButton", labels[i]);
    step.AddComponent<Panel>();
}

void MakeAddCubPanel(GameObject& panels) {
    GameObject& panel = MakePanelObject("AddCub", panels);
    GameObject& steps = platform::ui::CreateUiObject("Panels", panel);
    RectTransform::Of(steps).Stretch();

    // Taken from the array itself, so a year added to AddCubYears gets its button without a change
    // here.
    constexpr int yearCount = static_cast<int>(std::size(AddCubYears));
    std::string yearTexts[yearCount];
    const char* yearLabels[yearCount];
    for (int i = 0; i < yearCount; ++i) {
        yearTexts[i] =
            AddCubYears[i] == OV_InputField::OlderYear ? "older" : fmt::format("{}", AddCubYears[i]);
        // The labels point into yearTexts, which must therefore stay alive and unchanged until
        // MakeChoiceStep has returned.
        yearLabels[i] = yearTexts[i].c_str();
    }
    MakeChoiceStep("Year", steps, "When was your cub born?", yearCount, AddCubYears, yearLabels);
    constexpr int months[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    constexpr const char* monthLabels[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    MakeChoiceStep("Month", steps, "Which month?", 12, months, monthLabels);

    GameObject& name = MakePanelObject("Name", steps);
    LabelAt("Title", name, {Width, 120}, "What is your cub's name?", {0, 700});
    MakeField("NameInput", name, {0, 300}, KeyboardType::Default, "Name", false, 12);
    MakeButton("SubmitButton", name, {600, 120}, {0, 0}, "AccountButton", "Add cub");
    name.AddComponent<Panel>();

    // Drawn above the steps, so that it stays usable whichever step is in front.
    MakeButton("BackButton", panel, {140, 120}, {-440, 880}, "ButtonBack");
    panel.AddComponent<Account::AddCubPanel>();
}

void MakeSettingsModals(GameObject& panel) {
    // One variable serves all three modals, and each MakeAccountModal call overwrites it.
    // Everything on one card has to be added before the next modal is made.
    GameObject* card = nullptr;
    GameObject& logout = MakeAccountModal("LogoutModal", panel, 700, card);
    MakeLabel("Text", *card, {Width - 80, 200}, "Do you want to log out?");
    MakeButton("LogoutButton", *card, {500, 120}, {0, -160}, "AccountButton", "Log out");
    logout.AddComponent<Account::LogoutModal>();

    GameObject& password = MakeAccountModal("ChangePasswordModal", panel, 1000, card);
    GameObject& fields = MakeGroup("Fields", *card, {Width - 80, 400}, {0, 140});
    MakeField("CurrentInput", fields, {0, 90}, KeyboardType::Default, "Current password", true);
    MakeField("NewInput", fields, {0, -90}, KeyboardType::Default, "New password", true);
    MakeButton("SaveButton", *card, {500, 120}, {0, -200}, "AccountButton", "Save");
    MakeStatus(*card, {0, -380});
    password.AddComponent<Account::ChangePasswordModal>();

    GameObject& deletion = MakeAccountModal("DeleteAccountModal", panel, 900, card);
    LabelAt("Text", *card, {Width - 80, 200}, "Deleting your account cannot be undone.", {0, 260});
    GameObject& passwordField = MakeGroup("Fields", *card, {Width - 80, 140}, {0, 60});
    MakeField("PasswordInput", passwordField, {0, 0}, KeyboardType::Default, "Password", true);
    MakeButton("DeleteButton", *card, {500, 120}, {0, -160}, "AccountButton", "Delete account");
    MakeStatus(*card, {0, -320});
    deletion.AddComponent<Account::DeleteAccountModal>();
}

void MakeSettingsPanel(GameObject& panels) {
    GameObject& panel = MakePanelObject("Settings", panels);
    MakeButton("BackButton", panel, {140, 120}, {-440, 880}, "ButtonBack");
    MakeButton("LogoutButton", panel, {260, 120}, {380, 880}, "AccountButton", "Log out");
    GameObject& content = MakeScroller(panel, {Width, 1560}, {0, -60}, 1800);
    GameObject& details = MakeGroup("Details", content, {Width, 600}, {0, -320});
    RectTransform::Of(details).SetAnchors({0.5f, 1}, {0.5f, 1});
    MakeField("NameInput", details, {0, 180}, KeyboardType::Default, "Your name");
    MakeField("EmailInput", details, {0, 20}, KeyboardType::Adult, "E-mail");
    MakeButton("ChangePasswordButton", details, {600, 120}, {0, -160}, "AccountButton", "Change password");

    GameObject& notifications = MakeGroup("Notifications", content, {Width, 400}, {0, -900});
    RectTransform::Of(notifications).SetAnchors({0.5f, 1}, {0.5f, 1});
    MakeToggle("ProductUpdateToggle", notifications, {360, 120});
    MakeToggle("CubProgressToggle", notifications, {360, 0});
    MakeToggle("AppUpdateToggle", notifications, {360, -120});

    // Placed between "Details" at -320 and "Notifications" at -900 although it is made last: the
    // position decides the place, not the order of creation.
    GameObject& link =
        MakeButton("DeleteAccountLink", content, {500, 90}, {0, -700}, "AccountLink", "Delete my account");
    RectTransform::Of(link).SetAnchors({0.5f, 1}, {0.5f, 1});
    // Children of the panel, not of the scrolled content, so the modals neither scroll nor get
    // clipped by the scroll view, and they are drawn above it.
    MakeSettingsModals(panel);
    panel.AddComponent<Account::SettingsPanel>();
}

}  // namespace

void MakeAccountViews(GameObject& portraitViews) {
    GameObject& view = MakeView("AccountView", portraitViews);
    view.AddComponent<platform::ui::Image>().SetSprite("AccountBackground");
    GameObject& panels = platform::ui::CreateUiObject("Panels", view);
    RectTransform::Of(panels).Stretch();
    MakeAccountPanel(panels);
    MakeEditCubPanel(panels);
    MakeAddCubPanel(panels);
    MakeSettingsPanel(panels);
    // Above the panels: the one status line of all four.
    MakeStatus(view, {0, -880});
    view.AddComponent<Account::AccountView>();
}

}  // namespace Ostrevan::Scenes
