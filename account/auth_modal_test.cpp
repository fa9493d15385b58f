// The older sign-in modal in its developer scene, on the embedded backend (a development backend: only
// staff e-mails are accepted): the intro card and the gate, the e-mail step's look-up leading to the login
// or the sign-up form, each form's checks and outcomes, the results its caller hears, and the terms page
// behind the parental gate.

#include <gmock/gmock.h>

#include "account/auth_modal.h"
#include "account/testing/older_screens_fixture.h"
#include "platform/tween/easing.h"
#include "platform/ui/button.h"
#include "platform/ui/toggle.h"
#include "shell/panel.h"

namespace Ostrevan::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr const char* Modal = "Canvas/AuthModal";
constexpr const char* Panels = "Canvas/AuthModal/Container/Panels";
const std::vector<std::string> PanelNames = {"Intro", "Guard", "Email", "Login", "Signup", "Google"};

class SignInModal : public OlderScreens {
protected:
    static std::string Path(const std::string& path) { return fmt::format("{}/{}", Panels, path); }
    static std::vector<std::string> ShownPanels() { return ShownOf(Panels, PanelNames); }
    static std::string StatusText() { return StatusAt(std::string(Modal) + "/Container/Status"); }
    static bool Busy() { return Account::AuthModal::Instance()->IsBusy(); }
    /// The modal's endings its caller heard, in order.
    std::vector<std::string> Results() {
        std::vector<std::string> results;
        for (const auto& line : LogLines())
            if (line.Message.rfind("AuthModalTestView result: ", 0) == 0)
                results.push_back(line.Message.substr(26));
        return results;
    }

