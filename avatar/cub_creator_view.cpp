/*
 * Runs the screen on which a cub is made, step by step through four panels, or edited, with tabs
 * that switch freely between three of them. Opening it sets the current choices (`headSkin`,
 * `outfitMeta`, `hairColorIndex`, `skinColorIndex`) at random or from the selected cub, then
 * pushes them to the cards, the swatches and the preview avatar. A tap on a card or swatch changes
 * one choice and refreshes what depends on it; the cub itself is written only at the final submit.
 * `isBusy` makes the click handlers ignore taps during a panel fade, a save or the way out, and is
 * released when the fade ends or the save fails.
 */
#include "avatar/cub_creator_view.h"

#include <fmt/format.h>

#include "backend/analytics.h"
#include "platform/core/delay.h"
#include "platform/core/random.h"
#include "platform/core/run_context.h"
#include "platform/core/task_helpers.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "shell/audio_manager.h"
#include "shell/cub_route.h"
#include "shell/find_child.h"
#include "shell/view_manager.h"
#include "shell/wire_button.h"
#include "state/cub.h"
#include "state/cub_store.h"
#include "state/log.h"
#include "state/reward.h"

namespace Ostrevan {

using platform::core::CancellationToken;
using platform::core::Task;
using platform::scene::GameObject;
using platform::scene::Transform;

namespace {

constexpr CubCreatorPanel allPanels[] = {CubCreatorPanel::Name, CubCreatorPanel::Skin, CubCreatorPanel::Head,
                                         CubCreatorPanel::Outfit};
// This table, `tabPaths` and `panels` are indexed by the numeric value of `CubCreatorPanel`, so
// their entries must stay in the order of that enum.
constexpr const char* panelPaths[] = {"Editor/NamePanel", "Editor/SkinPanel", "Editor/HeadPanel",
                                      "Editor/OutfitPanel"};
// The name panel has no tab: its null entry leaves the tab handle empty, and the loops over tabs
// skip it.
constexpr const char* tabPaths[] = {nullptr, "Editor/SkinTab", "Editor/HeadTab", "Editor/OutfitTab"};

void SetShown(const platform::scene::Handle<GameObject>& object, bool shown) {
    if (GameObject* o = object.Get()) o->SetActive(shown);
}

/// Both vertical offsets of a rectangle (its bottom and top edges from its anchors) set to `offset`.
void SetVerticalOffsets(platform::ui::RectTransform& rect, float offset) {
    // With a height delta of 0 both edges lie equally far from their anchors, so the anchored y
    // alone is that distance: an offset of 50 moves the bottom and the top up by 50 each.
    rect.SetSizeDelta({rect.SizeDelta().x, 0});
    rect.SetAnchoredPosition({rect.AnchoredPosition().x, offset});
}

/// A stored colour index that its table cannot hold is drawn as 0.
int CheckedIndex(int index, std::size_t size, std::string_view what) {
    // The sign is tested first, so the cast never turns a negative index into a huge one. For a
    // table of 5, index 4 passes, while 5 and -1 are logged and become 0.
    if (index >= 0 && static_cast<std::size_t>(index) < size) return index;
    Log::Error(fmt::format("CubCreatorView.InitContent() invalid {} {}", what, index));
    return 0;
}

// Only these two prefixes are offered as a choice. A head such as "Head/inuit1", which the avatar
// wears with the outfit "Body/inuit", gets no card.
bool IsHeadSkin(std::string_view name) {
    return name.starts_with("Head/boy") || name.starts_with("Head/girl");
}

void PlayTap() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayTapSound();
}

}  // namespace

