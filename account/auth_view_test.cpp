// The sign-in and onboarding screen as "UIScene" holds it, on the embedded backend: a first run reaches it
// from the intro video; the home and school sign-ups, the login outcomes, the reset through the mailed
// link and the legal pages behind the gate are played by pressing and typing through the input layer, and
// checked by what the grown-up sees (panels, status line, fields) and what the backend holds. The cub
// creator and selector are not part of this scene yet: probes stand in for them.

#include <gmock/gmock.h>

#include "account/auth_view.h"
#include "avatar/cub_creator_view.h"
#include "backend/cub_data.h"
#include "backend/reward_data.h"
#include "platform/device/device.h"
#include "platform/media/audio_log.h"
#include "platform/tween/easing.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_test_driver.h"
#include "scenes/scenes.h"
#include "scenes/ui_scene.h"
#include "shell/ov_input_field.h"
#include "shell/testing/shell_fixture.h"
#include "shell/ui_color.h"
#include "state/catalogues/colors.h"
#include "state/cub_store.h"

namespace Ostrevan::testing {
namespace {

using platform::scene::GameObject;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::UnorderedElementsAre;

// View is needed on its own for the status line, which lies beside "Panels" and not below it.
constexpr const char* View = "PortraitCanvas/AuthView";
constexpr const char* Panels = "PortraitCanvas/AuthView/Panels";

// Tests prepare what the first run should find (device files, accounts), call StartAtSignIn, then
// play the screen through the driver. Time moves only as the helpers run frames, so each wait is a
// stated number of milliseconds or a condition with a limit. An ASSERT inside a helper ends that
// helper, not the test that called it.
class SignInScreen : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // Cubs and rewards in the cloud once signed in, as the app sets up.
        CubData::UseCloud();
        RewardData::UseCloud();
        Scenes::LoadBuiltinAssets();
    }

