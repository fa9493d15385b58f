/*
 * Builds the object trees of the older account screens in code: nested rects first, then
 * components on them. The helpers at the top make panels, field groups and form buttons, and each
 * Make function below assembles one screen or modal from them. A screen's own component goes on
 * after its children, so they exist by the time it is attached. RegisterOlderAccountScenes ties
 * each scene name to BuildOlderAccountScene, which makes the navigator and canvas and then fills
 * them with all the screens. Sibling order matters throughout, because later siblings draw over
 * earlier ones.
 */
#include "scenes/older_account_screens.h"

#include <fmt/format.h>

#include <string>

#include "account/account_view_orig.h"
#include "account/auth_container.h"
#include "account/auth_modal.h"
#include "account/auth_modal_test_view.h"
#include "account/intro_view.h"
#include "account/logout_modal_orig.h"
#include "account/password_modal_orig.h"
#include "account/remove_modal_orig.h"
#include "account/tree_container.h"
#include "account/video_container.h"
#include "account/welcome_container.h"
#include "platform/media/video_player.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/snap_scroll_list.h"
#include "platform/ui/toggle.h"
#include "scenes/cub_creator_screens.h"
#include "scenes/cub_selector_screens.h"
#include "scenes/form_controls.h"
#include "scenes/scene_parts.h"
#include "scenes/shell_sounds.h"
#include "shell/animated_image.h"
#include "shell/guard_panel.h"
#include "shell/page.h"
#include "shell/panel.h"
#include "shell/tab.h"