// Looks the children up once and keeps handles to them. The code below tests a handle before using
// it, so a missing child is skipped, except for the preview, without which `OnViewOpen` leaves the
// screen again.
void CubCreatorView::Awake() {
    RegisterInstance(*this);
    const Transform& root = GetTransform();
    preview = FindChildComponent<CubSkeleton>(root, "CubLargeUI");
    submitButton = FindChild(root, "SubmitButton");
    tick = FindChild(root, "SubmitButton/Tick");
    arrow = FindChild(root, "SubmitButton/Arrow");
    backButton = FindChild(root, "BackButton");
    if (GameObject* editorObject = FindChild(root, "Editor"))
        editor = platform::ui::RectTransform::Find(*editorObject);
    nameInput = FindChildComponent<OV_InputField>(root, "Editor/NamePanel/NameInput");
    hairPalette = FindChild(root, "Editor/HeadPanel/HairPalette");
    for (CubCreatorPanel panel : allPanels) {
        const auto i = static_cast<std::size_t>(panel);
        panels[i].panel = FindChildComponent<Panel>(root, panelPaths[i]);
        if (tabPaths[i]) panels[i].tab = FindChildComponent<PanelTab>(root, tabPaths[i]);
        // Index 0 is the name panel, which holds an input field and no scroller.
        if (i > 0)
            panels[i].scroller =
                FindChildComponent<platform::ui::ScrollRect>(root, std::string(panelPaths[i]) + "/Scroller");
    }
    WireButton(root, "SubmitButton", this, &CubCreatorView::HandleNextClick);
    WireButton(root, "BackButton", this, &CubCreatorView::HandleBackClick);
    // A tab's own button carries its panel, so one handler serves the three tabs.
    for (CubCreatorPanel panel : {CubCreatorPanel::Skin, CubCreatorPanel::Head, CubCreatorPanel::Outfit})
        if (auto* button =
                FindChildComponent<platform::ui::Button>(root, tabPaths[static_cast<std::size_t>(panel)]))
            button->OnClick().AddListener([this, panel] { HandleTabClick(panel); }, GetLifetime());
}

// A voice line still waiting out its delay is dropped here and never starts; one already handed to
// the audio bank gets the cancel through the same token.
void CubCreatorView::OnDisable() {
    audioTask.Cancel();
}

void CubCreatorView::OnViewOpen(ViewArgsPtr viewArgs) {
    // The view is reused between visits, and a successful submit or a way out leaves the flag set,
    // so each opening must clear it.
    isBusy = false;
    // Arguments of another type cast to null and are treated like missing ones.
    auto given = std::dynamic_pointer_cast<const CubCreatorViewArgs>(viewArgs);
    // The view being left is still the shown one while this one opens; a start view has none.
    ViewManager* navigator = ViewManager::Instance();
    GameObject* from = navigator ? navigator->ActiveView() : nullptr;
    // If nothing is active, or this view is itself the active one, there is no earlier view to
    // return to.
    const bool hasPrevious = from && from != &GetGameObject();
    if (!given) {
        Log::Error("CubCreatorView.OnViewOpen() opened without CubCreatorViewArgs");
        const CubList* cubs = CubStore::Cubs();
        // As a start view with no cub yet, open as the cub route would open this view (reopening it from
        // here would be refused, the view being the one opening).
        if (!hasPrevious && (!cubs || cubs->Empty()))
            given = std::make_shared<CubCreatorViewArgs>(true, CubCreatorPanel::Name);
    } else if (!given->IsCreating && !CubStore::SelectedCub()) {
        Log::Error("CubCreatorView.OnViewOpen() no selected cub to edit");
        // `InitContent` reads the selected cub without testing it when editing, so this case must
        // take the same way out as missing arguments.
        given.reset();
    }
    if (!given || !preview) {
        if (!preview) Log::Error("CubCreatorView.OnViewOpen() no preview avatar");
        // Keeps the handlers quiet while the screen fades away, since its content was not set up
        // for this visit.
        isBusy = true;
        if (hasPrevious)
            ViewManager::OpenPreviousViewFade();
        else
            OpenCubRoute();
        return;
    }
    // Must be stored before `InitContent`, which reads the initial panel from it.
    args = std::move(given);
    InitContent();
    PlayVO(isCreating() ? "CubCreator1" : "CubEditor");
}

