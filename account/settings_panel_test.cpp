// The settings of the grown-ups account area and its modals in "UIScene" on the embedded backend: saving
// the name, the hidden notification switches, changing the password, logging out and deleting the
// account, each as the grown-up does it and as the backend then holds it.

#include <gmock/gmock.h>

#include "account/testing/account_fixture.h"
#include "platform/media/audio_log.h"
#include "platform/scene/transform.h"

namespace Ostrevan::testing {
namespace {

using ::testing::ElementsAre;

// Opens the settings as a signed-in user and gives the tests ways to look behind the screen:
// sounds played, documents on the server, sign-ins from other devices and the log.
class SettingsArea : public AccountArea {
protected:
    // The new password of the change test; it has to differ from Password, which must stop working
    // there.
    static constexpr const char* Password2 = "Password2";

    // A failed assertion here ends only this helper, not the test that called it.
    void OpenSettings(const std::string& email) {
        OpenSignedIn(email);
        Go(std::string(Home) + "/SettingsButton");
        ASSERT_THAT(ShownPanels(), ElementsAre("Settings"));
    }
    static std::string Modal(const std::string& name) { return std::string(Settings) + "/" + name; }
    static std::size_t Plays(const char* clip) { return platform::media::AudioLog::Current().CountOf(clip); }
    // Sums the three clips, so a test need not know which one was played. The name test compares
    // two readings instead of expecting a fixed count.
    static std::size_t Confirmations() {
        return Plays("Confirmation1") + Plays("Confirmation2") + Plays("Confirmation3");
    }
    // Reads the server's copy, so it shows what was really written, not what the client holds;
    // empty when there is no document.
    std::optional<platform::cloud::Map> UserDocument() { return OnServer("users/" + Auth::UserId()); }
    /// Whether another device can sign in with these.
    bool SignsInElsewhere(const std::string& email, const std::string& password) {
        // The counter goes up first, so the ids run device-1, device-2 and so on, and no two
        // checks in a test share a device.
        auto device = MakeDevice(fmt::format("device-{}", ++devices));
        const auto signIn = device->Auth().SignInWithEmailAndPassword(email, password);
        Await(signIn);
        return signIn.IsCompletedSuccessfully();
    }
    /// No line of the log holds any of the passwords typed.
    void ExpectNoPasswordLogged(std::initializer_list<const char*> passwords) {
        // Searches for substrings, so a password inside a longer message is found too.
        for (const auto& line : LogLines())
            for (const char* password : passwords)
                EXPECT_EQ(line.Message.find(password), std::string::npos) << line.Message;
    }
    int devices = 0;
};

TEST_F(SettingsArea, BackSavesAChangedNameAndRefusesABlankOne) {
    OpenSettings(Staff("ann"));
    const std::string name = std::string(SettingsContent) + "/Details/NameInput";
    EXPECT_EQ(Field(name).Text(), FullName);
    EXPECT_EQ(Field(std::string(SettingsContent) + "/Details/EmailInput").Text(), Staff("ann"));
    EXPECT_FALSE(Shown(std::string(SettingsContent) + "/Notifications"));

    // Blank: the error for the field, nothing written, the panel stays.
    TypeInto(name, "   ");
    Click(std::string(Settings) + "/BackButton");
    // Time for a change of panels, were one wrongly started, to become visible.
    RunMs(400);
    EXPECT_EQ(StatusText(), "Don't forget to enter a name!");
    EXPECT_FALSE(Field(name).IsValid());
    EXPECT_THAT(ShownPanels(), ElementsAre("Settings"));
    // A typed character fires HandleNameChanged, which takes the error away without another save.
    TypeInto(name, "R");
    EXPECT_EQ(StatusText(), "");

    // Unchanged: the tap sound and back, nothing written.
    TypeInto(name, std::string("  ") + FullName + " ");
    // The entry trims to FullName, so Save takes the unchanged branch; the count taken here must
    // not move.
    const std::size_t confirmations = Confirmations();
    Go(std::string(Settings) + "/BackButton");
    EXPECT_THAT(ShownPanels(), ElementsAre("Account"));
    EXPECT_EQ(Confirmations(), confirmations);

    // Changed: the confirmation sound, the name merged into the user document, then back.
    Go(std::string(Home) + "/SettingsButton");
    TypeInto(name, "Robin Smith");
    Go(std::string(Settings) + "/BackButton");
    EXPECT_EQ(Confirmations(), confirmations + 1);
    EXPECT_THAT(ShownPanels(), ElementsAre("Account"));
    // Polled because the document on the server may follow the screen with a delay; a missing
    // field counts as not yet written.
    ASSERT_TRUE(RunUntil([&] {
        const auto doc = UserDocument();
        return doc && doc->Find("fullName") &&
               *doc->Find("fullName") == platform::cloud::Value("Robin Smith");
    }));
    // The notification switches stay hidden whatever the scene set.
    Object(std::string(SettingsContent) + "/Notifications").SetActive(true);
    // Entering again has to hide the group that was just switched on.
    Go(std::string(Home) + "/SettingsButton");
    EXPECT_FALSE(Shown(std::string(SettingsContent) + "/Notifications"));
}

TEST_F(SettingsArea, ThePasswordChangeChecksTheEntriesAsTypedAndKeepsThemAfterAWrongPassword) {
    OpenSettings(Staff("ben"));
    const std::string modal = Modal("ChangePasswordModal");
    const std::string current = modal + "/Container/Fields/CurrentInput";
    const std::string next = modal + "/Container/Fields/NewInput";
    const std::string status = modal + "/Container/Status";
    // The modal stays where the scene placed it.
    Object(modal).GetTransform().SetLocalPosition({0, 120, 0});
    Go(std::string(SettingsContent) + "/Details/ChangePasswordButton");
    EXPECT_TRUE(Shown(modal));
    // Opening must not recentre the modal: the height of 120 set above survives.
    EXPECT_EQ(Object(modal).GetTransform().LocalPosition().y, 120);

    struct Case {
        const char* current;
        const char* next;
        const char* error;
        const char* field;
    };
    // "abcde" and " abcd" both count 5 characters, one short of the 6 required.
    const Case cases[] = {
        {"", "abcdef", "Don't forget to enter your current password!", "CurrentInput"},
        {"x", "", "Don't forget to enter your new password!", "NewInput"},
        {"x", "abcde", "New password must be at least 6 characters!", "NewInput"},
        {"x", " abcd", "New password must be at least 6 characters!", "NewInput"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.next);
        TypeInto(current, c.current);
        TypeInto(next, c.next);
        Click(modal + "/Container/SaveButton");
        EXPECT_EQ(StatusText(status), c.error);
        EXPECT_FALSE(Field(modal + "/Container/Fields/" + c.field).IsValid());
    }
    // Typing in the field that owns the error clears it; the other field leaves it.
    TypeInto(current, "y");
    // The last case left its error on NewInput, so typing in the current password must not touch
    // it.
    EXPECT_EQ(StatusText(status), "New password must be at least 6 characters!");
    TypeInto(next, "abcd");
    EXPECT_EQ(StatusText(status), "");

    // Blanks count as characters; a wrong current password shows the service's words and keeps both.
    TypeInto(current, "wrong-pass");
    TypeInto(next, " abcd ");
    // Six masks for " abcd ": four letters and both blanks. Trimmed, it would have 4 characters
    // and be refused as too short.
    EXPECT_EQ(Object(next).GetComponent<platform::ui::InputField>()->DisplayText(), "******");
    Click(modal + "/Container/SaveButton");
    EXPECT_EQ(StatusText(status), "Changing password...");
    ASSERT_TRUE(RunUntil([&] { return StatusText(status) == "Incorrect password!"; }));
    EXPECT_TRUE(LoggedStartingWith(platform::core::LogLevel::Error, "HandleSaveClick(): "));
    // The modal stays open with both entries, so the grown-up can correct one and try again.
    EXPECT_EQ(Field(current).Text(), "wrong-pass");
    EXPECT_EQ(Field(next).Text(), " abcd ");
    EXPECT_TRUE(Shown(modal));
    ExpectNoPasswordLogged({"wrong-pass", Password});
}

TEST_F(SettingsArea, APasswordChangeShowsItsSuccessForASecondThenClosesAndEmptiesTheEntries) {
    OpenSettings(Staff("cat"));
    const std::string modal = Modal("ChangePasswordModal");
    const std::string current = modal + "/Container/Fields/CurrentInput";
    const std::string next = modal + "/Container/Fields/NewInput";
    Go(std::string(SettingsContent) + "/Details/ChangePasswordButton");
    TypeInto(current, Password);
    // The submit key of the current password's field does nothing; the new password's saves.
    driver.Click(current);
    driver.Submit();
    RunMs(300);
    // With the new password still empty, a save would have shown an error; an empty line shows
    // that none was started.
    EXPECT_EQ(StatusText(modal + "/Container/Status"), "");
    driver.Click(next);
    driver.Type(Password2);
    driver.Submit();
    ASSERT_TRUE(
        RunUntil([&] { return StatusText(modal + "/Container/Status") == "Changing password - Success!"; }));
    const std::int64_t shownAt = NowMs();
    // Starts false, so the check below also fails if the probe at 900 ms never ran. At that time
    // the success message, shown for 1000 ms, must still be up.
    bool openAt900 = false;
    At(shownAt + 900, [&] { openAt900 = Shown(modal); });
    ASSERT_TRUE(RunUntil([&] { return !Shown(modal); }));
    EXPECT_TRUE(openAt900);
    // The 1000 ms of the message and at least 200 more pass before the modal is hidden, 1200 in
    // all.
    EXPECT_GE(NowMs() - shownAt, 1000 + 200);
    // No typed password outlives the modal.
    EXPECT_EQ(Field(current).Text(), "");
    EXPECT_EQ(Field(next).Text(), "");
    // Both directions count: the new password works and the old one no longer does.
    EXPECT_TRUE(SignsInElsewhere(Staff("cat"), Password2));
    EXPECT_FALSE(SignsInElsewhere(Staff("cat"), Password));
    ExpectNoPasswordLogged({Password, Password2});
    // The settings panel is usable again.
    Go(std::string(SettingsContent) + "/Details/ChangePasswordButton");
    // Opening again is possible only if the modal's close callback cleared the panel's busy flag.
    EXPECT_TRUE(Shown(modal));
}

TEST_F(SettingsArea, ACancelledModalForgetsWhatWasTypedAndLeavesThePanelUsable) {
    OpenSettings(Staff("dan"));
    struct Case {
        const char* modal;
        const char* field;
        bool byBackdrop;
    };
    // Covers the password modal with text in either field and the deletion modal, closed by button
    // and by backdrop.
    const Case cases[] = {
        {"ChangePasswordModal", "CurrentInput", false},
        {"ChangePasswordModal", "NewInput", true},
        {"DeleteAccountModal", "PasswordInput", false},
        {"DeleteAccountModal", "PasswordInput", true},
    };
    const char* openers[] = {"/Details/ChangePasswordButton", "/DeleteAccountLink"};
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("{} {}", c.modal, c.byBackdrop ? "backdrop" : "close button"));
        const std::string modal = Modal(c.modal);
        const std::string field = modal + "/Container/Fields/" + c.field;
        // The comparison gives false or true, used as index 0 or 1: DeleteAccountModal picks
        // "/DeleteAccountLink".
        Go(std::string(SettingsContent) + openers[std::string(c.modal) == "DeleteAccountModal"]);
        TypeInto(field, "typed-secret");
        // A fixed screen point outside the card stands for the backdrop.
        if (c.byBackdrop)
            driver.ClickAt({540, 1880});
        else
            driver.Click(modal + "/Container/CloseButton");
        RunMs(300);
        EXPECT_FALSE(Shown(modal));
        EXPECT_EQ(Field(field).Text(), "");
    }
    // BeginModal refuses while busy, so the logout modal opens only if the last cancel freed the
    // panel.
    Go(std::string(Settings) + "/LogoutButton");
    EXPECT_TRUE(Shown(Modal("LogoutModal")));
}