namespace Ostrevan::Scenes {

using platform::scene::GameObject;
using platform::scene::Vector2;
using platform::ui::RectTransform;

namespace {

// One style for every input on these screens, so a change of size here moves through all the forms
// and modals. The y offsets between fields assume the height of 110.
constexpr FieldStyle Field{{760, 110}, "InputField", "InputFieldInvalid"};

/// A panel of `size` with its canvas group and its component T.
template <class T = Panel>
T& AddPanel(const std::string& name, GameObject& parent, Vector2 size) {
    // The offset is zero, so panels with the same parent lie exactly over one another, and nothing
    // here hides any of them. Each has its own canvas group and can be faded apart from its
    // neighbours.
    GameObject& panel = MakeRect(name, parent, size, {0, 0});
    panel.AddComponent<platform::ui::CanvasGroup>();
    return panel.AddComponent<T>();
}

/// "Fields" under `panel` with "EmailInput" and, unless `withPassword` is false, "PasswordInput".
GameObject& AddFields(GameObject& panel, bool withPassword = true) {
    // Offsets add up: the e-mail input sits at 120 + 70 = 190 in the panel and the password input
    // at 120 - 60 = 60. With a height of 110 that leaves a gap of 20 between them. A form without
    // a password keeps the lower slot empty instead of centring the e-mail input.
    GameObject& fields = MakeRect("Fields", panel, {800, 300}, {0, 120});
    MakeInputField("EmailInput", fields, {0, 70}, Field, "Email", 254);
    if (withPassword) MakeInputField("PasswordInput", fields, {0, -60}, Field, "Password", 128, true);
    return fields;
}

/// "Button" under `panel` holding the form's main button `name`.
void AddFormButton(GameObject& panel, const std::string& name, const std::string& label, float y) {
    // The holder is named "Button" in every form and only the button inside carries the form's
    // name, which gives paths such as "Login/Button/Login". Renaming either one changes that path.
    GameObject& holder = MakeRect("Button", panel, {600, 120}, {0, y});
    MakeButton(name, holder, {560, 120}, {0, 0}, "ButtonPrimary", label);
}

// ---- IntroView ----

void MakeVideoContainer(GameObject& view) {
    // Stretching makes the container and the video's frame follow the size of the view, so 1920 by
    // 1080 is only their starting size.
    GameObject& container = MakeRect("VideoContainer", view, {1920, 1080}, {0, 0});
    RectTransform::Of(container).Stretch();
    GameObject& video = MakeRect("Video", container, {1920, 1080}, {0, 0});
    RectTransform::Of(video).Stretch();
    GameObject& player = MakeRect("VideoPlayer", video, {1920, 1080}, {0, 0});
    // Black until the clip is prepared, so the screen never shows an old frame.
    player.AddComponent<platform::ui::RawImage>().SetColor(platform::scene::Color::Black());
    player.AddComponent<platform::media::VideoPlayer>().SetClip(platform::media::VideoClip::Load("Intro"));
    // The progress display and the skip button are made after the video so that they draw over it.
    MakeVideoProgress(container);
    // In a container of 1920 by 1080 the button ends 40 units from the right edge (800 + 120 = 920
    // of 960) and 52 from the top (440 + 48 = 488 of 540).
    MakeButton("SkipButton", container, {240, 96}, {800, 440}, "SkipButton")
        .AddComponent<platform::ui::CanvasGroup>();
    container.AddComponent<Account::VideoContainer>();
}

void MakeAuthContainer(GameObject& view) {
    GameObject& container = MakeBox("AuthContainer", view, {960, 1080}, {0, 0}, "AuthBackground");
    auto& rect = RectTransform::Of(container);
    // Anchor and pivot both lie in the middle of the right edge, so the zero offset puts the
    // column flush right. It covers half of a view 1920 wide; on a wider view the extra room falls
    // to its left. Changing only one of the two would shift the column off that edge.
    rect.SetAnchors({1, 0.5f}, {1, 0.5f});
    rect.SetPivot({1, 0.5f});
    GameObject& panels = MakeRect("Panels", container, {960, 1080}, {0, 0});
    // This group covers the three forms together, on top of the group each panel has. The terms
    // link and the status strip are siblings of "Panels", so fading the forms leaves them alone.
    panels.AddComponent<platform::ui::CanvasGroup>();

    GameObject& login = AddPanel("Login", panels, {960, 1080}).GetGameObject();
    // MakeLabel takes no position, so a label that does not belong in the centre is moved after it
    // is made. The same pattern recurs below.
    RectTransform::Of(MakeLabel("Title", login, {900, 120}, "Welcome back!").GetGameObject())
        .SetAnchoredPosition({0, 330});
    AddFields(login);
    AddFormButton(login, "Login", "Log in", -140);
    MakeButton("ForgotLink", login, {500, 90}, {0, -260}, "ButtonLink", "Forgot password?");
    MakeButton("SignupLink", login, {500, 90}, {0, -370}, "ButtonLink", "Create a new account");

    GameObject& signup = AddPanel("Signup", panels, {960, 1080}).GetGameObject();
    AddFields(signup);
    AddFormButton(signup, "Signup", "Sign up", -140);
    MakeButton("LoginLink", signup, {500, 90}, {0, -260}, "ButtonLink", "I have an account");

    // This form asks for the e-mail address alone, since its button resets the password instead of
    // checking one.
    GameObject& google = AddPanel("Google", panels, {960, 1080}).GetGameObject();
    AddFields(google, false);
    AddFormButton(google, "Reset", "Reset password", -140);

    // Terms and status belong to the container, not to a panel, so one copy of each serves all the
    // forms.
    GameObject& terms = MakeRect("TermsText", container, {900, 100}, {0, -460});
    terms.AddComponent<platform::ui::CanvasGroup>();
    MakeButton("TermsLink", terms, {500, 90}, {0, 0}, "ButtonLink", "Terms and conditions");
    MakeStatusStrip(container, {900, 110}, {0, 420});
    container.AddComponent<Account::AuthContainer>();
}

void MakeTreeContainer(GameObject& view) {
    GameObject& container = MakeBox("TreeContainer", view, {1920, 1080}, {0, 0}, "AuthBackground");
    RectTransform::Of(container).Stretch();
    container.AddComponent<platform::ui::CanvasGroup>();
    GameObject& trees = MakeBox("AnimatedImage", container, {1920, 700}, {0, 190}, "Trees");
    // The trees and the icon are decoration: with the raycast target off they do not take taps
    // meant for something else.
    trees.GetComponent<platform::ui::Image>()->SetRaycastTarget(false);
    trees.AddComponent<AnimatedImage>();
    MakeBox("TreeIcon", container, {240, 240}, {0, -120}, "TreeIcon")
        .GetComponent<platform::ui::Image>()
        ->SetRaycastTarget(false);
    // Made after the icon on purpose: the icon reaches down to -240 and the sign-up button up to
    // -210 (-340 + 60 + 70), so they overlap by 30 units and the button has to draw on top.
    GameObject& content = MakeRect("Content", container, {1200, 400}, {0, -340});
    GameObject& holder = MakeRect("Button", content, {600, 140}, {0, 60});
    // The sign-up button and the skip link each get a canvas group besides the container's, so
    // either can be faded without the other.
    MakeButton("EmailSignup", holder, {600, 140}, {0, 0}, "ButtonPrimary", "Yes, plant a tree!")
        .AddComponent<platform::ui::CanvasGroup>();
    MakeButton("SkipLink", content, {400, 90}, {0, -100}, "ButtonLink", "Skip")
        .AddComponent<platform::ui::CanvasGroup>();
    container.AddComponent<Account::TreeContainer>();
}

void MakeWelcomeContainer(GameObject& view) {
    GameObject& container = MakeBox("WelcomeContainer", view, {1920, 1080}, {0, 0}, "WelcomeBackground");
    RectTransform::Of(container).Stretch();
    container.AddComponent<platform::ui::CanvasGroup>();
    MakeLabel("Title", container, {1400, 160}, "Welcome to the family!");
    container.AddComponent<Account::WelcomeContainer>();
}

// The order of the four calls is the drawing order: the sign-in column lies over the video, and
// the tree and welcome containers cover both. All four are left in place here, with the black
// image behind them.
void MakeIntroView(GameObject& views) {
    GameObject& view = MakeView("IntroView", views);
    view.AddComponent<platform::ui::Image>().SetColor(platform::scene::Color::Black());
    MakeVideoContainer(view);
    MakeAuthContainer(view);
    MakeTreeContainer(view);
    MakeWelcomeContainer(view);
    view.AddComponent<Account::IntroView>();
}

// ---- AuthModal ----

void MakeGuardKeys(GameObject& panel) {
    GameObject& keypad = MakeRect("Keypad", panel, {600, 500}, {0, -120});
    constexpr std::array<const char*, 10> labels = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
    for (std::size_t i = 0; i < labels.size(); ++i) {
        // Digits fill rows of three, and the last one is moved to the middle column. "1" (i = 0)
        // lands at {-170, 180}, "5" (i = 4) at {0, 60}, and "0" (i = 9, row 3) at {0, -180}, right
        // below "8". Steps of 170 and 120 leave 20 units between keys of 150 by 100. Both
        // variables share one auto, so both must deduce float; that is why the literal is 1.f.
        const auto row = static_cast<float>(i / 3), column = i == 9 ? 1.f : static_cast<float>(i % 3);
        MakeKey(fmt::format("Key{}", labels[i]), keypad, {-170 + 170 * column, 180 - 120 * row}, {150, 100},
                "GuardKey", labels[i]);
    }
}

void MakeAuthModal(GameObject& canvas) {
    // Filled in by MakeModal through a reference. Contents go on the card, while the modal's own
    // component goes on the outer object that MakeModal returns.
    GameObject* card = nullptr;
    GameObject& modal = MakeModal("AuthModal", canvas, {1200, 960}, "ModalPanel", card);
    MakeButton("CloseButton", *card, {110, 110}, {530, 410}, "CloseButton");
    MakeStatusStrip(*card, {1000, 100}, {0, 390});
    // The panels end at -60 + 400 = 340, exactly where the status strip begins (390 - 50), so the
    // strip stays clear of whichever panel is shown.
    GameObject& panels = MakeRect("Panels", *card, {1200, 800}, {0, -60});

    GameObject& intro = AddPanel("Intro", panels, {1200, 800}).GetGameObject();
    MakeLabel("Text", intro, {1000, 200}, "Grown-ups, sign in to keep your cubs safe");
    MakeButton("Button", intro, {560, 120}, {0, -240}, "ButtonPrimary", "Continue");

    // The one panel whose component is GuardPanel instead of the default Panel; the year text and
    // the keypad are its children.
    GameObject& guard = AddPanel<GuardPanel>("Guard", panels, {1200, 800}).GetGameObject();
    MakeLabel("Title", guard, {1000, 100}, "Grown-ups: enter your year of birth");
    RectTransform::Of(MakeLabel("YearText", guard, {400, 120}, "____").GetGameObject())
        .SetAnchoredPosition({0, 250});
    MakeBox("Sticker", guard, {200, 200}, {420, 250}, "FeatureSticker");
    MakeGuardKeys(guard);

    GameObject& email = AddPanel("Email", panels, {1200, 800}).GetGameObject();
    AddFields(email, false);
    AddFormButton(email, "Continue", "Continue", -140);

    GameObject& login = AddPanel("Login", panels, {1200, 800}).GetGameObject();
    // The fields object is kept because the link goes inside it, at "Login/Fields/ForgotLink"; in
    // the intro screen's container the link hangs directly under "Login". Code that finds it by
    // path has to tell the two apart.
    GameObject& loginFields = AddFields(login);
    MakeButton("ForgotLink", loginFields, {500, 90}, {0, -170}, "ButtonLink", "Forgot password?");
    // Lower than the -140 of the plain forms to make room for the link, whose bottom is at 120 -
    // 170 - 45 = -95. At -140 the button's top would reach -80 and overlap it.
    AddFormButton(login, "Login", "Log in", -220);

    GameObject& signup = AddPanel("Signup", panels, {1200, 800}).GetGameObject();
    GameObject& signupFields = AddFields(signup);
    // The row takes the place the forgot link has in the login form, hence the same button height
    // of -220 below. It is as wide as an input, so the checkbox at its left end lines up near the
    // inputs' left edge.
    GameObject& newsletter = MakeRect("Newsletter", signupFields, {760, 100}, {0, -170});
    GameObject& checkbox = MakeBox("Checkbox", newsletter, {90, 90}, {-330, 0}, "Checkbox");
    GameObject& mark = MakeBox("Checkmark", checkbox, {70, 70}, {0, 0}, "Checkmark");
    // The toggle is given the checkmark's image, not the box's, so the box stays visible whether
    // or not it is ticked.
    checkbox.AddComponent<platform::ui::Toggle>().SetGraphic(mark.GetComponent<platform::ui::Image>());
    RectTransform::Of(MakeLabel("Caption", newsletter, {600, 90}, "Send me news").GetGameObject())
        .SetAnchoredPosition({60, 0});
    AddFormButton(signup, "Signup", "Sign up", -220);
    GameObject& terms = MakeRect("TermsText", signup, {900, 90}, {0, -340});
    MakeButton("TermsLink", terms, {500, 90}, {0, 0}, "ButtonLink", "Terms and conditions");

    GameObject& google = AddPanel("Google", panels, {1200, 800}).GetGameObject();
    MakeLabel("Text", google, {1000, 100}, "This e-mail signs in with Google");
    AddFields(google, false);
    AddFormButton(google, "Reset", "Set a password", -140);
    modal.AddComponent<Account::AuthModal>();
}

// A screen of two buttons only. The modal itself hangs on the canvas, outside this view.
void MakeAuthModalTestView(GameObject& views) {
    GameObject& view = MakeView("AuthModalTestView", views);
    view.AddComponent<platform::ui::Image>().SetSprite("AccountBackground");
    MakeButton("IntroButton", view, {560, 140}, {0, 120}, "AccountButton", "Sign in (intro)");
    MakeButton("GuardButton", view, {560, 140}, {0, -120}, "AccountButton", "Sign in (gate)");
    view.AddComponent<Account::AuthModalTestView>();
}

// ---- AccountViewOrig ----

void MakeTab(const std::string& name, GameObject& tabs, float x, const std::string& label) {
    GameObject& tab = MakeBox(name, tabs, {360, 110}, {x, 0}, "TabDeselected");
    // Both looks cover the whole tab and lie over each other; the label comes last so that it
    // stays readable over either.
    MakeBox("Selected", tab, {360, 110}, {0, 0}, "TabSelected");
    MakeBox("Default", tab, {360, 110}, {0, 0}, "TabDeselected");
    MakeLabel("Label", tab, {340, 100}, label);
    tab.AddComponent<Tab>();
}

// Pages share one position, like panels. The Page component is attached before the caller adds any
// content.
GameObject& MakePage(const std::string& name, GameObject& pages) {
    GameObject& page = MakeRect(name, pages, {1600, 760}, {0, 0});
    page.AddComponent<Page>();
    return page;
}

/// An account modal of the older screen: its backdrop and card "Container" with the close button.
GameObject& MakeOrigModal(const std::string& name, GameObject& view, float height, GameObject*& card) {
    GameObject& modal = MakeModal(name, view, {1200, height}, "ModalPanel", card);
    // The vertical offset follows the card's height and keeps the button's top 20 units below the
    // card's: for a height of 700 it is 280, for 600 it is 230.
    MakeButton("CloseButton", *card, {100, 100}, {540, height / 2 - 70}, "CloseButton");
    return modal;
}

void MakeAccountViewOrigModals(GameObject& view) {
    // One pointer serves all three modals and each MakeOrigModal call overwrites it, so a modal's
    // contents must be added before the next modal is made.
    GameObject* card = nullptr;
    GameObject& password = MakeOrigModal("PasswordModal", view, 700, card);
    GameObject& inputs = MakeRect("Inputs", *card, {1000, 300}, {0, 80});
    MakeInputField("CurrentInput", inputs, {0, 70}, Field, "Current password", 128, true);
    MakeInputField("NewInput", inputs, {0, -70}, Field, "New password", 128, true);
    MakeButton("SaveButton", *card, {500, 120}, {0, -220}, "AccountButton", "Save");
    // The strip goes on the modal, not on the card, and sits below it: its top is at -390, while a
    // card 700 high reaches only 350 down from its centre.
    MakeStatusStrip(password, {1000, 100}, {0, -440});
    password.AddComponent<Account::PasswordModalOrig>();

    GameObject& logout = MakeOrigModal("LogoutModal", view, 600, card);
    MakeLabel("Text", *card, {1000, 200}, "Do you want to log out?");
    MakeButton("LogoutButton", *card, {500, 120}, {0, -160}, "AccountButton", "Log out");
    logout.AddComponent<Account::LogoutModalOrig>();

    GameObject& remove = MakeOrigModal("RemoveModal", view, 700, card);
    // Left empty here, like the family name and e-mail labels of the account page; the builder has
    // no account data to put in.
    RectTransform::Of(MakeLabel("InfoText", *card, {1000, 200}, "").GetGameObject())
        .SetAnchoredPosition({0, 160});
    MakeInputField("ConfirmInput", *card, {0, -20}, Field, "Remove");
    MakeButton("RemoveButton", *card, {500, 120}, {0, -200}, "AccountButton", "Remove");
    MakeStatusStrip(remove, {1000, 100}, {0, -440});
    remove.AddComponent<Account::RemoveModalOrig>();
}

void MakeAccountViewOrig(GameObject& views) {
    GameObject& view = MakeView("AccountViewOrig", views);
    view.AddComponent<platform::ui::Image>().SetSprite("AccountBackground");
    GameObject& back = MakeButton("BackButton", view, {160, 120}, {-840, 460}, "ButtonBack");

    GameObject& control = MakeRect("TabControl", view, {1600, 900}, {0, -40});
    GameObject& tabs = MakeRect("Tabs", control, {1600, 110}, {0, 400});
    // Tabs and pages use the same two names in the same order, "Account" then "Cubs". Keep the two
    // lists in step when adding one.
    MakeTab("Account", tabs, -200, "Account");
    MakeTab("Cubs", tabs, 200, "Cubs");
    GameObject& pages = MakeRect("Pages", control, {1600, 760}, {0, -60});

    GameObject& account = MakePage("Account", pages);
    // The account page has two full-size layers in the same place: "View" with the read-only
    // labels and "Edit" with the inputs. Neither is hidden here.
    GameObject& shown = MakeRect("View", account, {1600, 760}, {0, 0});
    RectTransform::Of(MakeLabel("FamilyNameText", shown, {1200, 120}, "").GetGameObject())
        .SetAnchoredPosition({0, 260});
    RectTransform::Of(MakeLabel("EmailText", shown, {1200, 100}, "").GetGameObject())
        .SetAnchoredPosition({0, 140});
    MakeButton("EditButton", shown, {400, 110}, {0, 10}, "AccountButton", "Edit");
    GameObject& verification = MakeBox("Verification", shown, {1200, 220}, {0, -220}, "AccountCard");
    MakeLabel("Text", verification, {1100, 90}, "Please verify your e-mail address");
    MakeButton("VerifyButton", verification, {440, 100}, {0, -60}, "AccountButton", "Verify e-mail");
    GameObject& edit = MakeRect("Edit", account, {1600, 760}, {0, 0});
    MakeInputField("EmailInput", edit, {0, 260}, Field, "E-mail");
    MakeInputField("FamilyNameInput", edit, {0, 120}, Field, "Your name");
    MakeButton("SaveButton", edit, {360, 110}, {-200, -20}, "AccountButton", "Save");
    MakeButton("CancelButton", edit, {360, 110}, {200, -20}, "AccountButton", "Cancel");
    MakeButton("PasswordButton", edit, {360, 110}, {-200, -180}, "AccountButton", "Change password");
    MakeButton("LogoutButton", edit, {360, 110}, {200, -180}, "AccountButton", "Log out");

    GameObject& cubs = MakePage("Cubs", pages);
    // The card for an empty list and the list itself are both centred on the page, so they are
    // alternatives and not meant to be seen together.
    GameObject& placeholder = MakeBox("Placeholder", cubs, {1000, 400}, {0, 0}, "AccountCard");
    MakeLabel("Text", placeholder, {900, 120}, "No cubs yet");
    MakeButton("CreateButton", placeholder, {500, 110}, {0, -100}, "AccountButton", "Create a cub");
    GameObject& list = MakeBox("CubScroll", cubs, {600, 640}, {0, 0});
    // Alpha 0 makes the box invisible without removing its image, so the list still has a graphic
    // over its whole 600 by 640 area, not just where cards are.
    list.GetComponent<platform::ui::Image>()->SetColor(platform::scene::Color{0, 0, 0, 0});
    MakeRect("Content", list, {600, 640}, {0, 0});
    auto& scroll = list.AddComponent<platform::ui::SnapScrollList>();

    MakeStatusStrip(view, {1200, 100}, {0, -480});
    // Made after the rest of the view, so the modals cover the tabs, the pages and the view's own
    // status strip.
    MakeAccountViewOrigModals(view);
    auto& screen = view.AddComponent<Account::AccountViewOrig>();
    // These fields are set once the component is already attached, so code that runs during the
    // attaching cannot rely on them. The card prefab wraps a builder function; no card is made
    // here.
    screen.BackButton = back.GetComponent<platform::ui::Button>();
    screen.CubScroll = &scroll;
    screen.CubPrefab = platform::scene::Prefab("CubScrollCard", BuildCubScrollCard);
}

void BuildOlderAccountScene(std::string_view initialView) {
    GameObject& views = MakeDeveloperScene(std::string(initialView), UISceneSoundNames);
    // The canvas is taken as the parent of `views`, without a null check, so MakeDeveloperScene
    // must return an object that has a parent.
    GameObject& canvas = views.GetTransform().Parent()->GetGameObject();
    MakeOlderAccountScreens(views, canvas);
    MakeCubCreatorViews(views);
    MakeCubSelectorViews(views);
}

}  // namespace

// The modal must be made before the gate is moved: a modal added later would become the last
// sibling and cover the gate again. On a canvas without a "GuardModal" the move is skipped.
void MakeOlderAccountScreens(GameObject& views, GameObject& canvas) {
    MakeIntroView(views);
    MakeAuthModalTestView(views);
    MakeAccountViewOrig(views);
    MakeAuthModal(canvas);
    // The terms link of the modal opens the gate, which must draw over the modal and take the taps.
    if (platform::scene::Transform* gate = canvas.GetTransform().Find("GuardModal")) gate->SetAsLastSibling();
}

void RegisterOlderAccountScenes() {
    // The lambda keeps only a view of the initial name, which stays valid because the table's
    // names are string literals. Loading "IntroScene", for example, builds every screen and starts
    // with "IntroView".
    for (const OlderAccountScene& row : OlderAccountScenes)
        platform::scene::SceneManager::RegisterScene(
            std::string(row.Name), [initialView = row.InitialView](platform::scene::Scene&) {
                BuildOlderAccountScene(initialView);
            });
}

}  // namespace Ostrevan::Scenes