void CubCreatorView::InitContent() {
    AudioManager* audio = AudioManager::Instance();
    if (audio) audio->PlaySoundLoop("MusicUI");

    // The cards are built on the first opening only and reused later; building them again would
    // double every list. `headSkins` has to be filled first, because `InitScrollers` makes one
    // head card per entry.
    if (!isInitialised) {
        for (const platform::anim::Skin* skin : preview->GetSkins())
            if (IsHeadSkin(skin->Name())) headSkins.push_back(skin);
        InitScrollers();
        isInitialised = true;
    }

    // Set before the tabs and panels below, which are switched by comparing with it.
    activePanel = GetInitialPanel();

    if (isCreating()) {
        if (audio) audio->StopSound("MusicIntro");
        if (OV_InputField* input = nameInput.Get()) input->SetText("");
        validOutfits = OutfitMeta::FindIncluded();
        // The size is passed as the upper bound and the result used directly as an index, so this
        // relies on `Range` leaving that bound out: 12 heads must give 0 to 11. The draws share
        // one generator, so changing their order changes which cub a given random sequence
        // produces.
        auto& random = platform::core::RunContext::Current().Rand();
        headSkin =
            headSkins.empty() ? nullptr : headSkins[random.Range(0, static_cast<int>(headSkins.size()))];
        outfitMeta = validOutfits[random.Range(0, static_cast<int>(validOutfits.size()))];
        hairColorIndex = random.Range(0, static_cast<int>(CubSkeleton::HairColors.size()));
        skinColorIndex = random.Range(0, static_cast<int>(CubSkeleton::SkinColors.size()));
        for (auto& parts : panels)
            if (PanelTab* tab = parts.tab.Get()) tab->SetActive(false);
        if (editor) SetVerticalOffsets(*editor, CreatingEditorOffset);
        // The arrow stands for a further panel. `HandleNextClick` swaps it for the tick on
        // reaching the outfits, and `HandleBackClick` swaps it back on leaving them.
        SetSubmitMarks(true);
    } else {
        const std::shared_ptr<Cub> cub = CubStore::SelectedCub();
        if (OV_InputField* input = nameInput.Get()) input->SetText(cub->Name);
        validOutfits = OutfitMeta::FindValid(*cub);
        headSkin = headSkins.empty() ? nullptr : headSkins.front();
        for (const platform::anim::Skin* skin : headSkins)
            if (skin->Name() == cub->HeadSkinName) headSkin = skin;
        outfitMeta = &OutfitMeta::Find(*cub);
        // A corrected index also counts as a change: a stored 99 is shown as 0, `IsDirty` compares
        // 0 with 99, and the next submit writes the 0.
        hairColorIndex = CheckedIndex(cub->HairColorIndex, CubSkeleton::HairColors.size(), "hair colour");
        skinColorIndex = CheckedIndex(cub->SkinColorIndex, CubSkeleton::SkinColors.size(), "skin colour");
        for (auto& parts : panels)
            if (PanelTab* tab = parts.tab.Get()) tab->SetActive(true);
        SetSelectedTab(activePanel);
        if (editor) SetVerticalOffsets(*editor, 0);
        SetSubmitMarks(false);
    }

    // The cards and swatches still carry the marks and tints of the last visit, so all of them are
    // refreshed here, after the choices and `validOutfits` are final.
    RefreshOutfitAvailability();
    SetHeadCardColors();
    SetSelectedSkinCard();
    SetSelectedHeadCard();
    SetSelectedHairColor();
    SetSelectedOutfitCard();
    // A normalized position of 1 is the top of the list.
    for (auto& parts : panels)
        if (platform::ui::ScrollRect* scroller = parts.scroller.Get())
            scroller->SetVerticalNormalizedPosition(1);
    // Back is offered only while creating; an edit is left through the submit button.
    ShowButtons(isCreating(), true);
    // The panels switch at once, without a fade, and the others are turned off because the last
    // visit may have ended on a different one.
    for (CubCreatorPanel panel : allPanels)
        if (Panel* shown = Parts(panel).panel.Get()) shown->SetActive(panel == activePanel);
    ApplySettingsToCub();
    AnimateCub();
}