    /// A first run of "UIScene" (with probes for the cub screens) to the sign-in screen, through the intro
    /// video's skip button.
    void StartAtSignIn() {
        // The builder has to be registered before the load below, which finds it by the scene's
        // name. It builds the real scene first and then adds a probe for each cub view that is
        // still absent, so a view the scene already holds is used as it is.
        platform::scene::SceneManager::RegisterScene(Scenes::UISceneName, [this](
                                                                              platform::scene::Scene& scene) {
            Scenes::BuildUIScene(scene);
            for (GameObject* root : scene.GetRootGameObjects())
                if (root->Name() == "Canvas")
                    // Probes only for the cub screens the scene does not hold yet.
                    for (const char* name : {"CubCreatorView", "CubSelectorView"})
                        if (!root->GetTransform().Find(std::string("ViewManager/") + name))
                            MakeProbeView(name, root->GetTransform().Find("ViewManager")->GetGameObject());
        });
        auto load = platform::scene::SceneManager::LoadSceneAsync(Scenes::UISceneName);
        ASSERT_TRUE(RunUntil([&] { return load.IsCompleted(); }));
        ASSERT_TRUE(
            RunUntil([] { return ShownViews() == std::vector<std::string>{"IntroVideoView"}; }, 20'000));
        RunMs(IntroVideoView_SkipMs);
        driver.Click("Canvas/ViewManager/IntroVideoView/SkipButton");
        // The order of the conditions matters: Busy dereferences the instance, so Instance is
        // asked first. Waiting for the flag as well means the tests start on a view that takes
        // taps.
        ASSERT_TRUE(
            RunUntil([] { return PortraitCanvas::IsOpen() && AuthView::Instance() && !Busy(); }, 5'000));
        RunMs(500);
    }
    static constexpr int IntroVideoView_SkipMs = 8'600;

    // Needs a living AuthView: the pointer is not checked, so this can be called only after
    // StartAtSignIn has found the instance.
    static bool Busy() { return AuthView::Instance()->IsBusy(); }
    static std::string Path(const std::string& path) { return fmt::format("{}/{}", Panels, path); }
    static OV_InputField& Field(const std::string& path) {
        return *Object(Path(path)).GetComponent<OV_InputField>();
    }
    /// The panels shown, in drawing order.
    static std::vector<std::string> ShownPanels() {
        std::vector<std::string> names;
        auto& panels = Object(Panels).GetTransform();
        // ShowPanel moves the new panel to the end, so in the middle of a switch this lists the
        // old panel first and the new one last; after the switch it lists one.
        for (std::size_t i = 0; i < panels.ChildCount(); ++i)
            if (panels.GetChild(i).GetGameObject().ActiveSelf())
                names.push_back(panels.GetChild(i).GetGameObject().Name());
        return names;
    }
    static float PanelAlpha(const std::string& panel) {
        return Object(Path(panel)).GetComponent<platform::ui::CanvasGroup>()->Alpha();
    }
    /// The status line as shown: empty while hidden.
    static std::string StatusText() {
        GameObject& line = Object(fmt::format("{}/Status", View));
        // The active state is asked first, so that text left in a hidden line doesn't count as
        // shown.
        if (!line.ActiveSelf()) return "";
        return line.GetTransform()
            .Find("Text80-Heavy")
            ->GetGameObject()
            .GetComponent<platform::ui::Text>()
            ->GetText();
    }
    // Reads the drawn text, where Field(...).Text() gives the stored one. They differ in a
    // password field, which draws asterisks.
    static std::string ShownText(const std::string& field) {
        return Object(Path(field + "/Text Area/Text")).GetComponent<platform::ui::Text>()->GetText();
    }

    /// Taps a button of a panel and lets the panel switch end.
    void Tap(const std::string& path, int settleMs = 400) {
        // The default wait of 400 ms outlasts the 0.3 s fade. Grid taps pass 500, because their
        // 100 ms pause and the fade already add up to 400.
        driver.Click(Path(path));
        RunMs(settleMs);
    }
    // The click gives the field the focus. Nothing is emptied first, so a field that already holds
    // text has to go through Erase before a new value is typed.
    void TypeInto(const std::string& field, const std::string& text) {
        driver.Click(Path(field));
        driver.Type(text);
    }
    /// Empties a field through the keyboard, as a grown-up would.
    void Erase(const std::string& field) {
        driver.Click(Path(field));
        // The size is in bytes, so text with multi-byte characters gets more backspaces than it
        // has characters; the surplus falls on an empty field.
        driver.Backspace(static_cast<int>(Field(field).Text().size()));
    }
    /// Intro to the sign-up panel by the home road, with these answers.
    void HomeRoadToSignup(const std::string& year, const std::string& month, const std::string& name) {
        // Each step relies on the one before having ended: a tap sent during a switch would be
        // ignored, and the rest of the road would then press buttons of the wrong panel.
        Tap("Intro/GetStartedButton");
        Tap("Mode/HomeButton");
        Tap("Year/Grid/" + year, 500);
        Tap("Month/Grid/" + month, 500);
        TypeInto("Name/NameInput", name);
        Tap("Name/StartButton");
    }
    /// Fills and sends the sign-up form, then frames until the form has its answer.
    void SignUp(const std::string& email, const std::string& password) {
        TypeInto("Signup/Fields/EmailInput", email);
        TypeInto("Signup/Fields/PasswordInput", password);
        driver.Click(Path("Signup/SignupButton"));
        // The click sets the flag, so its release marks the end of the attempt: after a success
        // that is when the Tree panel has faded in, after a failure when the form can be used
        // again.
        ASSERT_TRUE(RunUntil([] { return !Busy(); }, 20'000));
        RunMs(400);
    }
    // Erases the e-mail but not the password, so after a failed login the caller empties the
    // password field first, or the new one would be added to the old.
    void LogIn(const std::string& email, const std::string& password) {
        Erase("Login/Fields/EmailInput");
        TypeInto("Login/Fields/EmailInput", email);
        TypeInto("Login/Fields/PasswordInput", password);
        driver.Click(Path("Login/LoginButton"));
        // A failed login releases the flag and a good one closes the canvas, so either ends the
        // wait. The result isn't asserted: the caller's own checks show which outcome came.
        RunUntil([] { return !Busy() || !PortraitCanvas::IsOpen(); }, 20'000);
        RunMs(400);
    }
    /// An account made on another device, which then leaves.
    void MakeAccount(const std::string& email, const std::string& password) {
        const auto other = MakeDevice("other-device");
        const auto created = other->Auth().CreateUserWithEmailAndPassword(email, password);
        ASSERT_TRUE(Await(created));
        ASSERT_TRUE(created.IsCompletedSuccessfully()) << platform::core::FullText(created.Exception());
    }
    std::vector<std::string> EventNames(const std::string& prefix) {
        std::vector<std::string> names;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test: "Login_" takes "Login_Viewed" and "Login_Failure". The names keep the order of
        // Events().
        for (const auto& event : Events())
            if (event.Name.rfind(prefix, 0) == 0) names.push_back(event.Name);
        return names;
    }
    /// The game's user id of the account (its "ccUserId" claim), or "".
    std::string UserIdOf(const std::string& email) {
        // An unknown account and an account without the claim both give the empty string, which
        // UserOf and ServerCubsOf take as "no user".
        const auto account = CloudServer().Accounts().FindByEmail(email);
        const platform::cloud::Value* id = account ? account->Claims.Find("ccUserId") : nullptr;
        return id ? id->AsString() : "";
    }
    std::optional<platform::cloud::Map> UserOf(const std::string& email) {
        const std::string id = UserIdOf(email);
        // Without this check an empty id would read the bare path "users/".
        if (id.empty()) return std::nullopt;
        return OnServer("users/" + id);
    }
    /// The cub documents of the account on the server, by name.
    std::vector<std::string> ServerCubsOf(const std::string& email) {
        std::vector<std::string> names;
        const std::string id = UserIdOf(email);
        if (id.empty()) return names;
        platform::cloud::QuerySpec all;
        all.CollectionPath = "cubs";
        // The query takes the whole collection, and the owner is compared here. An entry reads as
        // name, space and birth month, such as "Red Fox 2018-03"; a matching cub must have both
        // fields, as they are read unchecked.
        for (const auto& [path, data] : CloudServer().Documents().AdminQuery(all))
            if (const auto* owner = data.Find("createdBy"); owner && owner->AsString() == id)
                names.push_back(data.Find("name")->AsString() + " " + data.Find("born")->AsString());
        return names;
    }
    platform::ui::UiDriver driver;

    /// No line of the engine log or the exception report holds the text.
    bool NowhereInTheLog(const std::string& text) const { return !AnyLogContains(text); }
};

// ---- opening and the panels ----

TEST_F(SignInScreen, AFirstRunReachesTheIntroPanelAloneWithItsMusic) {
    // Nothing is tapped after the start, so this is the state OnViewOpen leaves: the intro panel
    // at full alpha without a fade, and the others hidden.
    StartAtSignIn();
    EXPECT_THAT(ShownPanels(), ElementsAre("Intro"));
    EXPECT_EQ(PanelAlpha("Intro"), 1);
    EXPECT_EQ(StatusText(), "");
    EXPECT_EQ(platform::media::AudioLog::Current().CountOf("MusicIntro"), 1u);
    EXPECT_THAT(ScreensOpened(), Contains("AuthView from UIScene"));
}

TEST_F(SignInScreen, APanelFadesInOverTheOldOneEaseInAndTapsDuringTheSwitchAreIgnored) {
    StartAtSignIn();
    const std::int64_t at = NowMs();
    driver.Click(Path("Intro/GetStartedButton"));
    // Taken after the click, so that time spent in the click doesn't shift the sample. 150 ms is
    // half of the 0.3 s fade, and cubic ease-in gives 0.5 * 0.5 * 0.5 = 0.125 there; a linear fade
    // would give 0.500.
    const std::int64_t tapped = NowMs();
    std::vector<std::string> samples;
    // The sample is booked before the frames run. Both panels are expected in it, because the old
    // one is hidden only when the fade ends.
    At(tapped + 150, [&] {
        samples.push_back(fmt::format("{:.3f}", PanelAlpha("Mode")));
        samples.push_back(::testing::PrintToString(ShownPanels()));
    });
    RunMs(150);
    // A second tap in the middle of the switch does nothing.
    driver.Click(Path("Mode/SchoolButton"));
    // Long enough for the first switch to end and for a second one to show itself: had the School
    // tap counted, Signup would be the panel left instead of Mode.
    RunMs(400);
    EXPECT_THAT(
        samples,
        ElementsAre(fmt::format("{:.3f}", platform::tween::Evaluate(platform::tween::Ease::InCubic, 0.5f)),
                    "{ \"Intro\", \"Mode\" }"));
    EXPECT_THAT(ShownPanels(), ElementsAre("Mode"));
    EXPECT_EQ(PanelAlpha("Mode"), 1);
    EXPECT_GT(NowMs(), at);
}

TEST_F(SignInScreen, BackLeadsByTheRoadTakenAndTheChosenYearIsTheOnlyYellowOne) {
    StartAtSignIn();
    Tap("Intro/GetStartedButton");
    Tap("Mode/HomeButton");
    Tap("Year/Grid/2016", 500);
    EXPECT_THAT(ShownPanels(), ElementsAre("Month"));
    // Going back and choosing again is what tests the repainting: 2016 was yellow, and choosing
    // 2019 has to turn it white.
    Tap("Month/BackButton");
    Tap("Year/Grid/2019", 500);
    auto colour = [](const std::string& year) {
        return Object(Path("Year/Grid/" + year)).GetComponent<platform::ui::Image>()->GetColor();
    };
    EXPECT_EQ(colour("2019"), Drawn(Colors::Yellow));
    EXPECT_EQ(colour("2016"), Drawn(Colors::White));
    Tap("Month/Grid/4", 500);
    TypeInto("Name/NameInput", "Ada");
    Tap("Name/StartButton");
    EXPECT_THAT(ShownPanels(), ElementsAre("Signup"));
    Tap("Signup/BackButton");
    EXPECT_THAT(ShownPanels(), ElementsAre("Name"));
    // Walks Name, Month, Year and Mode in turn, so that the school road starts from the same view
    // that has just been through the home road.
    for (const char* back : {"Name/BackButton", "Month/BackButton", "Year/BackButton"}) Tap(back);
    Tap("Mode/SchoolButton");
    EXPECT_THAT(ShownPanels(), ElementsAre("Signup"));
    // Shows that the checkbox is set anew on each showing: the same panel was prepared for Home a
    // moment ago, with the box off.
    EXPECT_TRUE(Object(Path("Signup/Fields/TeacherCheckbox")).GetComponent<platform::ui::Toggle>()->IsOn());
    Tap("Signup/BackButton");
    EXPECT_THAT(ShownPanels(), ElementsAre("Mode"));
    Tap("Mode/BackButton");
    EXPECT_THAT(ShownPanels(), ElementsAre("Intro"));
    // Signup was shown twice, by the home road and by the school road, yet the event is expected
    // once.
    EXPECT_THAT(EventNames("Signup_Viewed"), ElementsAre("Signup_Viewed"));
}

TEST_F(SignInScreen, ANameOfSpacesIsRefusedAndAMixedCaseNameIsTitleCased) {
    StartAtSignIn();
    Tap("Intro/GetStartedButton");
    Tap("Mode/HomeButton");
    Tap("Year/Grid/2018", 500);
    Tap("Month/Grid/3", 500);
    // Trimming leaves nothing, and the empty result is written back to the field. The second name
    // can therefore be typed below without an Erase.
    TypeInto("Name/NameInput", "   ");
    Tap("Name/StartButton");
    EXPECT_THAT(ShownPanels(), ElementsAre("Name"));
    EXPECT_EQ(StatusText(), "Don't forget to enter a name!");
    EXPECT_FALSE(Field("Name/NameInput").IsValid());
    TypeInto("Name/NameInput", " rED fOX ");
    // Typing clears the status line.
    EXPECT_EQ(StatusText(), "");
    Tap("Name/StartButton");
    // The field itself shows the cleaned name: outer spaces gone, each word with one capital.
    EXPECT_EQ(Field("Name/NameInput").Text(), "Red Fox");
    EXPECT_THAT(ShownPanels(), ElementsAre("Signup"));
}

// ---- sign-up ----

TEST_F(SignInScreen, AHomeSignUpCreatesTheChildsCubTakesTheDeviceCubsAlongAndEndsOnTheWelcomeView) {
    // Written before the start, so that the first run finds a cub on the device which the sign-up
    // can take along.
    WriteDeviceFile({"Ada"});
    StartAtSignIn();
    HomeRoadToSignup("2018", "3", " rED fOX ");
    const std::string email = Staff("parent");
    // Typed with spaces and capitals, while the account is looked up under the plain address.
    // Finding it shows that the e-mail was normalised before it reached the service.
    SignUp("  Parent@OSTREVAN.example ", "hunter22");
    EXPECT_THAT(ShownPanels(), ElementsAre("Tree"));
    EXPECT_EQ(platform::media::AudioLog::Current().CountOf("ProtectATree"), 1u);
    const auto user = UserOf(email);
    // The lines below dereference the user, so a missing account has to end the test here.
    ASSERT_TRUE(user.has_value()) << "no account for " << email;
    EXPECT_EQ(user->Find("accountMode")->AsString(), "Home");
    EXPECT_FALSE(user->Find("isTeacher")->AsBool());
    // Year 2018 and month 3 come out as "2018-03", the month padded to two digits. The test
    // doesn't fix a birth month for Ada, so only her name is compared.
    EXPECT_THAT(ServerCubsOf(email), UnorderedElementsAre("Red Fox 2018-03", ::testing::StartsWith("Ada ")));
    // The password went to the account service only.
    EXPECT_EQ(Field("Signup/Fields/PasswordInput").Text(), "");
    EXPECT_TRUE(NowhereInTheLog("hunter22"));

    Tap("Tree/ReceiveEmailsButton", 1'500);
    EXPECT_FALSE(PortraitCanvas::IsOpen());
    EXPECT_THAT(ShownViews(), ElementsAre("WelcomeView"));
    // The welcome view moves on by itself. This account has cubs, so the selector follows; the
    // school account below has none and gets the creator.
    ASSERT_TRUE(RunUntil([] { return ShownViews() == std::vector<std::string>{"CubSelectorView"}; }, 10'000));
    EXPECT_TRUE(UserOf(email)->Find("hasSendgrid") != nullptr);
    EXPECT_THAT(EventNames("Signup_"), ElementsAre("Signup_Viewed", "Signup_Success"));
    EXPECT_THAT(EventNames("ReceiveEmail_"), ElementsAre("ReceiveEmail_Accepted"));
}

TEST_F(SignInScreen, ASchoolSignUpAsTeacherCreatesNoCubAndSkipsTheNewsToTheCubCreator) {
    StartAtSignIn();
    Tap("Intro/GetStartedButton");
    Tap("Mode/SchoolButton");
    SignUp(Staff("teacher"), "chalk-dust");
    EXPECT_THAT(ShownPanels(), ElementsAre("Tree"));
    // The tree panel's endless scale animations started with its showing, 0.3 s before its fade ended
    // and 0.4 s before the form's answer was taken: linear, 30 s and 2 s each way.
    const std::int64_t shownAt = NowMs() - 700;
    std::vector<float> scales;
    // After 1 s the trees have gone 1/30 of the way from 1 to 1.2, about 1.0067, and the icon half
    // of the way from 1.4 to 1.25, which is 1.325.
    At(shownAt + 1'000, [&] {
        scales.push_back(Object(Path("Tree/Trees")).GetTransform().LocalScale().x);
        scales.push_back(Object(Path("Tree/TreeIcon")).GetTransform().LocalScale().x);
    });
    // At 2.5 s the icon has turned and is 0.5 s into its 2 s way back: 1.25 + 0.15 * 0.25 =
    // 1.2875.
    At(shownAt + 2'500,
       [&] { scales.push_back(Object(Path("Tree/TreeIcon")).GetTransform().LocalScale().x); });
    // Runs from 700 ms to 3,200 ms after the showing, so both booked samples fall inside.
    RunMs(2'500);
    ASSERT_EQ(scales.size(), 3u);
    EXPECT_NEAR(scales[0], 1 + 0.2f / 30, 0.001f);
    // The icon's scale changes by 0.075 a second, so this tolerance allows for about 27 ms, a
    // frame or so of drift.
    EXPECT_NEAR(scales[1], 1.325f, 0.002f);
    // On its way back from 1.25 towards 1.4 (a repeat from the start would be at 1.3625).
    EXPECT_NEAR(scales[2], 1.2875f, 0.002f);
    const auto user = UserOf(Staff("teacher"));
    ASSERT_TRUE(user.has_value());
    EXPECT_EQ(user->Find("accountMode")->AsString(), "School");
    EXPECT_TRUE(user->Find("isTeacher")->AsBool());
    EXPECT_THAT(ServerCubsOf(Staff("teacher")), IsEmpty());
    Tap("Tree/SkipLink", 1'500);
    EXPECT_THAT(ShownViews(), ElementsAre("WelcomeView"));
    ASSERT_TRUE(RunUntil([] { return ShownViews() == std::vector<std::string>{"CubCreatorView"}; }, 10'000));
    EXPECT_THAT(EventNames("ReceiveEmail_"), ElementsAre("ReceiveEmail_Skipped"));
}

// One refused form: what is typed, the message expected, and the one field that must be marked
// invalid while the other stays valid.
struct FormCase {
    const char* Email;
    const char* Password;
    const char* Status;
    const char* InvalidField;
};

TEST_F(SignInScreen, TheSignUpChecksRefuseInOrderAndNothingReachesTheBackend) {
    StartAtSignIn();
    Tap("Intro/GetStartedButton");
    Tap("Mode/SchoolButton");
    // The rows follow the order of the checks: e-mail present, e-mail well formed, password
    // present, password long enough. The first row breaks two rules and expects the e-mail message
    // alone. The last password is eight bytes long in two characters, so its refusal shows that
    // the length isn't counted in bytes.
    const FormCase cases[] = {
        {"", "", "Don't forget to enter your email!", "EmailInput"},
        {"   ", "hunter22", "Don't forget to enter your email!", "EmailInput"},
        {"parent.ostrevan.example", "hunter22", "Your email looks a little wrong...", "EmailInput"},
        {"pa rent@ostrevan.example", "hunter22", "Your email looks a little wrong...", "EmailInput"},
        {"pa\xE2\x80\x83rent@ostrevan.example", "hunter22", "Your email looks a little wrong...",
         "EmailInput"},
        // A development backend admits the staff domain only, taken literally.
        {"parent@elsewhere.example", "hunter22", "Your email looks a little wrong...", "EmailInput"},
        {"parent@ostrevanXexample", "hunter22", "Your email looks a little wrong...", "EmailInput"},
        {"parent@ostrevan.example", "", "Don't forget to enter your password!", "PasswordInput"},
        {"parent@ostrevan.example", "12345", "Password must be at least 6 characters!", "PasswordInput"},
        // Six UTF-16 units in three characters beyond the basic plane still count as six.
        {"parent@ostrevan.example", "\xF0\x9F\x90\xBB\xF0\x9F\x90\xBB",
         "Password must be at least 6 characters!", "PasswordInput"},
    };
    for (const auto& c : cases) {
        // Both fields are emptied each round, so a row never inherits text from the one before,
        // and a row with an empty string needs no typing.
        Erase("Signup/Fields/EmailInput");
        Erase("Signup/Fields/PasswordInput");
        if (*c.Email) TypeInto("Signup/Fields/EmailInput", c.Email);
        if (*c.Password) TypeInto("Signup/Fields/PasswordInput", c.Password);
        driver.Click(Path("Signup/SignupButton"));
        // A short wait is enough, because these refusals come from the form's own checks and don't
        // wait for an answer from the backend.
        RunMs(100);
        EXPECT_EQ(StatusText(), c.Status) << c.Email << " / " << c.Password;
        const bool emailInvalid = std::string(c.InvalidField) == "EmailInput";
        EXPECT_EQ(Field("Signup/Fields/EmailInput").IsValid(), !emailInvalid) << c.Email;
        // Exactly one of the two fields is invalid in each row, so the password must be valid just
        // when the e-mail is not. From the eighth row on, this also shows that the e-mail's
        // earlier mark has been taken away.
        EXPECT_EQ(Field("Signup/Fields/PasswordInput").IsValid(), emailInvalid) << c.Email;
        EXPECT_FALSE(Busy());
    }
    EXPECT_FALSE(CloudServer().Accounts().FindByEmail(Staff("parent")).has_value());
    // No "Signup_Failure" is expected: a form refused by its own checks is not reported as a
    // failed sign-up.
    EXPECT_THAT(EventNames("Signup_"), ElementsAre("Signup_Viewed"));
}

TEST_F(SignInScreen, ASignUpOfAnExistingEmailShowsTheServicesMessageAndTheFormComesBack) {
    // Made from another device before the start, so the address is taken on the server while this
    // device knows nothing of it.
    MakeAccount(Staff("taken"), Password);
    StartAtSignIn();
    Tap("Intro/GetStartedButton");
    Tap("Mode/SchoolButton");
    SignUp(Staff("taken"), "another-pass");
    EXPECT_EQ(StatusText(), "Email address already exists!");
    EXPECT_THAT(ShownPanels(), ElementsAre("Signup"));
    // The panel has to be fully visible again after the failed attempt, not just active.
    EXPECT_EQ(PanelAlpha("Signup"), 1);
    EXPECT_TRUE(LoggedStartingWith(platform::core::LogLevel::Error, "HandleSignupClick(): "));
    // Here the service itself refused, so a failure event follows the viewing, unlike a refusal by
    // the form's checks.
    EXPECT_THAT(EventNames("Signup_"), ElementsAre("Signup_Viewed", "Signup_Failure"));
    EXPECT_TRUE(NowhereInTheLog("another-pass"));
}

// ---- login ----

TEST_F(SignInScreen, LoginOutcomesWrongPasswordUnknownEmailThrottlingThenTheCubCreator) {
    MakeAccount(Staff("parent"), Password);
    StartAtSignIn();
    Tap("Intro/HaveAccountButton");
    LogIn(Staff("nobody"), Password);
    EXPECT_EQ(StatusText(), "This account doesn't exist!");
    // The password field is masked while typed.
    Erase("Login/Fields/PasswordInput");
    TypeInto("Login/Fields/PasswordInput", "wrong-1");
    EXPECT_EQ(ShownText("Login/Fields/PasswordInput"), "*******");
    Erase("Login/Fields/PasswordInput");
    LogIn(Staff("parent"), "wrong-1");
    EXPECT_EQ(StatusText(), "Incorrect password!");
    EXPECT_EQ(PanelAlpha("Login"), 1);
    EXPECT_FALSE(Busy());
    // With "wrong-1" above, these five make six wrong passwords for the same account. The message
    // is read after the last one only, so the test doesn't fix at which try the throttling begins.
    for (int attempt = 2; attempt <= 6; ++attempt) {
        Erase("Login/Fields/PasswordInput");
        LogIn(Staff("parent"), fmt::format("wrong-{}", attempt));
    }
    EXPECT_EQ(StatusText(), "We've very busy, please try later!");
    // Seven failures in all: one for the unknown address, one for "wrong-1" and five from the
    // loop. The event list below holds the same seven after the viewing.
    EXPECT_EQ(LogStartingWith("HandleLoginClick(): ").size(), 7u);
    for (int attempt = 1; attempt <= 6; ++attempt)
        EXPECT_TRUE(NowhereInTheLog(fmt::format("wrong-{}", attempt)));
    EXPECT_THAT(EventNames("Login_"),
                ElementsAre("Login_Viewed", "Login_Failure", "Login_Failure", "Login_Failure",
                            "Login_Failure", "Login_Failure", "Login_Failure", "Login_Failure"));
}

TEST_F(SignInScreen, AGoodLoginIntoAnAccountWithoutCubsOpensTheCreatorOnItsNameStep) {
    MakeAccount(Staff("parent"), Password);
    StartAtSignIn();
    Tap("Intro/HaveAccountButton");
    // A one-character password still goes to the account service.
    LogIn("  Parent@Ostrevan.Example", "x");
    EXPECT_EQ(StatusText(), "Incorrect password!");
    // The field keeps what was typed until the login panel is shown again.
    EXPECT_EQ(Field("Login/Fields/EmailInput").Text(), "  Parent@Ostrevan.Example");
    // Only the password is typed again. The e-mail still has its spaces and capitals, so the login
    // below shows that it is normalised on the way to the service and not just in the field.
    Erase("Login/Fields/PasswordInput");
    TypeInto("Login/Fields/PasswordInput", Password);
    driver.Click(Path("Login/LoginButton"));
    ASSERT_TRUE(RunUntil([] { return ShownViews() == std::vector<std::string>{"CubCreatorView"}; }, 20'000));
    RunMs(1'000);
    EXPECT_FALSE(PortraitCanvas::IsOpen());
    // The creator opened creating (its back button shown), on its Name step.
    ASSERT_NE(CubCreatorView::Instance(), nullptr);
    // The instance was checked just above, because this line would otherwise dereference a null
    // pointer.
    EXPECT_EQ(CubCreatorView::Instance()->ActivePanel(), CubCreatorPanel::Name);
    EXPECT_TRUE(
        platform::ui::UiDriver::FindObject("Canvas/ViewManager/CubCreatorView/BackButton").ActiveSelf());
    EXPECT_EQ(Field("Login/Fields/PasswordInput").Text(), "");
    EXPECT_THAT(EventNames("Login_"), ElementsAre("Login_Viewed", "Login_Failure", "Login_Success"));
    EXPECT_TRUE(NowhereInTheLog(Password));

    // Opened again (as after a logout), the view starts over on the intro panel alone, usable, and the
    // login panel is viewed anew.
    ViewManager::OpenPortraitView("AuthView");
    RunMs(1'500);
    EXPECT_THAT(ShownPanels(), ElementsAre("Intro"));
    EXPECT_EQ(StatusText(), "");
    Tap("Intro/HaveAccountButton");
    EXPECT_THAT(ShownPanels(), ElementsAre("Login"));
    // The e-mail outlived the closing and the new opening, and showing the panel turned it into
    // its plain form; OnViewOpen doesn't empty it.
    EXPECT_EQ(Field("Login/Fields/EmailInput").Text(), Staff("parent"));
    // A second viewing is expected because a successful login lies between the two. Without one,
    // coming back to the panel adds no event, as the next test checks.
    EXPECT_THAT(EventNames("Login_Viewed"), ElementsAre("Login_Viewed", "Login_Viewed"));
}

TEST_F(SignInScreen, LeavingTheLoginPanelEmptiesItsPasswordAndShowingItNormalisesTheEmail) {
    StartAtSignIn();
    Tap("Intro/HaveAccountButton");
    TypeInto("Login/Fields/EmailInput", " Parent@Ostrevan.Example ");
    TypeInto("Login/Fields/PasswordInput", "half-typed");
    Tap("Login/CreateNewAccountButton");
    EXPECT_THAT(ShownPanels(), ElementsAre("Mode"));
    EXPECT_EQ(Field("Login/Fields/PasswordInput").Text(), "");
    // Back from Mode leads to Intro even though Mode was reached from Login, so the login panel
    // has to be opened again from there.
    Tap("Mode/BackButton");
    Tap("Intro/HaveAccountButton");
    // Leaving the panel kept the e-mail as typed; it is trimmed and put in lower case when the
    // panel is shown again.
    EXPECT_EQ(Field("Login/Fields/EmailInput").Text(), "parent@ostrevan.example");
    EXPECT_THAT(EventNames("Login_Viewed"), ElementsAre("Login_Viewed"));
}

// ---- password reset ----

TEST_F(SignInScreen, AResetIsSentFollowedThroughTheMailedLinkAndTheNewPasswordLogsIn) {
    MakeAccount(Staff("parent"), Password);
    StartAtSignIn();
    Tap("Intro/HaveAccountButton");
    // The reference is kept so that the link's state can be followed: enabled after a refusal or a
    // failure, disabled during sending and after a success.
    auto& forgot = *Object(Path("Login/ForgotLink")).GetComponent<platform::ui::Button>();
    Tap("Login/ForgotLink");
    EXPECT_EQ(StatusText(), "Don't forget to enter your email!");
    EXPECT_TRUE(forgot.Interactable());
    // Offline the account service fails at once: its message, and the link can be tried again.
    TypeInto("Login/Fields/EmailInput", Staff("parent"));
    App().Link().SetOnline(false);
    driver.Click(Path("Login/ForgotLink"));
    ASSERT_TRUE(RunUntil([] { return !Busy(); }, 5'000));
    EXPECT_EQ(StatusText(), "Something went wrong!");
    EXPECT_TRUE(forgot.Interactable());
    EXPECT_TRUE(LoggedStartingWith(platform::core::LogLevel::Error, "SendPasswordResetEmail(): "));
    App().Link().SetOnline(true);
    RunMs(500);

    Erase("Login/Fields/EmailInput");
    TypeInto("Login/Fields/EmailInput", " " + Staff("Parent"));
    // Clicked directly, because Tap would run 400 ms of frames and could miss the "Sending"
    // message, which is checked before any more frames run.
    driver.Click(Path("Login/ForgotLink"));
    EXPECT_EQ(StatusText(), "Sending password reset email...");
    EXPECT_FALSE(forgot.Interactable());
    ASSERT_TRUE(RunUntil([] { return !Busy(); }, 5'000));
    EXPECT_EQ(StatusText(), "We've sent you a password reset email!");
    // The link stays off after a success, so the same showing of the panel can't send a second
    // mail; PreparePanel turns it on at the next showing.
    EXPECT_FALSE(forgot.Interactable());
    const auto& messages = CloudServer().Mail().Messages();
    // Exactly one message: neither the try without an address nor the one made offline has left a
    // mail behind.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].To, Staff("parent"));
    const auto start = messages[0].Body.find("https://");
    ASSERT_NE(start, std::string::npos);
    const std::string link =
        messages[0].Body.substr(start, messages[0].Body.find_first_of(" \r\n", start) - start);
    EXPECT_EQ(CloudServer().FollowActionLink(link, std::string("brand-new-pass")),
              platform::cloud::ActionKind::ResetPassword);

    // The old password has to fail first, which shows that following the link really replaced it
    // and didn't add a second valid one.
    LogIn(Staff("parent"), Password);
    EXPECT_EQ(StatusText(), "Incorrect password!");
    Erase("Login/Fields/PasswordInput");
    TypeInto("Login/Fields/PasswordInput", "brand-new-pass");
    driver.Click(Path("Login/LoginButton"));
    ASSERT_TRUE(RunUntil([] { return ShownViews() == std::vector<std::string>{"CubCreatorView"}; }, 20'000));
}

// ---- the legal pages ----

TEST_F(SignInScreen, TheLegalPagesOpenInTheBrowserOnlyBehindAPassedGate) {
    StartAtSignIn();
    Tap("Intro/GetStartedButton");
    Tap("Mode/SchoolButton");
    // A reference, so the checks further down see addresses opened later without asking the device
    // again.
    const auto& opened = platform::device::Device::Current().Info.OpenedUrls();
    Tap("Signup/Terms/TermsLink", 1'000);
    ASSERT_TRUE(Object("PortraitCanvas/GuardModal").ActiveSelf());
    // Taps behind the gate reach nothing of the view while it is open.
    EXPECT_TRUE(Busy());
    // Closing the gate without passing it must do two things, checked below: open no address and
    // release the busy flag.
    driver.Click("PortraitCanvas/GuardModal/CloseButton");
    RunMs(400);
    EXPECT_FALSE(Object("PortraitCanvas/GuardModal").ActiveSelf());
    EXPECT_THAT(opened, IsEmpty());
    EXPECT_FALSE(Busy());

    Tap("Signup/Terms/PrivacyPolicyLink", 1'000);
    // Four keys and no confirming press are enough here to pass the gate; the second wait leaves
    // time for it to close and for the address to be opened.
    for (const char* digit : {"1", "9", "8", "0"}) {
        driver.Click(fmt::format("PortraitCanvas/GuardModal/Container/Keypad/Key{}", digit));
        RunMs(50);
    }
    RunMs(1'000);
    // Compared as the whole list, so this also shows that the cancelled terms page wasn't opened
    // late.
    EXPECT_THAT(opened, ElementsAre(std::string(LegalSite) + "/legal/privacy-policy/"));
    EXPECT_FALSE(Object("PortraitCanvas/GuardModal").ActiveSelf());
    EXPECT_FALSE(Busy());
    EXPECT_THAT(ShownPanels(), ElementsAre("Signup"));

    // Without a gate in the scene a link opens nothing and leaves the screen usable.
    platform::scene::Destroy(Object("PortraitCanvas/GuardModal"));
    RunMs(20);
    Tap("Signup/Terms/TermsLink");
    EXPECT_THAT(EngineLines(platform::core::LogLevel::Error),
                Contains("GuardModal.OpenModalPortrait() no portrait gate"));
    // The count is still the one from the privacy page, so the failed gate opened nothing.
    EXPECT_EQ(opened.size(), 1u);
    // A working switch is the proof that the flag was released: with it still set, this tap would
    // be ignored and Signup would stay.
    Tap("Signup/HaveAccountButton");
    EXPECT_THAT(ShownPanels(), ElementsAre("Login"));
}

}  // namespace
}  // namespace Ostrevan::testing
