// The cub creator in "UIScene": the wizard's panels, marks and voice-overs on the clock, the choices on
// the preview and the cards, the create save (signed out on the device file, signed in on the embedded
// backend) with its celebration, reward view, analytics and the way to the globe, the edit save, and the
// saves that do not go through.

#include "avatar/cub_creator_view.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "avatar/testing/creator_fixture.h"
#include "backend/auth.h"
#include "platform/anim/skeleton_renderer.h"
#include "shell/audio_manager.h"
#include "shell/view_manager.h"
#include "state/catalogues/colors.h"
#include "state/catalogues/outfit_meta.h"
#include "state/cub_store.h"
#include "state/device_file.h"
#include "state/utils.h"

namespace Ostrevan::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;
using testing_support::Error;

constexpr const char* Creator = "Canvas/ViewManager/CubCreatorView";
const std::string Submit = std::string(Creator) + "/SubmitButton";
const std::string Back = std::string(Creator) + "/BackButton";
const std::string Editor = std::string(Creator) + "/Editor";

class CreatorTest : public CreatorScreensTest {
protected:
    /// The creator opened as the cub route opens it (creating, on the Name panel); its opening moment.
    std::int64_t OpenCreating() {
        ViewManager::OpenViewFade2("CubCreatorView", Colors::Purple,
                                   std::make_shared<CubCreatorViewArgs>(true, CubCreatorPanel::Name));
        return WaitUncovered("CubCreatorView");
    }
    /// The creator opened for editing the selected cub, as the hub opens it, with a back action that
    /// records its moment.
    std::int64_t OpenEditing(CubCreatorPanel panel = CubCreatorPanel::Skin, bool withBack = true) {
        Action back;
        if (withBack) back = [this] { backs.push_back(NowMs()); };
        ViewManager::OpenViewFade("CubCreatorView", std::make_shared<CubCreatorViewArgs>(false, panel, back));
        return WaitUncovered("CubCreatorView");
    }
    static CubCreatorView& View() { return *CubCreatorView::Instance(); }
    static CubSkeleton& Preview() {
        return *Object(std::string(Creator) + "/CubLargeUI").GetComponent<CubSkeleton>();
    }
    static std::vector<std::string> PreviewParts() { return Preview().GetSkeleton()->GetSkin()->Parts(); }
    static std::string PreviewAnimation() {
        auto entry = Preview().AnimationState()->GetCurrent(0);
        return entry ? entry->AnimationName() : "none";
    }
    /// The shown panels of the editor, by name.
    static std::vector<std::string> ShownPanels() {
        std::vector<std::string> shown;
        for (const char* name : {"NamePanel", "SkinPanel", "HeadPanel", "OutfitPanel"})
            if (Shown(Editor + "/" + name)) shown.push_back(name);
        return shown;
    }
    /// "arrow" or "tick": the mark the submit button shows.
    static std::string Mark() {
        return Shown(Submit + "/Arrow") ? (Shown(Submit + "/Tick") ? "both" : "arrow")
                                        : (Shown(Submit + "/Tick") ? "tick" : "none");
    }
    /// A card under a panel's scroll content, by its object name (head cards carry a '/' in theirs).
    static platform::scene::GameObject& Card(const std::string& panel, const std::string& name) {
        const auto& content = Object(Editor + "/" + panel + "/Scroller/Content").GetTransform();
        for (std::size_t i = 0; i < content.ChildCount(); ++i)
            if (content.GetChild(i).GetGameObject().Name() == name)
                return content.GetChild(i).GetGameObject();
        throw std::runtime_error("no card " + name);
    }
    void ClickCard(const std::string& panel, const std::string& name) {
        driver.ClickAt(platform::ui::UiDriver::ScreenPosition(Card(panel, name)));
    }
    /// Next, then frames past the panel change.
    void Next() {
        driver.Click(Submit);
        RunMs(400);
    }
    /// The voice-overs played since `ms`, as "{ms after} {clip}".
    static std::vector<std::string> VoiceOversSince(std::int64_t ms) {
        std::vector<std::string> out;
        for (const std::string& play : PlaysSince(ms))
            if (play.find(" CubCreator") != std::string::npos || play.find(" CubEditor") != std::string::npos)
                out.push_back(play);
        return out;
    }
    static std::string DeviceFileBytes(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    std::vector<std::int64_t> backs;
};

// ---- the wizard ----

TEST_F(CreatorTest, TheWizardWalksItsPanelsEachWithItsVoiceOver700MsLaterAndBackWalksThemSilently) {
    Start();
    const std::int64_t openAt = OpenCreating();
    EXPECT_THAT(ShownPanels(), ElementsAre("NamePanel"));
    EXPECT_EQ(Mark(), "arrow");
    EXPECT_TRUE(Shown(Back));
    for (const char* tab : {"SkinTab", "HeadTab", "OutfitTab"})
        EXPECT_FALSE(Shown(Editor + "/" + tab)) << tab;
    EXPECT_EQ(platform::ui::RectTransform::Of(Object(Editor)).AnchoredPosition().y, 145);
    EXPECT_EQ(PreviewAnimation(), "buildStill");

    // Name to Skin: the panels cross-fade over 0.3 s (out easing out, in easing in), taps in between do
    // nothing, and the voice-over follows 700 ms after the tap.
    const std::int64_t toSkin = openAt + 1000;
    ClickAt(toSkin, Submit);
    std::pair<float, float> midway;
    At(toSkin + 150, [&] { midway = {Alpha(Editor + "/NamePanel"), Alpha(Editor + "/SkinPanel")}; });
    ClickAt(toSkin + 200, Submit);
    RunMs(toSkin + 400 - NowMs());
    EXPECT_NEAR(midway.first, 0.125f, 1e-3);
    EXPECT_NEAR(midway.second, 0.125f, 1e-3);
    EXPECT_THAT(ShownPanels(), ElementsAre("SkinPanel"));
    EXPECT_EQ(View().ActivePanel(), CubCreatorPanel::Skin);

    const std::int64_t toHead = toSkin + 1500;
    ClickAt(toHead, Submit);
    const std::int64_t toOutfit = toHead + 1500;
    ClickAt(toOutfit, Submit);
    RunMs(305);
    EXPECT_THAT(ShownPanels(), ElementsAre("OutfitPanel"));
    EXPECT_EQ(Mark(), "tick");

    // Back plays nothing and leaves the Outfit voice-over waiting; Next again inside its 700 ms replaces
    // it with a new one.
    const std::int64_t backAt = toOutfit + 310;
    ClickAt(backAt, Back);
    RunMs(305);
    EXPECT_THAT(ShownPanels(), ElementsAre("HeadPanel"));
    EXPECT_EQ(Mark(), "arrow");
    const std::int64_t againAt = backAt + 310;
    ClickAt(againAt, Submit);
    RunMs(2000);
    EXPECT_EQ(Mark(), "tick");
    EXPECT_THAT(VoiceOversSince(openAt),
                ElementsAre("700 CubCreator1", fmt::format("{} CubCreatorSkinCreate", toSkin - openAt + 700),
                            fmt::format("{} CubCreatorHead", toHead - openAt + 700),
                            fmt::format("{} CubCreatorOutfit", againAt - openAt + 700)));

    // Back walks to the Name panel and leaves from there for the selector.
    for (int i = 0; i < 3; ++i) {
        driver.Click(Back);
        RunMs(400);
    }
    EXPECT_THAT(ShownPanels(), ElementsAre("NamePanel"));
    driver.Click(Back);
    WaitFor("CubSelectorView");
}

TEST_F(CreatorTest, CreatingStartsFromARandomLookOfTheFreeOutfitsAndEachChoiceRedressesThePreview) {
    Start();
    OpenCreating();
    // Only the six free outfits are offered; the others are hidden, not removed.
    std::vector<std::string> offered;
    for (const OutfitMeta& outfit : OutfitMeta::Outfits())
        if (Card("OutfitPanel", fmt::format("Outfit{}", outfit.OutfitId)).ActiveSelf())
            offered.push_back(fmt::format("{}", outfit.OutfitId));
    std::vector<std::string> free;
    for (const OutfitMeta* outfit : OutfitMeta::FindIncluded())
        free.push_back(fmt::format("{}", outfit->OutfitId));
    EXPECT_EQ(offered, free);
    EXPECT_EQ(Object(Editor + "/OutfitPanel/Scroller/Content").GetTransform().ChildCount(), 27u);

    // The afro head's card holds its avatar lower.
    const auto afro = Card("HeadPanel", "HeadHead/girl6").GetTransform().Find("CubLargeUI")->LocalPosition();
    EXPECT_EQ(afro.x, 8);
    EXPECT_EQ(afro.y, -663);

    Next();  // to Skin
    ClickCard("SkinPanel", "Skin3");
    RunMs(100);
    // A skin colour re-tints the preview and every head card without recomposing.
    const auto parts = PreviewParts();
    const auto skinOf = [](CubSkeleton& avatar) {
        const auto& c = avatar.GetSkeleton()->FindSlot("headBase")->GetColor();
        return fmt::format("{:.3f} {:.3f} {:.3f}", c.R, c.G, c.B);
    };
    const Color want = CubSkeleton::SkinColors[3].ToColor();
    const std::string wanted = fmt::format("{:.3f} {:.3f} {:.3f}", want.r, want.g, want.b);
    EXPECT_EQ(skinOf(Preview()), wanted);
    EXPECT_EQ(skinOf(*Card("HeadPanel", "HeadHead/boy4")
                          .GetTransform()
                          .Find("CubLargeUI")
                          ->GetGameObject()
                          .GetComponent<CubSkeleton>()),
              wanted);
    EXPECT_EQ(PreviewParts(), parts);
    EXPECT_EQ(Card("SkinPanel", "Skin3").GetComponent<platform::ui::Image>()->GetColor(),
              platform::scene::Color::White());

    Next();  // to Head
    ClickCard("HeadPanel", "HeadHead/boy3");
    RunMs(50);
    EXPECT_THAT(PreviewParts(), Contains("Head/boy3"));
    // The hair swatch chosen before shrinks to 0.8 over 0.1 s; the new one keeps its full size.
    const std::string palette = Editor + "/HeadPanel/HairPalette/";
    int before = -1;
    for (int i = 0; i < 10; ++i)
        if (Object(palette + fmt::format("Color{}", i)).GetComponent<ColorButton>()->IsSelected()) before = i;
    ASSERT_GE(before, 0);
    const int chosen = (before + 1) % 10;
    const std::string shrinking = palette + fmt::format("Color{}/Inner", before);
    driver.Click(palette + fmt::format("Color{}/Inner", chosen));
    const std::int64_t tappedAt = NowMs();
    float midScale = 0;
    At(tappedAt + 50, [&] { midScale = Object(shrinking).GetTransform().LocalScale().x; });
    RunMs(200);
    EXPECT_NEAR(midScale, 0.9f, 0.03f);
    EXPECT_EQ(Object(shrinking).GetTransform().LocalScale().x, ColorButton::DeselectedScale);
    EXPECT_EQ(Object(palette + fmt::format("Color{}/Inner", chosen)).GetTransform().LocalScale().x, 1.f);

    Next();  // to Outfit
    const OutfitMeta* pink = OutfitMeta::FindIncluded()[2];
    const std::string playing = PreviewAnimation();
    ClickCard("OutfitPanel", fmt::format("Outfit{}", pink->OutfitId));
    RunMs(100);
    EXPECT_THAT(PreviewParts(), Contains(std::string(pink->SkinName())));
    // The preview keeps the animation it plays.
    EXPECT_EQ(PreviewAnimation(), playing);
}

// ---- the create save ----

TEST_F(CreatorTest, SavingANewCubSignedOutStoresItWithTheDefaultNameThenRevealsItsBadgeAndLeadsToTheGlobe) {
    Start();
    OpenCreating();
    Next();
    ClickCard("SkinPanel", "Skin2");
    Next();
    ClickCard("HeadPanel", "HeadHead/boy3");
    driver.Click(Editor + "/HeadPanel/HairPalette/Color7/Inner");
    Next();
    const OutfitMeta* outfit = OutfitMeta::FindIncluded()[1];
    ClickCard("OutfitPanel", fmt::format("Outfit{}", outfit->OutfitId));
    RunMs(100);
    const std::int64_t savedAt = NowMs() + 10;
    ClickAt(savedAt, Submit);

    // The cub is stored in the device file with its look and selected; the buttons are gone.
    ASSERT_THAT(CubNames(), ElementsAre("Ostre Van"));
    const auto cub = CubStore::SelectedCub();
    ASSERT_NE(cub, nullptr);
    EXPECT_EQ(cub->Name, "Ostre Van");
    EXPECT_EQ(cub->HeadSkinName, "Head/boy3");
    EXPECT_EQ(cub->BodySkinName, outfit->SkinName());
    EXPECT_EQ(cub->HairColorIndex, 7);
    EXPECT_EQ(cub->SkinColorIndex, 2);
    EXPECT_EQ(cub->OutfitColorIndex, static_cast<int>(outfit->Color));
    EXPECT_TRUE(cub->Rewards.HasBadge(BadgeId::OstreVan));
    EXPECT_TRUE(DeviceFileExists());
    EXPECT_FALSE(Shown(Submit));
    EXPECT_FALSE(Shown(Back));
    EXPECT_EQ(PreviewAnimation(), "buildOutfitSelection");

    // 4500 ms of celebration, then the reward view over "MusicUI" at 0.15 and the analytics event.
    float volumeBefore = 0;
    At(savedAt + 4499, [&] { volumeBefore = AudioManager::Instance()->GetVolume("MusicUI"); });
    const std::int64_t rewardAt = WaitFor("RewardView");
    EXPECT_EQ(PreviewAnimation(), "buildWalkMainFront1");
    EXPECT_EQ(volumeBefore, 1.f);
    EXPECT_EQ(AudioManager::Instance()->GetVolume("MusicUI"), CubCreatorView::RewardMusicVolume);
    EXPECT_EQ(rewardAt - savedAt, 4500 + 200);
    EXPECT_THAT(RewardsEarned(), ElementsAre("0 Badge OstreVan"));
    EXPECT_EQ(TextOf("Canvas/ViewManager/RewardView/RewardContent/Title"), "Ostre Van badge");
    EXPECT_EQ(TextOf("Canvas/ViewManager/RewardView/RewardContent/Footer/Counter/Count"), "0");
    EXPECT_THAT(PlaysSince(savedAt), Contains("0 CubCreator5"));

    // The reward view's callback: "MusicUI" stopped and back at 0.3, and the globe opened for a new cub,
    // its cub button waiting to pop in.
    WaitFor("LocationSelectorView");
    EXPECT_EQ(Object("Canvas/ViewManager/LocationSelectorView/CubButton").GetTransform().LocalScale().x, 0);
    EXPECT_FALSE(AudioManager::Instance()->sounds.empty());
    EXPECT_EQ(AudioManager::Instance()->GetVolume("MusicUI"), CubCreatorView::MusicVolume);
    bool musicPlays = false;
    for (const Sound& sound : AudioManager::Instance()->sounds)
        if (sound.name == "MusicUI") musicPlays = sound.IsPlaying();
    EXPECT_FALSE(musicPlays);
}

TEST_F(CreatorTest, ANewAccountsFirstCubIsSavedToTheCloudWithItsTypedName) {
    SignedInEarlier(Staff("ann"));
    Start("CubCreatorView");
    EXPECT_EQ(Auth::Status(), AuthStatus::Authed);
    driver.Click(Editor + "/NamePanel/NameInput");
    RunMs(600);
    for (const char* key : {"A", "N", "N"})
        driver.Click(std::string("Canvas/KeyboardModal/Container/Keys/") + key);
    driver.Click("Canvas/KeyboardModal/Container/Keys/Enter");
    RunMs(600);
    for (int i = 0; i < 3; ++i) Next();
    const std::int64_t savedAt = NowMs() + 10;
    ClickAt(savedAt, Submit);
    ASSERT_TRUE(RunUntil([] { return CubStore::SelectedCub() != nullptr; }));
    const auto cub = CubStore::SelectedCub();
    EXPECT_EQ(cub->Name, "Ann");
    ASSERT_TRUE(cub->CubId.has_value());
    ASSERT_TRUE(RunUntil([&] { return OnServer("cubs/" + *cub->CubId).has_value(); }));
    const auto stored = OnServer("cubs/" + *cub->CubId);
    ASSERT_NE(stored->Find("name"), nullptr);
    EXPECT_EQ(stored->Find("name")->AsString(), "Ann");
    EXPECT_FALSE(DeviceFileExists());
    EXPECT_EQ(WaitFor("RewardView") - savedAt, 4500 + 200);
    EXPECT_THAT(RewardsEarned(), ElementsAre("0 Badge OstreVan"));
}

// ---- the edit save ----

class EditorTest : public CreatorTest {
protected:
    void SetUp() override {
        CreatorTest::SetUp();
        WriteDeviceFile({"Mia"});
        Start();
        CubStore::SetSelectedCub(CubStore::Cubs()->begin()[0]);
        RunMs(100);
    }
};

TEST_F(EditorTest, EditingShowsTheTabsAndTheCubsLookAndSavesAChangeBeforeRunningTheBackAction) {
    const std::int64_t openAt = OpenEditing();
    RunMs(openAt + 1000 - NowMs());
    EXPECT_THAT(ShownPanels(), ElementsAre("SkinPanel"));
    EXPECT_EQ(Mark(), "tick");
    EXPECT_FALSE(Shown(Back));
    for (const char* tab : {"SkinTab", "HeadTab", "OutfitTab"}) EXPECT_TRUE(Shown(Editor + "/" + tab)) << tab;
    EXPECT_EQ(platform::ui::RectTransform::Of(Object(Editor)).AnchoredPosition().y, 0);
    // The device file's cub: "Head/girl1", "Body/body1Outfit1", hair 0, skin 1, outfit colour 2.
    EXPECT_EQ(Card("SkinPanel", "Skin1").GetComponent<platform::ui::Image>()->GetColor(),
              platform::scene::Color::White());
    EXPECT_THAT(PreviewParts(), Contains("Head/girl1"));
    EXPECT_THAT(VoiceOversSince(openAt), ElementsAre("700 CubEditor"));

    // A tab changes the panel; the Head tab's panel shows after the cross-fade.
    driver.Click(Editor + "/HeadTab");
    RunMs(400);
    EXPECT_THAT(ShownPanels(), ElementsAre("HeadPanel"));
    driver.Click(Editor + "/HeadPanel/HairPalette/Color4/Inner");
    RunMs(100);
    const std::int64_t savedAt = NowMs() + 10;
    ClickAt(savedAt, Submit);
    RunMs(100);
    EXPECT_EQ(CubStore::SelectedCub()->HairColorIndex, 4);
    const auto onDevice = Utils::LoadFile<CubList>(CubsFile());
    ASSERT_TRUE(onDevice.has_value());
    EXPECT_EQ(onDevice->begin()[0]->HairColorIndex, 4);
    EXPECT_THAT(backs, ElementsAre(savedAt));
}

TEST_F(EditorTest, SavingWithNothingChangedWritesNothingAndEmptyingTheNameSavesTheDefaultName) {
    const std::string before = DeviceFileBytes(CubsFile());
    OpenEditing(CubCreatorPanel::Name);
    EXPECT_THAT(ShownPanels(), ElementsAre("NamePanel"));
    const std::int64_t savedAt = NowMs() + 10;
    ClickAt(savedAt, Submit);
    RunMs(100);
    EXPECT_EQ(DeviceFileBytes(CubsFile()), before);
    EXPECT_THAT(backs, ElementsAre(savedAt));

    ViewManager::OpenView("IntroVideoView");
    WaitUncovered("IntroVideoView");
    OpenEditing(CubCreatorPanel::Name);
    driver.Click(Editor + "/NamePanel/NameInput");
    RunMs(600);
    driver.Click("Canvas/KeyboardModal/Container/Keys/Backspace");
    driver.Click("Canvas/KeyboardModal/Container/Keys/Backspace");
    driver.Click("Canvas/KeyboardModal/Container/Keys/Backspace");
    driver.Click("Canvas/KeyboardModal/Container/Keys/Enter");
    RunMs(600);
    EXPECT_EQ(View().ActivePanel(), CubCreatorPanel::Name);
    driver.Click(Submit);
    RunMs(100);
    EXPECT_EQ(CubStore::SelectedCub()->Name, "Ostre Van");
    EXPECT_NE(DeviceFileBytes(CubsFile()), before);
    EXPECT_EQ(backs.size(), 2u);
}

// ---- saves that do not go through, and openings without what they need ----

TEST_F(CreatorTest, ACreateSaveThatFailsOrMakesNoCubGivesTheScreenBackForAnotherTry) {
    struct Case {
        const char* name;
        std::function<void()> breakSave;
        const char* logged;
    };
    const Case cases[] = {
        {"the device file cannot be written", [] { DeviceFiles::Faults().FailAt = SaveStep::Open; },
         "HandleNextClick(): "},
        // A sign-in under way: the account state is pending and the store makes no cub.
        {"the account state is pending",
         [this] {
             platform::core::Forget(Auth::Login(Staff("kim"), Password));
             RunUntil([] { return Auth::Status() == AuthStatus::Pending; });
         },
         "HandleNextClick(): no cub was created"},
    };
    MakeAccount(Staff("kim"));
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenCreating();
        for (int i = 0; i < 3; ++i) Next();
        c.breakSave();
        const std::size_t logFrom = LogSize();
        driver.Click(Submit);
        RunMs(200);
        EXPECT_TRUE(Shown(Submit));
        EXPECT_TRUE(Shown(Back));
        EXPECT_FALSE(View().IsBusy());
        EXPECT_EQ(CubStore::SelectedCub(), nullptr);
        bool logged = false;
        for (const auto& line : LinesFrom(logFrom))
            logged = logged ||
                     (line.Level == platform::core::LogLevel::Error && line.Message.starts_with(c.logged));
        EXPECT_TRUE(logged);
        RunMs(6000);
        EXPECT_EQ(ShownViews(), std::vector<std::string>{"CubCreatorView"});
        EXPECT_THAT(RewardsEarned(), IsEmpty());
        DeviceFiles::Faults().FailAt.reset();
        RunUntil([] { return Auth::Status() != AuthStatus::Pending; });
        ViewManager::OpenView("IntroVideoView");
        WaitUncovered("IntroVideoView");
    }
}