// Runs once per view. If a scroller or its content is missing, that list of cards stays empty and
// the later loops over it do nothing.
void CubCreatorView::InitScrollers() {
    auto contentOf = [this](CubCreatorPanel panel) -> GameObject* {
        platform::ui::ScrollRect* scroller = Parts(panel).scroller.Get();
        platform::ui::RectTransform* content = scroller ? scroller->Content.Get() : nullptr;
        return content ? &content->GetGameObject() : nullptr;
    };
    if (GameObject* content = contentOf(CubCreatorPanel::Skin)) {
        for (int i = 0; i < static_cast<int>(CubSkeleton::SkinColors.size()); ++i) {
            auto& card = platform::scene::Instantiate<SkinCard>(SkinCardTemplate, content);
            card.GetGameObject().SetName(fmt::format("Skin{}", i));
            card.Init(i);
            card.OnClick = [this](SkinCard& clicked) { HandleSkinCardClick(clicked); };
            skinCards.emplace_back(card);
        }
    }
    if (GameObject* content = contentOf(CubCreatorPanel::Head)) {
        for (const platform::anim::Skin* skin : headSkins) {
            auto& card = platform::scene::Instantiate<HeadCard>(HeadCardTemplate, content);
            card.GetGameObject().SetName(fmt::format("Head{}", skin->Name()));
            card.Init(*skin);
            card.OnClick = [this](HeadCard& clicked) { HandleHeadCardClick(clicked); };
            headCards.emplace_back(card);
        }
    }
    if (GameObject* palette = hairPalette.Get()) {
        for (int i = 0; i < static_cast<int>(CubSkeleton::HairColors.size()); ++i) {
            auto& swatch = platform::scene::Instantiate<ColorButton>(ColorButtonTemplate, palette);
            swatch.GetGameObject().SetName(fmt::format("Color{}", i));
            swatch.Init(i, CubSkeleton::HairColors[static_cast<std::size_t>(i)]);
            swatch.OnClick = [this](ColorButton& clicked) { HandleHairColorClick(clicked); };
            colorButtons.emplace_back(swatch);
        }
    }
    if (GameObject* content = contentOf(CubCreatorPanel::Outfit)) {
        // Every outfit gets a card, not just those now valid, because the cards outlive this visit
        // while `validOutfits` changes with the cub; `RefreshOutfitAvailability` hides the rest.
        for (const OutfitMeta& outfit : OutfitMeta::Outfits()) {
            auto& card = platform::scene::Instantiate<OutfitCard>(OutfitCardTemplate, content);
            card.GetGameObject().SetName(fmt::format("Outfit{}", outfit.OutfitId));
            card.Init(outfit);
            card.OnClick = [this](OutfitCard& clicked) { HandleOutfitCardClick(clicked); };
            outfitCards.emplace_back(card);
        }
    }
}

CubCreatorPanel CubCreatorView::GetInitialPanel() const {
    // `activePanel` is used as an array index, so a value outside the enum must not get through;
    // it is logged and replaced by the name panel.
    if (IsDefined(args->InitialPanel)) return args->InitialPanel;
    Log::Error("Invalid CubCreatorPanel");
    return CubCreatorPanel::Name;
}

void CubCreatorView::SetSelectedTab(CubCreatorPanel panel) {
    for (CubCreatorPanel each : allPanels)
        if (PanelTab* tab = Parts(each).tab.Get()) tab->SetSelected(each == panel);
}

void CubCreatorView::RefreshOutfitAvailability() {
    for (const auto& handle : outfitCards) {
        OutfitCard* card = handle.Get();
        if (!card) continue;
        bool offered = false;
        // Outfits are compared by address, so `validOutfits` must point to the same catalogue
        // entries the cards were made from; an equal copy would not match.
        for (const OutfitMeta* outfit : validOutfits) offered = offered || outfit == card->Meta;
        card->SetActive(offered);
    }
}

void CubCreatorView::SetHeadCardColors() {
    // Without an outfit the colour index is 0, the same fallback the preview and the saves use.
    const int outfit = outfitMeta ? static_cast<int>(outfitMeta->Color) : 0;
    for (const auto& card : headCards)
        if (HeadCard* c = card.Get()) c->SetColors(hairColorIndex, skinColorIndex, outfit);
}

void CubCreatorView::SetSelectedSkinCard() {
    for (const auto& card : skinCards)
        if (SkinCard* c = card.Get()) c->SetSelected(skinColorIndex);
}

void CubCreatorView::SetSelectedHeadCard() {
    const std::string name = headSkin ? headSkin->Name() : std::string();
    for (const auto& card : headCards)
        if (HeadCard* c = card.Get()) c->SetSelected(name);
}

void CubCreatorView::SetSelectedHairColor() {
    for (const auto& swatch : colorButtons)
        if (ColorButton* s = swatch.Get()) s->SetSelected(hairColorIndex);
}

void CubCreatorView::SetSelectedOutfitCard() {
    for (const auto& card : outfitCards)
        if (OutfitCard* c = card.Get()) c->SetSelected(outfitMeta);
}