TEST_F(SettingsArea, AConfirmedLogoutSignsOutAndClosesTheAreaIntoTheIntroVideo) {
    OpenSettings(Staff("eve"));
    Go(std::string(Settings) + "/LogoutButton");
    // The backdrop cancels; the panel is usable again.
    driver.ClickAt({540, 1880});
    RunMs(300);
    EXPECT_FALSE(Shown(Modal("LogoutModal")));
    EXPECT_EQ(Auth::Status(), AuthStatus::Authed);

    Go(std::string(Settings) + "/LogoutButton");
    Click(Modal("LogoutModal") + "/Container/LogoutButton");
    // The closing of the area, the sign-out and the intro view are waited for one by one, since
    // they need not be done at the same moment.
    ASSERT_TRUE(RunUntil([] { return !PortraitCanvas::IsOpen(); }));
    EXPECT_TRUE(Logged(testing_support::Info("Logout()")));
    ASSERT_TRUE(RunUntil([] { return Auth::Status() == AuthStatus::UnAuthed; }));
    ASSERT_TRUE(RunUntil([] { return ShownViews() == std::vector<std::string>{"IntroVideoView"}; }));
    EXPECT_EQ(closes, 1);
}

TEST_F(SettingsArea, ADeletionProvesThePasswordThenTheBackendRemovesTheLoginAndTheUserDocument) {
    OpenSettings(Staff("fay"));
    const std::string modal = Modal("DeleteAccountModal");
    const std::string field = modal + "/Container/Fields/PasswordInput";
    const std::string status = modal + "/Container/Status";
    // Read while signed in; the checks after the deletion still need it.
    const std::string userId = Auth::UserId();
    // Makes sure there is a document now, so its absence at the end proves a removal.
    ASSERT_TRUE(OnServer("users/" + userId));
    Go(std::string(SettingsContent) + "/DeleteAccountLink");

    Click(modal + "/Container/DeleteButton");
    EXPECT_EQ(StatusText(status), "Don't forget to enter your password!");
    EXPECT_FALSE(Field(field).IsValid());
    TypeInto(field, "wrong-pass");
    EXPECT_EQ(StatusText(status), "");
    Click(modal + "/Container/DeleteButton");
    EXPECT_EQ(StatusText(status), "Deleting account...");
    ASSERT_TRUE(RunUntil([&] { return StatusText(status) == "Incorrect password!"; }));
    EXPECT_TRUE(LoggedStartingWith(platform::core::LogLevel::Error, "HandleDeleteClick(): "));
    EXPECT_EQ(Auth::Status(), AuthStatus::Authed);

    TypeInto(field, Password);
    // The field's submit key deletes like the button.
    driver.Click(field);
    driver.Submit();
    ASSERT_TRUE(RunUntil([&] { return StatusText(status) == "Deleting account - Success!"; }));
    const std::int64_t shownAt = NowMs();
    // The probe asks for the canvas here, not the modal: the area stays open while the success is
    // shown.
    bool openAt900 = false;
    At(shownAt + 900, [&] { openAt900 = PortraitCanvas::IsOpen(); });
    ASSERT_TRUE(RunUntil([] { return !PortraitCanvas::IsOpen(); }));
    EXPECT_TRUE(openAt900);
    ASSERT_TRUE(RunUntil([] { return ShownViews() == std::vector<std::string>{"IntroVideoView"}; }));
    EXPECT_EQ(Auth::Status(), AuthStatus::UnAuthed);
    // A logout writes this line; the deletion signs out by another way, and
    // HandleDeleteAccountClose does not call Auth::Logout.
    EXPECT_FALSE(Logged(testing_support::Info("Logout()")));
    EXPECT_FALSE(SignsInElsewhere(Staff("fay"), Password));
    // Waited for, since the document may go later than the login.
    ASSERT_TRUE(RunUntil([&] { return !OnServer("users/" + userId); }));
    ExpectNoPasswordLogged({"wrong-pass", Password});
}

}  // namespace
}  // namespace Ostrevan::testing