TEST_F(EditorTest, AnEditSaveThatFailsGivesTheScreenBackAndOneWithoutABackActionReturnsToThePreviousView) {
    OpenEditing();
    driver.Click(Editor + "/SkinPanel/Scroller/Content/Skin3");
    DeviceFiles::Faults().FailAt = SaveStep::Open;
    driver.Click(Submit);
    RunMs(200);
    EXPECT_TRUE(Shown(Submit));
    EXPECT_FALSE(View().IsBusy());
    EXPECT_TRUE(LoggedStartingWith(platform::core::LogLevel::Error, "HandleNextClick(): "));
    EXPECT_THAT(backs, IsEmpty());

    DeviceFiles::Faults().FailAt.reset();
    ViewManager::OpenView("IntroVideoView");
    WaitUncovered("IntroVideoView");
    OpenEditing(CubCreatorPanel::Skin, false);
    driver.Click(Submit);
    EXPECT_EQ(WaitUncovered("IntroVideoView") > 0, true);
    EXPECT_TRUE(Logged(Error("CubCreatorView.PerformEditSubmit() no back action")));
}

TEST_F(CreatorTest, OpenedWithoutArgumentsItReturnsToThePreviousViewOrAsAStartViewOpensAsTheCubRouteWould) {
    Start();
    ViewManager::OpenViewFade("CubCreatorView");
    RunMs(1000);
    EXPECT_EQ(ShownViews(), std::vector<std::string>{"IntroVideoView"});
    EXPECT_TRUE(Logged(Error("CubCreatorView.OnViewOpen() opened without CubCreatorViewArgs")));

    // A scene switch handing over the creator as the start view, without arguments: there is no
    // previous view, and no cub yet, so it opens as the cub route would open it, creating.
    ViewManager::OpenScene(Scenes::UISceneName, "CubCreatorView");
    ASSERT_TRUE(RunUntil([] {
        return CubCreatorView::Instance() && CubCreatorView::Instance()->GetGameObject().ActiveSelf() &&
               !Navigator().IsSwitching();
    }));
    const std::int64_t startAt = NowMs();
    RunMs(1000);
    EXPECT_EQ(Count(Error("CubCreatorView.OnViewOpen() opened without CubCreatorViewArgs")), 2u);
    EXPECT_EQ(CubCreatorView::Instance()->ActivePanel(), CubCreatorPanel::Name);
    EXPECT_EQ(Object(Editor + "/SkinPanel/Scroller/Content").GetTransform().ChildCount(), 4u);
    EXPECT_THAT(VoiceOversSince(startAt - 700), Contains(::testing::EndsWith(" CubCreator1")));
    EXPECT_THAT(EngineLines(platform::core::LogLevel::Warning),
                Not(Contains(::testing::HasSubstr("is already open"))));
}