// The full set-up, needed when the head or the body skin changes. For a change of colour alone
// `ApplyColorsToCub` is enough.
void CubCreatorView::ApplySettingsToCub() {
    if (CubSkeleton* avatar = preview.Get())
        avatar->SetupCub(headSkin ? std::string_view(headSkin->Name()) : std::string_view(),
                         outfitMeta ? outfitMeta->SkinName() : std::string_view(), hairColorIndex,
                         skinColorIndex, outfitMeta ? static_cast<int>(outfitMeta->Color) : 0);
}

void CubCreatorView::ApplyColorsToCub() {
    if (CubSkeleton* avatar = preview.Get())
        avatar->ApplyColors(hairColorIndex, skinColorIndex,
                            outfitMeta ? static_cast<int>(outfitMeta->Color) : 0);
}

void CubCreatorView::AnimateCub() {
    CubSkeleton* avatar = preview.Get();
    platform::anim::AnimationState* state = avatar ? avatar->AnimationState() : nullptr;
    if (!state) return;
    // `SetAnimation` replaces what track 0 was playing and `AddAnimation` queues behind it, so the
    // order of calls is the order of play: still, a wave for a new cub, then idle in a loop.
    state->SetAnimation(0, "buildStill", false);
    if (isCreating()) state->AddAnimation(0, "buildWave", false, 0.25f);
    state->AddAnimation(0, "buildIdle", true, 0);
}

void CubCreatorView::HandleSkinCardClick(SkinCard& card) {
    if (isBusy) return;
    PlayTap();
    skinColorIndex = card.SkinColorIndex;
    SetSelectedSkinCard();
    ApplyColorsToCub();
    // The head cards show the skin colour too, so they are tinted again, and only after the index
    // has changed.
    SetHeadCardColors();
}

void CubCreatorView::HandleHeadCardClick(HeadCard& card) {
    if (isBusy) return;
    PlayTap();
    // The card knows just the name of its skin, so the matching entry is looked up; without a
    // match the choice stays as it was.
    for (const platform::anim::Skin* skin : headSkins)
        if (skin->Name() == card.HeadSkin) headSkin = skin;
    SetSelectedHeadCard();
    // No colour has changed, so the head cards keep their tints.
    ApplySettingsToCub();
}

void CubCreatorView::HandleHairColorClick(ColorButton& button) {
    if (isBusy) return;
    PlayTap();
    hairColorIndex = button.ColorIndex;
    SetSelectedHairColor();
    ApplyColorsToCub();
    SetHeadCardColors();
}

void CubCreatorView::HandleOutfitCardClick(OutfitCard& card) {
    if (isBusy) return;
    PlayTap();
    outfitMeta = card.Meta;
    SetSelectedOutfitCard();
    // An outfit brings its own body skin as well as a colour, so recolouring the avatar would not
    // be enough.
    ApplySettingsToCub();
    SetHeadCardColors();
}

// Callers set `isBusy` first, and this method releases it. `activePanel` still names the old panel
// until the fade-in completes, which is how the fade-out finds the right one.
void CubCreatorView::ShowPanel(CubCreatorPanel panel) {
    if (Panel* old = Parts(activePanel).panel.Get()) old->FadeOut();
    Panel* next = Parts(panel).panel.Get();
    // With no panel there is no fade whose end could release the flag, so the switch is completed
    // here at once.
    if (!next) {
        activePanel = panel;
        isBusy = false;
        return;
    }
    // The callback captures this view, so it is bound to the view's lifetime.
    next->FadeIn().SetOnComplete(
        [this, panel] {
            activePanel = panel;
            isBusy = false;
        },
        GetLifetime());
}

void CubCreatorView::HandleTabClick(CubCreatorPanel panel) {
    // A tap on the open panel's own tab is ignored; otherwise the same panel would fade out and in
    // together.
    if (isBusy || panel == activePanel) return;
    isBusy = true;
    PlayTap();
    SetSelectedTab(panel);
    ShowPanel(panel);
}

