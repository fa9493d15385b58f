// The older intro-video sign-in screen in its developer scene, on the embedded backend: the video with its
// late skip button, the forms sliding in beside it, the sign-up through the tree and welcome steps, the
// login, the forms' checks, and the terms page behind the landscape parental gate.

#include <gmock/gmock.h>

#include "account/auth_container.h"
#include "account/testing/older_screens_fixture.h"
#include "platform/media/video_player.h"
#include "platform/tween/easing.h"
#include "platform/ui/rect_transform.h"
#include "shell/audio_manager.h"
#include "shell/panel.h"

namespace Ostrevan::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr const char* View = "Canvas/ViewManager/IntroView";
constexpr const char* Forms = "Canvas/ViewManager/IntroView/AuthContainer";
const std::vector<std::string> PanelNames = {"Login", "Signup", "Google"};

// Adds this screen's paths and readings to OlderScreens. Busy, FormsX and Volume dereference live
// objects, so a test must start the scene, through StartIn or StartAtForms, before using them.
class IntroSignIn : public OlderScreens {
protected:
    static std::string Path(const std::string& path) { return fmt::format("{}/{}", Forms, path); }
    static std::vector<std::string> ShownPanels() { return ShownOf(Path("Panels"), PanelNames); }
    static std::string StatusText() { return StatusAt(Path("Status")); }
    static bool Busy() { return Account::AuthContainer::Instance()->IsBusy(); }
    static float FormsX() { return platform::ui::RectTransform::Of(Object(Forms)).AnchoredPosition().x; }
    static float Volume(const std::string& sound) { return AudioManager::Instance()->GetVolume(sound); }
    static std::string Skip() { return std::string(View) + "/VideoContainer/SkipButton"; }

