/*
 * Builds the portrait sign-in screen as one tree: a view, a stretched container with eight panels,
 * and a status line beside that container. Small helpers make labels, buttons, fields and grids,
 * and one function per panel places them at fixed offsets from the panel's centre. No button is
 * connected to an action here, so code that handles a tap has to find the button in the tree by
 * its object name. The panels lie on top of one another, and the view's own class is attached
 * after they are built.
 */
#include "scenes/auth_screens.h"

#include <fmt/format.h>

#include <array>
#include <string_view>

#include "account/auth_view.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "scenes/scene_parts.h"
#include "shell/ov_input_field.h"
#include "shell/panel.h"
#include "shell/status.h"

namespace Ostrevan::Scenes {

using platform::scene::GameObject;
using platform::scene::Vector2;
using platform::ui::RectTransform;

namespace {

/// The portrait screen the panels are laid out on, centred.
constexpr Vector2 PanelSize{1080, 1920};
// Index 0 is January, while the month buttons are named from 1.
constexpr std::array<const char*, 12> MonthLabels = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

platform::ui::Text& AddLabel(GameObject& parent, Vector2 size, std::string text, float fontSize = 56) {
    GameObject& object = platform::ui::CreateUiObject("Label", parent);
    RectTransform::Of(object).SetSize(size);
    auto& label = object.AddComponent<platform::ui::Text>();
    label.SetText(std::move(text));
    label.SetFontSize(fontSize);
    // Labels are drawn, not tapped: the button under them takes the touch.
    label.SetRaycastTarget(false);
    return label;
}

// The label is a child as large as the button. An empty label, as for the back button, makes no
// child and leaves only the sprite.
GameObject& AddButton(const std::string& name, GameObject& parent, Vector2 size, Vector2 at,
                      std::string_view sprite, const std::string& label) {
    GameObject& object = MakeBox(name, parent, size, at, sprite);
    object.AddComponent<platform::ui::Button>();
    if (!label.empty()) AddLabel(object, size, label);
    return object;
}

/// A form field: the toolkit input with its text and placeholder, styled by OV_InputField.
GameObject& AddField(const std::string& name, GameObject& parent, Vector2 at, const std::string& hint,
                     int characterLimit, bool isPassword = false) {
    return MakeInputField(name, parent, at, {{840, 140}, "InputField", "InputFieldInvalid"}, hint,
                          characterLimit, isPassword)
        .GetGameObject();
}

/// A panel over the whole portrait screen; built shown, so that its set-up runs with the view's.
GameObject& AddPanel(const std::string& name, GameObject& panels, std::string_view background) {
    GameObject& object = MakeBox(name, panels, PanelSize, {0, 0}, background);
    object.AddComponent<platform::ui::CanvasGroup>();
    object.AddComponent<Panel>();
    return object;
}

// The title's object carries the position and its label child the size, font and text, so moving a
// title and restyling it touch different objects.
void AddTitle(GameObject& panel, const std::string& text) {
    GameObject& title = platform::ui::CreateUiObject("Title", panel);
    RectTransform::Of(title).SetAnchoredPosition({0, 720});
    AddLabel(title, {960, 160}, text, 80);
}

// Intro, Login and Tree are built without this button. The other five panels use the same object
// name for it, so a search for one has to start at its panel.
void AddBackButton(GameObject& panel) {
    AddButton("BackButton", panel, {140, 140}, {-440, 860}, "ButtonBack", "");
}

// Fills rows of three from the left, the rows going down. `labels` is read by the index of `names`
// without a check, so it must be at least as long.
void AddGrid(GameObject& panel, const std::vector<std::string>& names,
             const std::vector<std::string>& labels) {
    GameObject& grid = platform::ui::CreateUiObject("Grid", panel);
    RectTransform::Of(grid).SetAnchoredPosition({0, 0});
    constexpr int columns = 3;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Division and remainder are taken on integers before the cast. With i = 4 both are 1,
        // which gives (0, 290); i = 9 gives row 3, column 0 and so (-320, -90). Steps of 320 and
        // 190 leave gaps of 20 and 30 between buttons of 300 by 160.
        const auto row = static_cast<float>(i / columns), column = static_cast<float>(i % columns);
        AddButton(names[i], grid, {300, 160}, {-320 + 320 * column, 480 - 190 * row}, "GridButton",
                  labels[i]);
    }
}

void MakeIntro(GameObject& panels) {
    GameObject& panel = AddPanel("Intro", panels, "AuthBackground");
    AddTitle(panel, "Hello, grown-up!");
    AddButton("GetStartedButton", panel, {760, 180}, {0, -420}, "ButtonPrimary", "Get started");
    AddButton("HaveAccountButton", panel, {760, 140}, {0, -640}, "ButtonLink", "I have an account");
}

void MakeMode(GameObject& panels) {
    GameObject& panel = AddPanel("Mode", panels, "AuthBackground");
    AddBackButton(panel);
    AddTitle(panel, "Where will you play?");
    AddButton("HomeButton", panel, {760, 360}, {0, 200}, "ButtonHome", "At home");
    AddButton("SchoolButton", panel, {760, 360}, {0, -260}, "ButtonSchool", "At school");
}

void MakeYear(GameObject& panels) {
    GameObject& panel = AddPanel("Year", panels, "AuthBackground");
    AddBackButton(panel);
    AddTitle(panel, "When was your child born?");
    // `labels` starts as a copy of the names and only its last text is replaced, so the button
    // that reads "Older" is still named "2000". The year list must keep that entry last.
    std::vector<std::string> names = AuthYearButtonNames(), labels = names;
    labels.back() = "Older";
    AddGrid(panel, names, labels);
}

void MakeMonth(GameObject& panels) {
    GameObject& panel = AddPanel("Month", panels, "AuthBackground");
    AddBackButton(panel);
    AddTitle(panel, "Which month?");
    std::vector<std::string> names, labels;
    for (std::size_t month = 1; month <= MonthLabels.size(); ++month) {
        // Object names count from 1 and labels from index 0: button "1" reads "Jan" and button
        // "12" reads "Dec".
        names.push_back(fmt::format("{}", month));
        labels.emplace_back(MonthLabels[month - 1]);
    }
    AddGrid(panel, names, labels);
}

void MakeName(GameObject& panels) {
    GameObject& panel = AddPanel("Name", panels, "AuthBackground");
    AddBackButton(panel);
    AddTitle(panel, "What's your child's name?");
    AddField("NameInput", panel, {0, 200}, "Name", 20);
    AddButton("StartButton", panel, {760, 180}, {0, -420}, "ButtonPrimary", "Start");
}

// Shared by the login and sign-up panels, which therefore have the same field names. Offsets add
// up: the 240 of this object puts the email field at 360 and the password field at 180 above the
// panel's centre. The object is returned so that the sign-up panel can hang more rows on it.
GameObject& AddFields(GameObject& panel) {
    GameObject& fields = platform::ui::CreateUiObject("Fields", panel);
    RectTransform::Of(fields).SetAnchoredPosition({0, 240});
    AddField("EmailInput", fields, {0, 120}, "Email", 254);
    AddField("PasswordInput", fields, {0, -60}, "Password", 128, true);
    return fields;
}

void MakeLogin(GameObject& panels) {
    GameObject& panel = AddPanel("Login", panels, "AuthBackground");
    AddTitle(panel, "Welcome back!");
    AddFields(panel);
    AddButton("ForgotLink", panel, {600, 100}, {0, -10}, "ButtonLink", "Forgot password?");
    AddButton("LoginButton", panel, {760, 180}, {0, -300}, "ButtonPrimary", "Log in");
    AddButton("CreateNewAccountButton", panel, {760, 140}, {0, -560}, "ButtonLink", "Create a new account");
}

void MakeSignup(GameObject& panels) {
    GameObject& panel = AddPanel("Signup", panels, "AuthBackground");
    AddBackButton(panel);
    AddTitle(panel, "Create your account");
    GameObject& fields = AddFields(panel);
    // The checkbox and its caption are children of the fields and move with them: 240 - 220 puts
    // both at 20 above the panel's centre. The box spans x -420 to -320 and the caption starts at
    // -280.
    GameObject& checkbox = MakeBox("TeacherCheckbox", fields, {100, 100}, {-370, -220}, "Checkbox");
    GameObject& mark = MakeBox("Checkmark", checkbox, {80, 80}, {0, 0}, "Checkmark");
    auto& toggle = checkbox.AddComponent<platform::ui::Toggle>();
    // The toggle shows and hides this graphic with its state, so it gets the mark's image; the
    // box's own image stays drawn.
    toggle.SetGraphic(mark.GetComponent<platform::ui::Image>());
    GameObject& caption = platform::ui::CreateUiObject("Caption", fields);
    RectTransform::Of(caption).SetAnchoredPosition({60, -220});
    AddLabel(caption, {680, 100}, "I'm a teacher", 48);
    AddButton("SignupButton", panel, {760, 180}, {0, -300}, "ButtonPrimary", "Sign up");
    AddButton("HaveAccountButton", panel, {760, 140}, {0, -500}, "ButtonLink", "I have an account");
    // The two links are placed relative to this object, so the whole row moves with one change.
    GameObject& terms = platform::ui::CreateUiObject("Terms", panel);
    RectTransform::Of(terms).SetAnchoredPosition({0, -720});
    AddButton("TermsLink", terms, {460, 100}, {-240, 0}, "ButtonLink", "Terms");
    AddButton("PrivacyPolicyLink", terms, {460, 100}, {240, 0}, "ButtonLink", "Privacy policy");
}

void MakeTree(GameObject& panels) {
    GameObject& panel = AddPanel("Tree", panels, "AuthBackground");
    // Later children are drawn in front, so the pictures come before the title: the trees reach up
    // to 300 + 450 = 750, behind a title centred at 720. Both pictures let touches through.
    MakeBox("Trees", panel, {1080, 900}, {0, 300}, "Trees")
        .GetComponent<platform::ui::Image>()
        ->SetRaycastTarget(false);
    MakeBox("TreeIcon", panel, {240, 240}, {0, -200}, "TreeIcon")
        .GetComponent<platform::ui::Image>()
        ->SetRaycastTarget(false);
    AddTitle(panel, "Get our news and we'll plant a tree!");
    AddButton("ReceiveEmailsButton", panel, {760, 180}, {0, -480}, "ButtonPrimary", "Yes, please!");
    AddButton("SkipLink", panel, {600, 120}, {0, -700}, "ButtonLink", "Skip");
}

// The line is a child of the view, not of the panels' container, and is built after it. It is
// therefore drawn over the panels and is not hidden together with one of them.
void MakeStatus(GameObject& view) {
    GameObject& line = MakeBox("Status", view, {1000, 120}, {0, -860}, "StatusStrip");
    GameObject& text = platform::ui::CreateUiObject("Text80-Heavy", line);
    RectTransform::Of(text).SetSize({960, 110});
    auto& label = text.AddComponent<platform::ui::Text>();
    label.SetFontSize(48);
    label.SetRaycastTarget(false);
    line.AddComponent<Status>();
}

}  // namespace

// Gives ten names: 2022 down to 2014, then 2000. The year panel relabels the last entry, so years
// are added before it, not after.
std::vector<std::string> AuthYearButtonNames() {
    std::vector<std::string> names;
    for (int year = 2022; year >= 2014; --year) names.push_back(fmt::format("{}", year));
    names.emplace_back("2000");
    return names;
}

void MakeAuthViews(GameObject& portraitViews) {
    GameObject& view = MakeView("AuthView", portraitViews);
    GameObject& panels = platform::ui::CreateUiObject("Panels", view);
    RectTransform::Of(panels).Stretch();
    MakeIntro(panels);
    MakeMode(panels);
    MakeYear(panels);
    MakeMonth(panels);
    MakeName(panels);
    MakeLogin(panels);
    MakeSignup(panels);
    MakeTree(panels);
    MakeStatus(view);
    // Attached when the whole tree stands, so a lookup from the view finds the panels and the
    // status line.
    view.AddComponent<AuthView>();
}

}  // namespace Ostrevan::Scenes