void CubCreatorView::HandleNextClick() {
    if (isBusy) return;
    isBusy = true;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayConfirmationSound();
    if (!isCreating()) {
        platform::core::Forget(PerformEditSubmit());
        return;
    }
    // One press moves one step: name, skin, head, outfit, then the save. In the last case `isBusy`
    // stays set until the save fails or the view is opened again.
    switch (activePanel) {
        case CubCreatorPanel::Name:
            ShowPanel(CubCreatorPanel::Skin);
            PlayVO("CubCreatorSkinCreate");
            break;
        case CubCreatorPanel::Skin:
            ShowPanel(CubCreatorPanel::Head);
            PlayVO("CubCreatorHead");
            break;
        case CubCreatorPanel::Head:
            ShowPanel(CubCreatorPanel::Outfit);
            PlayVO("CubCreatorOutfit");
            SetSubmitMarks(false);
            break;
        case CubCreatorPanel::Outfit:
            platform::core::Forget(PerformCreateSubmit());
            break;
    }
}

void CubCreatorView::HandleBackClick() {
    if (isBusy) return;
    isBusy = true;
    PlayTap();
    switch (activePanel) {
        case CubCreatorPanel::Name:
            // The name panel is the first step, so going back from it leaves the screen, and the
            // voice line must not carry on into the next view. Steps back between panels let the
            // line run on.
            audioTask.Cancel();
            ViewManager::OpenViewFade("CubSelectorView");
            break;
        case CubCreatorPanel::Skin:
            ShowPanel(CubCreatorPanel::Name);
            break;
        case CubCreatorPanel::Head:
            ShowPanel(CubCreatorPanel::Skin);
            break;
        case CubCreatorPanel::Outfit:
            ShowPanel(CubCreatorPanel::Head);
            SetSubmitMarks(true);
            break;
    }
}

void CubCreatorView::PlayVO(std::string name) {
    audioTask.Cancel();
    // A cancelled source stays cancelled, so each line needs a new one. Cancelling the old one
    // first keeps two lines from overlapping when panels are changed quickly.
    audioTask = platform::core::CancellationTokenSource();
    platform::core::Forget(PlayVOAsync(std::move(name), audioTask.Token()));
}

// The name is taken by value because the task goes on after its caller has returned.
Task<> CubCreatorView::PlayVOAsync(std::string name, CancellationToken token) {
    // `OutcomeOf` hands a cancel back as a result, so a line replaced during the delay ends here
    // quietly.
    const auto waited = co_await platform::core::OutcomeOf(platform::core::Delay(VoiceOverDelayMs, token));
    if (!waited.Succeeded()) co_return;
    // Read after the wait, as the audio object may have gone in the meantime.
    LocalAudio* bank = Audio.Get();
    if (!bank) co_return;
    Task<> said = bank->PlaySoundAsync(std::move(name), token);
    const auto outcome = co_await platform::core::OutcomeOf(said);
    if (outcome.Failed()) Log::Warning(fmt::format("CubCreatorView.PlayVO(): {}", outcome.Message()));
}

std::string CubCreatorView::NameToSave() const {
    const std::string text = nameInput ? nameInput->Text() : std::string();
    return text.empty() ? std::string(DefaultName) : text;
}

Task<> CubCreatorView::PerformCreateSubmit() {
    ShowButtons(false, false);
    // The choices are copied into locals before the first wait, and the lambda below may refer to
    // them because they live as long as this coroutine.
    const std::string head = headSkin ? headSkin->Name() : std::string();
    const std::string body(outfitMeta ? outfitMeta->SkinName() : std::string_view());
    const int outfit = outfitMeta ? static_cast<int>(outfitMeta->Color) : 0;
    Task<std::shared_ptr<Cub>> creating = platform::core::Attempt([&] {
        return CubStore::CreateCub(NameToSave(), head, body, hairColorIndex, skinColorIndex, outfit);
    });
    const auto created = co_await platform::core::OutcomeOf(creating);
    if (created.Canceled()) co_return;
    if (created.Failed()) {
        Log::Error(fmt::format("HandleNextClick(): {}", created.Message()));
        RestoreAfterFailedSave();
        co_return;
    }
    const std::shared_ptr<Cub> cub = created.Value();
    if (!cub) {
        // A pending account state makes no cub: there is nothing to select or to dress.
        Log::Error("HandleNextClick(): no cub was created");
        RestoreAfterFailedSave();
        co_return;
    }
    // The new cub is selected before the reward opens, so the views that follow find it as the
    // current one.
    CubStore::SetSelectedCub(cub);
    // Silences the panel's instructions before the closing line is played.
    audioTask.Cancel();
    if (CubSkeleton* avatar = preview.Get(); avatar && avatar->AnimationState()) {
        avatar->AnimationState()->SetAnimation(0, "buildOutfitSelection", false);
        avatar->AnimationState()->AddAnimation(0, "buildWalkMainFront1", true, 0);
    }
    if (LocalAudio* bank = Audio.Get()) bank->PlaySound("CubCreator5");
    co_await platform::core::Delay(RewardDelayMs);
    // The music is turned down under the reward view; `OpenGlobeAfterReward` restores the volume.
    if (AudioManager* audio = AudioManager::Instance()) audio->SetVolume("MusicUI", RewardMusicVolume);
    // The callback is a static method, so it can run after the reward without needing this view.
    ViewManager::OpenViewFade("RewardView", std::make_shared<RewardViewArgs>(
                                                BadgeId::OstreVan, &CubCreatorView::OpenGlobeAfterReward));
    Analytics::LogEvent_RewardEarned(Reward(0, BadgeId::OstreVan));
}