    /// Opens the modal from the developer screen, on its intro card or on the gate, and lets it pop in.
    void Open(bool showIntro) {
        Tap(std::string("Canvas/ViewManager/AuthModalTestView/") +
                (showIntro ? "IntroButton" : "GuardButton"),
            500);
    }
    /// Passes the gate panel with a grown-up's year and lets the next panel fade in.
    void PassGate() {
        RunMs(900);
        TypeYear(Path("Guard/Keypad"), "1980");
        RunMs(400);
    }
    /// From a closed modal to the e-mail step.
    void ToEmailStep() {
        Open(false);
        PassGate();
        ASSERT_THAT(ShownPanels(), ElementsAre("Email"));
    }
    /// The e-mail step with `email`, until the next panel has faded in.
    void Continue(const std::string& email) {
        TypeInto(Path("Email/Fields/EmailInput"), email);
        driver.Click(Path("Email/Button/Continue"));
        ASSERT_TRUE(RunUntil([] { return !Busy(); }, 10'000));
        RunMs(100);
    }
};

TEST_F(SignInModal, ItPopsInOnTheIntroCardIgnoringTapsThenTheGateLeadsToTheEmailStep) {
    StartIn("AuthModalScene");
    driver.Click("Canvas/ViewManager/AuthModalTestView/IntroButton");
    const std::int64_t opened = NowMs();
    float scale = 0, alpha = 0;
    At(opened + 200, [&] {
        scale = Object(std::string(Modal) + "/Container").GetTransform().LocalScale().x;
        alpha = Alpha(Modal);
    });
    RunMs(200);
    EXPECT_NEAR(scale, platform::tween::Evaluate(platform::tween::Ease::OutCubic, 0.5f), 0.01f);
    EXPECT_NEAR(alpha, 1, 0.001f);
    // A tap during the opening does nothing.
    driver.Click(Path("Intro/Button"));
    RunMs(300);
    EXPECT_THAT(ShownPanels(), ElementsAre("Intro"));
    Tap(Path("Intro/Button"));
    EXPECT_THAT(ShownPanels(), ElementsAre("Guard"));
    PassGate();
    EXPECT_THAT(ShownPanels(), ElementsAre("Email"));
    EXPECT_EQ(Field(Path("Email/Fields/EmailInput")).Text(), "");
}

TEST_F(SignInModal, AnUnknownEmailLeadsToTheSignUpFormWhichClosesWithSignupAfterItsSuccess) {
    StartIn("AuthModalScene");
    ToEmailStep();
    Continue("  New@OSTREVAN.example ");
    EXPECT_THAT(ShownPanels(), ElementsAre("Signup"));
    EXPECT_EQ(Field(Path("Signup/Fields/EmailInput")).Text(), Staff("new"));
    EXPECT_FALSE(
        Object(Path("Signup/Fields/Newsletter/Checkbox")).GetComponent<platform::ui::Toggle>()->IsOn());

    TypeInto(Path("Signup/Fields/PasswordInput"), "12345");
    Tap(Path("Signup/Button/Signup"), 100);
    EXPECT_EQ(StatusText(), "Password must be at least 6 characters!");
    EXPECT_FALSE(Field(Path("Signup/Fields/PasswordInput")).IsValid());
    TypeInto(Path("Signup/Fields/PasswordInput"), "hunter22");
    EXPECT_EQ(StatusText(), "");
    driver.Click(Path("Signup/Button/Signup"));
    RunFrames(1);
    EXPECT_EQ(StatusText(), "Signing up...");
    ASSERT_TRUE(RunUntil([] { return StatusText() == "Success!"; }, 20'000));
    const std::int64_t success = NowMs();
    ASSERT_TRUE(RunUntil([this] { return !Results().empty(); }, 2'000));
    // "Success!" for 300 ms, then the 0.2 s fade before the caller hears.
    EXPECT_NEAR(NowMs() - success, 500, 20);
    EXPECT_THAT(Results(), ElementsAre("Signup"));
    EXPECT_FALSE(Object(Modal).ActiveSelf());
    EXPECT_TRUE(AccountExists(Staff("new")));
    EXPECT_EQ(Auth::Status(), AuthStatus::Authed);
}

TEST_F(SignInModal, AnEmailWithAPasswordLeadsToLoginAndOnceSignedInTheGateClosesWithGuardSuccess) {
    MakeAccount(Staff("parent"));
    StartIn("AuthModalScene");
    ToEmailStep();
    Continue(Staff("parent"));
    EXPECT_THAT(ShownPanels(), ElementsAre("Login"));
    EXPECT_EQ(Field(Path("Login/Fields/EmailInput")).Text(), Staff("parent"));
    TypeInto(Path("Login/Fields/PasswordInput"), "wrong-pass");
    driver.Click(Path("Login/Button/Login"));
    ASSERT_TRUE(RunUntil([] { return !Busy(); }, 20'000));
    EXPECT_EQ(StatusText(), "Incorrect password!");
    EXPECT_TRUE(LogHolds("HandleLoginClick(): ApplicationException: Incorrect password!"));
    EXPECT_TRUE(Object(Modal).ActiveSelf());
    // The reset link sends once and stays disabled while the login panel shows.
    driver.Click(Path("Login/Fields/ForgotLink"));
    ASSERT_TRUE(
        RunUntil([] { return StatusText() == "We've sent an email to reset your password!"; }, 10'000));
    EXPECT_FALSE(
        Object(Path("Login/Fields/ForgotLink")).GetComponent<platform::ui::Button>()->IsInteractable());
    EXPECT_EQ(CloudServer().Mail().Messages().size(), 1u);
    EXPECT_FALSE(Busy());
    TypeInto(Path("Login/Fields/PasswordInput"), Password);
    driver.Click(Path("Login/Button/Login"));
    ASSERT_TRUE(RunUntil([this] { return !Results().empty(); }, 20'000));
    EXPECT_THAT(Results(), ElementsAre("Login"));
    EXPECT_EQ(Auth::Status(), AuthStatus::Authed);

    // Signed in, the gate alone closes the modal: no e-mail step.
    Open(false);
    EXPECT_THAT(ShownPanels(), ElementsAre("Guard"));
    RunMs(900);
    TypeYear(Path("Guard/Keypad"), "1980");
    RunMs(300);
    EXPECT_THAT(Results(), ElementsAre("Login", "GuardSuccess"));
    EXPECT_FALSE(Object(Modal).ActiveSelf());
}

TEST_F(SignInModal, TheCloseButtonAndTheBackdropCancelButTapsOnTheCardDoNot) {
    StartIn("AuthModalScene");
    Open(true);
    Tap(std::string(Modal) + "/Container/CloseButton");
    EXPECT_THAT(Results(), ElementsAre("Canceled"));
    Open(false);
    const platform::scene::Vector2 card =
        platform::ui::UiDriver::ScreenPosition(std::string(Modal) + "/Container");
    driver.ClickAt({card.x - 560, card.y + 440});
    RunMs(400);
    EXPECT_THAT(Results(), ElementsAre("Canceled"));
    driver.ClickAt({40, 40});
    RunMs(400);
    EXPECT_THAT(Results(), ElementsAre("Canceled", "Canceled"));
}

TEST_F(SignInModal, AFailedMethodLookUpIsLoggedShowsItsMessageAndLeavesTheModalUsable) {
    StartIn("AuthModalScene");
    ToEmailStep();
    App().Link().SetOnline(false);
    TypeInto(Path("Email/Fields/EmailInput"), Staff("parent"));
    driver.Click(Path("Email/Button/Continue"));
    RunMs(500);
    EXPECT_EQ(StatusText(), "Something went wrong!");
    EXPECT_TRUE(LogHolds("HandleEmailButtonClick(): "));
    EXPECT_THAT(ShownPanels(), ElementsAre("Email"));
    EXPECT_FALSE(Busy());
    // Usable again: back online the same step goes on, and the close button closes.
    App().Link().SetOnline(true);
    Continue(Staff("parent"));
    EXPECT_THAT(ShownPanels(), ElementsAre("Signup"));
    Tap(std::string(Modal) + "/Container/CloseButton");
    EXPECT_THAT(Results(), ElementsAre("Canceled"));
}

struct RefusedForm {
    const char* Panel;
    const char* Button;
    const char* Email;
    const char* Status;
};

TEST_F(SignInModal, EveryFormChecksItsEmailBeforeTheBackendSeesIt) {
    MakeAccount(Staff("parent"));
    StartIn("AuthModalScene");
    ToEmailStep();
    for (const auto& [email, status] : std::vector<std::pair<std::string, std::string>>{
             {"", "Don't forget to enter your email!"},
             {"parent.ostrevan.example", "Your email looks a little wrong..."},
             {"parent@elsewhere.example", "Your email looks a little wrong..."}}) {
        TypeInto(Path("Email/Fields/EmailInput"), email);
        Tap(Path("Email/Button/Continue"), 100);
        EXPECT_EQ(StatusText(), status) << email;
        EXPECT_FALSE(Field(Path("Email/Fields/EmailInput")).IsValid()) << email;
        EXPECT_FALSE(Busy());
    }
    // The forms' e-mail fields stay editable after the step: each is checked again when it is sent.
    const RefusedForm cases[] = {
        {"Signup", "Button/Signup", "parent@elsewhere.example", "Your email looks a little wrong..."},
        {"Signup", "Button/Signup", " ", "Don't forget to enter your email!"},
        {"Login", "Button/Login", "parent@elsewhere.example", "Your email looks a little wrong..."},
        {"Login", "Fields/ForgotLink", "parent@elsewhere.example", "Your email looks a little wrong..."},
    };
    for (const RefusedForm& c : cases) {
        Continue(std::string(c.Panel) == "Login" ? Staff("parent") : Staff("new"));
        ASSERT_THAT(ShownPanels(), ElementsAre(c.Panel));
        TypeInto(Path(std::string(c.Panel) + "/Fields/EmailInput"), c.Email);
        TypeInto(Path(std::string(c.Panel) + "/Fields/PasswordInput"), "hunter22");
        Tap(Path(std::string(c.Panel) + "/" + c.Button), 1'500);
        EXPECT_EQ(StatusText(), c.Status) << c.Panel << " " << c.Button;
        EXPECT_FALSE(Busy());
        EXPECT_TRUE(Object(Modal).ActiveSelf());
        // Back to the e-mail step for the next case.
        Tap(std::string(Modal) + "/Container/CloseButton");
        ToEmailStep();
    }
    EXPECT_FALSE(AccountExists("parent@elsewhere.example"));
    EXPECT_THAT(CloudServer().Mail().Messages(), IsEmpty());
    EXPECT_EQ(Auth::Status(), AuthStatus::UnAuthed);
}

TEST_F(SignInModal, TheGooglePanelsResetChecksItsEmailThenClosesASecondAfterTheReset) {
    MakeAccount(Staff("parent"));
    StartIn("AuthModalScene");
    ToEmailStep();
    Continue(Staff("parent"));
    // The embedded backend has no Google sign-in: the test shows the panel that such an e-mail leads to.
    Object(Path("Login")).SetActive(false);
    Object(Path("Google")).GetComponent<Panel>()->Show();
    TypeInto(Path("Google/Fields/EmailInput"), "parent@elsewhere.example");
    Tap(Path("Google/Button/Reset"), 1'500);
    EXPECT_EQ(StatusText(), "Your email looks a little wrong...");
    EXPECT_TRUE(Object(Modal).ActiveSelf());
    EXPECT_FALSE(Busy());
    EXPECT_THAT(CloudServer().Mail().Messages(), IsEmpty());

    TypeInto(Path("Google/Fields/EmailInput"), Staff("parent"));
    driver.Click(Path("Google/Button/Reset"));
    ASSERT_TRUE(
        RunUntil([] { return StatusText() == "We've sent an email to reset your password!"; }, 10'000));
    RunMs(900);
    EXPECT_THAT(Results(), IsEmpty());
    RunMs(400);
    EXPECT_THAT(Results(), ElementsAre("Canceled"));
    EXPECT_EQ(CloudServer().Mail().Messages().size(), 1u);
}

TEST_F(SignInModal, TheTermsPageOpensOnlyBehindAPassedGateDrawnOverTheModal) {
    StartIn("AuthModalScene");
    ToEmailStep();
    Continue(Staff("new"));
    Tap(Path("Signup/TermsText/TermsLink"), 600);
    ASSERT_TRUE(Object("Canvas/GuardModal").ActiveSelf());
    EXPECT_THAT(OpenedUrls(), IsEmpty());
    EXPECT_TRUE(Busy());
    Tap("Canvas/GuardModal/CloseButton");
    EXPECT_THAT(OpenedUrls(), IsEmpty());
    EXPECT_FALSE(Busy());

    Tap(Path("Signup/TermsText/TermsLink"), 600);
    TypeYear("Canvas/GuardModal/Container/Keypad", "1980");
    RunMs(600);
    EXPECT_THAT(OpenedUrls(), ElementsAre(std::string(LegalSite) + "/legal/terms-and-conditions/"));
    EXPECT_FALSE(Object("Canvas/GuardModal").ActiveSelf());
    EXPECT_THAT(ShownPanels(), ElementsAre("Signup"));
    EXPECT_FALSE(Busy());
}

}  // namespace
}  // namespace Ostrevan::testing
