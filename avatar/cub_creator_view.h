#pragma once
// CubCreatorView ("CubCreatorView"): makes a new cub or changes the selected cub's name and look, with a
// large preview avatar showing every choice at once. Creating is a wizard through the Name, Skin, Head
// and Outfit panels, each with its voice-over (700 ms after it is asked for, from the screen's own sound
// bank); its save creates and selects the cub, celebrates, and 4500 ms later opens "RewardView" on the
// badge `OstreVan`, whose callback leads to the globe. Editing shows the Skin, Head and Outfit tabs; its
// save updates the selected cub (nothing is written when nothing changed) and runs the opener's back
// action. Nothing is stored until a save.
//
// Every opening needs `CubCreatorViewArgs`; one without them logs and falls back to the previous view,
// or, as a start view, takes the cub route (creating on the Name panel when there is no cub yet). A save
// whose store call fails, or that makes no cub (the account state is pending), logs under its handler's name
// and gives the screen back: the buttons shown again, the busy flag cleared. An edit save without a back
// action logs and returns to the previous view.

#include <memory>
#include <string>
#include <vector>

#include "avatar/creator_cards.h"
#include "avatar/cub_skeleton.h"
#include "platform/core/cancellation.h"
#include "platform/core/task.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/single_instance.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "shell/local_audio.h"
#include "shell/ov_input_field.h"
#include "shell/panel.h"
#include "shell/panel_tab.h"
#include "shell/view_interfaces.h"
#include "state/catalogues/outfit_meta.h"

namespace Ostrevan {

class CubCreatorView : public platform::scene::Component,
                       public platform::scene::SingleInstance<CubCreatorView>,
                       public IViewOpen {
public:
    static constexpr int VoiceOverDelayMs = 700;
    static constexpr int RewardDelayMs = 4500;
    static constexpr float RewardMusicVolume = 0.15f;
    static constexpr float MusicVolume = 0.3f;
    /// The vertical offsets of "Editor" while creating (no tabs) and while editing.
    static constexpr float CreatingEditorOffset = 145;
    /// The name a cub gets when its name is left empty.
    static constexpr const char* DefaultName = "Ostre Van";

    // ---- set with the scene ----
    platform::scene::Prefab SkinCardTemplate;
    platform::scene::Prefab HeadCardTemplate;
    platform::scene::Prefab OutfitCardTemplate;
    platform::scene::Prefab ColorButtonTemplate;
    /// The screen's own sound bank (its voice-overs).
    platform::scene::Handle<LocalAudio> Audio;

    void OnViewOpen(ViewArgsPtr args) override;

    // ---- the controls ----
    void HandleNextClick();
    void HandleBackClick();
    void HandleTabClick(CubCreatorPanel panel);
    void HandleSkinCardClick(SkinCard& card);
    void HandleHeadCardClick(HeadCard& card);
    void HandleHairColorClick(ColorButton& button);
    void HandleOutfitCardClick(OutfitCard& card);

    // ---- what the screen holds (for its readers) ----
    CubCreatorPanel ActivePanel() const { return activePanel; }
    bool IsBusy() const { return isBusy; }

protected:
    void Awake() override;
    void OnDisable() override;

private:
    struct PanelParts {
        platform::scene::Handle<Panel> panel;
        platform::scene::Handle<PanelTab> tab;
        platform::scene::Handle<platform::ui::ScrollRect> scroller;
    };

    void InitContent();
    void InitScrollers();
    CubCreatorPanel GetInitialPanel() const;
    void SetSelectedTab(CubCreatorPanel panel);
    void RefreshOutfitAvailability();
    void SetHeadCardColors();
    void SetSelectedSkinCard();
    void SetSelectedHeadCard();
    void SetSelectedHairColor();
    void SetSelectedOutfitCard();
    void ApplySettingsToCub();
    void ApplyColorsToCub();
    void AnimateCub();
    void ShowPanel(CubCreatorPanel panel);
    void PlayVO(std::string name);
    platform::core::Task<> PlayVOAsync(std::string name, platform::core::CancellationToken token);
    platform::core::Task<> PerformCreateSubmit();
    platform::core::Task<> PerformEditSubmit();
    bool IsDirty() const;
    /// The name input's text, or the default name when it is empty.
    std::string NameToSave() const;
    /// The buttons shown again and the busy flag cleared after a save that did not go through.
    void RestoreAfterFailedSave();
    void SetSubmitMarks(bool arrow);
    void ShowButtons(bool back, bool submit);
    PanelParts& Parts(CubCreatorPanel panel) { return panels[static_cast<std::size_t>(panel)]; }
    static void OpenGlobeAfterReward();

    bool isCreating() const { return args && args->IsCreating; }

    std::shared_ptr<const CubCreatorViewArgs> args;
    platform::scene::Handle<CubSkeleton> preview;
    platform::scene::Handle<platform::scene::GameObject> submitButton, tick, arrow, backButton;
    platform::scene::Handle<platform::ui::RectTransform> editor;
    platform::scene::Handle<OV_InputField> nameInput;
    platform::scene::Handle<platform::scene::GameObject> hairPalette;
    PanelParts panels[4];

    std::vector<const platform::anim::Skin*> headSkins;
    std::vector<const OutfitMeta*> validOutfits;
    std::vector<platform::scene::Handle<SkinCard>> skinCards;
    std::vector<platform::scene::Handle<HeadCard>> headCards;
    std::vector<platform::scene::Handle<OutfitCard>> outfitCards;
    std::vector<platform::scene::Handle<ColorButton>> colorButtons;

    const platform::anim::Skin* headSkin = nullptr;
    const OutfitMeta* outfitMeta = nullptr;
    int hairColorIndex = 0;
    int skinColorIndex = 0;
    CubCreatorPanel activePanel = CubCreatorPanel::Name;
    bool isBusy = false;
    bool isInitialised = false;
    platform::core::CancellationTokenSource audioTask;
};

}  // namespace Ostrevan