void CubCreatorView::OpenGlobeAfterReward() {
    if (AudioManager* audio = AudioManager::Instance()) {
        // Stopped before the volume goes back up, so the music does not swell for a moment on the
        // way out.
        audio->StopSound("MusicUI");
        audio->SetVolume("MusicUI", MusicVolume);
    }
    ViewManager::OpenViewFade("LocationSelectorView",
                              std::make_shared<LocationSelectorViewArgs>(LocationSelectorVO::ViewCubHub));
}

Task<> CubCreatorView::PerformEditSubmit() {
    ShowButtons(false, false);
    // With nothing changed the save is skipped and the screen simply closes.
    if (IsDirty()) {
        // Not null here, because `IsDirty` returns false without a selected cub. Holding the
        // pointer keeps this cub alive through the wait even if the selection moves.
        const std::shared_ptr<Cub> cub = CubStore::SelectedCub();
        const std::string head = headSkin ? headSkin->Name() : std::string();
        const std::string body(outfitMeta ? outfitMeta->SkinName() : std::string_view());
        const int outfit = outfitMeta ? static_cast<int>(outfitMeta->Color) : 0;
        Task<> updating = platform::core::Attempt(
            [&] { return cub->Update(NameToSave(), head, body, hairColorIndex, skinColorIndex, outfit); });
        const auto updated = co_await platform::core::OutcomeOf(updating);
        if (updated.Canceled()) co_return;
        if (updated.Failed()) {
            Log::Error(fmt::format("HandleNextClick(): {}", updated.Message()));
            RestoreAfterFailedSave();
            co_return;
        }
    }
    audioTask.Cancel();
    // The opener's own way back comes first; going to the previous view is the fallback when none
    // was given.
    if (const Action& back = args->OnBackClick()) {
        back();
        co_return;
    }
    Log::Error("CubCreatorView.PerformEditSubmit() no back action");
    ViewManager::OpenPreviousViewFade();
}

bool CubCreatorView::IsDirty() const {
    const std::shared_ptr<Cub> cub = CubStore::SelectedCub();
    if (!cub) return false;
    // The raw text is compared, not `NameToSave`, so an emptied field counts as a change and the
    // cub is saved under `DefaultName`.
    const std::string text = nameInput ? nameInput->Text() : std::string();
    const std::string_view head = headSkin ? std::string_view(headSkin->Name()) : std::string_view();
    return text != cub->Name || skinColorIndex != cub->SkinColorIndex || head != cub->HeadSkinName ||
           hairColorIndex != cub->HairColorIndex ||
           (outfitMeta ? outfitMeta->SkinName() : std::string_view()) != cub->BodySkinName ||
           (outfitMeta ? static_cast<int>(outfitMeta->Color) : 0) != cub->OutfitColorIndex;
}

// Brings back the buttons the submit had hidden and releases the handlers, so the user can try
// again; the choices and the open panel were not touched.
void CubCreatorView::RestoreAfterFailedSave() {
    ShowButtons(isCreating(), true);
    isBusy = false;
}

// One of the two marks is on at a time: the arrow for "next", the tick for "done".
void CubCreatorView::SetSubmitMarks(bool showArrow) {
    SetShown(arrow, showArrow);
    SetShown(tick, !showArrow);
}

void CubCreatorView::ShowButtons(bool back, bool submit) {
    SetShown(backButton, back);
    SetShown(submitButton, submit);
}

}  // namespace Ostrevan