    /// The scene's start, the skip button once it shows, and the forms slid in.
    void StartAtForms() {
        StartIn("IntroScene");
        // Late enough for the skip button: the first test finds it hidden at 8'300 ms and shown
        // 300 ms later.
        RunMs(8'600);
        Tap(Skip(), 1'200);
        // A failed ASSERT ends only this helper; the calling test carries on.
        ASSERT_THAT(ShownPanels(), ElementsAre("Signup"));
    }
    /// Fills and sends a form, then frames until it has its answer.
    void Send(const std::string& panel, const std::string& button, const std::string& email,
              const std::string& password) {
        TypeInto(Path("Panels/" + panel + "/Fields/EmailInput"), email);
        TypeInto(Path("Panels/" + panel + "/Fields/PasswordInput"), password);
        driver.Click(Path("Panels/" + panel + "/Button/" + button));
        // Lets the click take effect before Busy is polled. Without this frame the form could
        // still read as idle and the wait below would end at once.
        RunFrames(1);
        // Until the form is usable again, or the sign-in has moved on (the tree step, another view).
        ASSERT_TRUE(RunUntil(
            [] {
                return !Busy() || Shown(std::string(View) + "/TreeContainer") ||
                       ShownViews() != std::vector<std::string>{"IntroView"};
            },
            20'000));
    }
};

TEST_F(IntroSignIn, TheVideoPlaysSilentMusicTheSkipShowsLateAndTheFormsSlideInEaseInOut) {
    StartIn("IntroScene");
    EXPECT_THAT(ShownViews(), ElementsAre("IntroView"));
    EXPECT_EQ(Volume("MusicIntro"), 0);
    EXPECT_EQ(Volume("MusicUI"), 0);
    // Read before the skip, because the expected positions of the slide are worked out from it.
    const float start = FormsX();
    EXPECT_EQ(start, 960 + Account::AuthContainer::OffScreenMargin);
    RunMs(8'300);
    EXPECT_FALSE(Shown(Skip()));
    RunMs(300);
    ASSERT_TRUE(Shown(Skip()));

    driver.Click(Skip());
    // Taken right after the click, with no frames run between, so the samples below are timed from
    // the start of the slide.
    const std::int64_t tapped = NowMs();
    std::vector<float> xs;
    for (int ms : {250, 500}) At(tapped + ms, [&] { xs.push_back(FormsX()); });
    RunMs(1'100);
    using platform::tween::Ease;
    // The slide lasts 1'000 ms, so 250 ms is progress 0.25. InOutCubic gives 4 * 0.25^3 = 0.0625
    // there, leaving 0.9375 of the starting offset; at 500 ms exactly half is left. The tolerance
    // of 2 allows for the frame on which a sample falls.
    EXPECT_THAT(xs, ElementsAre(::testing::FloatNear(
                                    start * (1 - platform::tween::Evaluate(Ease::InOutCubic, 0.25f)), 2),
                                ::testing::FloatNear(start / 2, 2)));
    EXPECT_EQ(FormsX(), 0);
    auto& player = *Object(std::string(View) + "/VideoContainer/Video/VideoPlayer")
                        .GetComponent<platform::media::VideoPlayer>();
    // The video's own track is silent while "MusicIntro" has risen from the 0 checked at the
    // start.
    EXPECT_EQ(player.GetDirectAudioVolume(0), 0);
    EXPECT_FLOAT_EQ(Volume("MusicIntro"), Account::AuthContainer::MusicIntroVolume);
    EXPECT_THAT(ShownPanels(), ElementsAre("Signup"));
    // A second skip slides nothing again.
    Tap(Skip());
    EXPECT_EQ(FormsX(), 0);
    // A single event after two skips shows that the sign-up panel was not announced twice.
    EXPECT_THAT(EventNames("Signup_Viewed"), ElementsAre("Signup_Viewed"));
}

TEST_F(IntroSignIn, TheFirstEndOfTheVideoSlidesTheFormsIn) {
    StartIn("IntroScene");
    const std::int64_t opened = NowMs();
    // No skip here. 900 frames at 30 per second make 30'000 ms, so the limit of 40'000 leaves room
    // for a late end without hiding it from the check below.
    ASSERT_TRUE(RunUntil([] { return Account::AuthContainer::Instance()->IsVisible(); }, 40'000));
    // The clip is 900 frames at 30 per second.
    EXPECT_NEAR(NowMs() - opened, 30'000, 200);
    // IsVisible turns true near the start of the slide, as the 200 ms margin above shows, so the
    // slide still needs its 1'000 ms.
    RunMs(1'100);
    EXPECT_THAT(ShownPanels(), ElementsAre("Signup"));
}

TEST_F(IntroSignIn, ASignUpLeadsThroughTheTreeAndTheWelcomeToTheCubCreator) {
    StartAtForms();
    // Typed with outer spaces and capitals on purpose: the account must be found under the
    // normalised address.
    Send("Signup", "Signup", " Parent@OSTREVAN.example ", "hunter22");
    ASSERT_TRUE(AccountExists(Staff("parent")));
    EXPECT_TRUE(Shown(std::string(View) + "/TreeContainer"));
    RunMs(600);
    EXPECT_EQ(Played("ProtectATree"), 1u);
    EXPECT_EQ(Alpha(std::string(View) + "/TreeContainer"), 1);

    driver.Click(std::string(View) + "/TreeContainer/Content/Button/EmailSignup");
    // The welcome is timed from this click, not from when its container is first seen.
    const std::int64_t welcomed = NowMs();
    RunMs(600);
    EXPECT_TRUE(Shown(std::string(View) + "/WelcomeContainer"));
    EXPECT_EQ(Played("Celebration"), 1u);
    EXPECT_EQ(Played("Welcome"), 1u);
    // 600 + 7'300 ms puts this 7'900 ms after the click, just before the welcome ends, so the
    // intro must still be showing. The wait that follows catches the change, and the lower bound
    // of 8'000 proves it did not come early.
    RunMs(7'300);
    EXPECT_THAT(ShownViews(), ElementsAre("IntroView"));
    ASSERT_TRUE(RunUntil([] { return ShownViews() == std::vector<std::string>{"CubCreatorView"}; }, 2'000));
    EXPECT_GE(NowMs() - welcomed, 8'000);
    EXPECT_THAT(EventNames("Signup_"), ElementsAre("Signup_Viewed", "Signup_Success"));
    EXPECT_THAT(EventNames("ReceiveEmail_"), ElementsAre("ReceiveEmail_Accepted"));
    // Leaving the view gives the game its music back.
    EXPECT_FLOAT_EQ(Volume("MusicUI"), 0.3f);
    EXPECT_TRUE(LogHolds("SetSendGridContact(1)"));
}

TEST_F(IntroSignIn, AWrongPasswordShowsTheServicesMessageAndTheRightOneOpensTheCreator) {
    // The account has to exist, so that the password is the only thing wrong in the first attempt.
    MakeAccount(Staff("parent"));
    StartAtForms();
    Tap(Path("Panels/Signup/LoginLink"));
    EXPECT_THAT(ShownPanels(), ElementsAre("Login"));
    Send("Login", "Login", Staff("parent"), "wrong-pass");
    EXPECT_EQ(StatusText(), "Incorrect password!");
    RunMs(400);
    // The panels are fully opaque again 400 ms after the refusal, ready for the second attempt.
    EXPECT_EQ(Alpha(Path("Panels")), 1);
    // Uses the same form without restarting the scene, which shows that a failed login leaves it
    // usable.
    Send("Login", "Login", Staff("parent"), Password);
    // Send may return as soon as the form is idle, which can be before the view changes, so the
    // change is awaited separately.
    ASSERT_TRUE(RunUntil([] { return ShownViews() == std::vector<std::string>{"CubCreatorView"}; }, 5'000));
    EXPECT_THAT(EventNames("Login_"), ElementsAre("Login_Viewed", "Login_Failure", "Login_Success"));
}

TEST_F(IntroSignIn, TheSignUpChecksRefuseInOrderAndNothingReachesTheBackend) {
    StartAtForms();
    // The first address is well formed but has the wrong domain, the second has no "@", and the
    // empty one gets its own message. The password is long enough in all three, so only the e-mail
    // can be the cause.
    const std::pair<const char*, const char*> cases[] = {
        {"parent@elsewhere.example", "Your email looks a little wrong..."},
        {"parent.ostrevan.example", "Your email looks a little wrong..."},
        {"", "Don't forget to enter your email!"},
    };
    for (const auto& [email, message] : cases) {
        Send("Signup", "Signup", email, "hunter22");
        EXPECT_EQ(StatusText(), message) << email;
        EXPECT_FALSE(Field(Path("Panels/Signup/Fields/EmailInput")).IsValid());
    }
    // Now the e-mail is good and the password has five characters, one short of the minimum.
    Send("Signup", "Signup", Staff("parent"), "12345");
    EXPECT_EQ(StatusText(), "Password must be at least 6 characters!");
    EXPECT_FALSE(AccountExists("parent@elsewhere.example"));
    // This address passed the e-mail check, so only the password check kept its account from being
    // made.
    EXPECT_FALSE(AccountExists(Staff("parent")));
}

TEST_F(IntroSignIn, TheGooglePanelsResetChecksItsEmailThenReturnsToTheLoginPanel) {
    MakeAccount(Staff("parent"));
    StartAtForms();
    // No step of the screen shows the Google panel; a scene can, as this test does.
    Object(Path("Panels/Signup")).SetActive(false);
    Object(Path("Panels/Google")).GetComponent<Panel>()->Show();
    TypeInto(Path("Panels/Google/Fields/EmailInput"), "parent@elsewhere.example");
    // Waits longer than the 1'400 ms in which the accepted reset below moves on from its message,
    // so still finding the Google panel shows that a refusal does not lead to the login.
    Tap(Path("Panels/Google/Button/Reset"), 1'500);
    EXPECT_EQ(StatusText(), "Your email looks a little wrong...");
    EXPECT_THAT(ShownPanels(), ElementsAre("Google"));
    EXPECT_FALSE(Busy());
    EXPECT_THAT(CloudServer().Mail().Messages(), IsEmpty());

    TypeInto(Path("Panels/Google/Fields/EmailInput"), Staff("parent"));
    // Clicked without a fixed wait, so that the poll catches the message as it appears, while the
    // Google panel is still up. The move to the login panel comes within the 1'400 ms after that.
    driver.Click(Path("Panels/Google/Button/Reset"));
    ASSERT_TRUE(RunUntil([] { return StatusText() == "We've sent you a password reset email!"; }, 10'000));
    EXPECT_THAT(ShownPanels(), ElementsAre("Google"));
    RunMs(1'400);
    EXPECT_TRUE(Shown(Path("Panels/Login")));
    EXPECT_EQ(Alpha(Path("Panels/Login")), 1);
    // The count covers both attempts: the refused address sent nothing and the accepted one sent a
    // single mail.
    EXPECT_EQ(CloudServer().Mail().Messages().size(), 1u);
}

TEST_F(IntroSignIn, TheTermsPageOpensOnlyBehindAPassedLandscapeGate) {
    StartAtForms();
    Tap(Path("TermsText/TermsLink"), 600);
    ASSERT_TRUE(Object("Canvas/GuardModal").ActiveSelf());
    // Closing the gate without an answer must open no page.
    Tap("Canvas/GuardModal/CloseButton");
    EXPECT_THAT(OpenedUrls(), IsEmpty());
    // The link has to work again after a cancelled gate; this time a year is typed to pass it.
    Tap(Path("TermsText/TermsLink"), 600);
    TypeYear("Canvas/GuardModal/Container/Keypad", "1980");
    RunMs(600);
    // ElementsAre wants exactly one address, so this also proves that the cancelled attempt did
    // not open the page late.
    EXPECT_THAT(OpenedUrls(), ElementsAre(std::string(LegalSite) + "/legal/terms-and-conditions/"));
    EXPECT_FALSE(Busy());
}

}  // namespace
}  // namespace Ostrevan::testing