TEST_F(CreatorTest, EditingACubWithStoredColoursOutsideTheTablesDrawsThemAsTheFirstColours) {
    CubList list;
    list.Add(std::make_shared<Cub>("Zed", "Head/boy9", "Body/body1Outfit1", 42, -1, 2));
    Utils::SaveFile(list, CubStore::cubsFilename);
    Start();
    CubStore::SetSelectedCub(CubStore::Cubs()->begin()[0]);
    RunMs(100);
    OpenEditing(CubCreatorPanel::Head);
    EXPECT_THAT(Exceptions(), IsEmpty());
    EXPECT_TRUE(Logged(Error("CubCreatorView.InitContent() invalid hair colour 42")));
    EXPECT_TRUE(Logged(Error("CubCreatorView.InitContent() invalid skin colour -1")));
    // The unknown head starts from the first head; the colours from index 0.
    EXPECT_THAT(PreviewParts(), Contains("Head/boy1"));
    const auto& hair = Preview().GetSkeleton()->FindSlot("hairFront")->GetColor();
    const Color first = CubSkeleton::HairColors[0].ToColor();
    EXPECT_NEAR(hair.R, first.r, 1e-3);
    EXPECT_TRUE(Object(Editor + "/HeadPanel/HairPalette/Color0").GetComponent<ColorButton>()->IsSelected());
}

}  // namespace
}  // namespace Ostrevan::testing
