#pragma once
// LocationSelectorView ("LocationSelectorView"): the globe screen. Each opening clears busy, binds the
// globe's pins on the first opening of the scene, swaps "MusicUI" for the looped
// "LocationSelectorAmbience" (200 ms apart), refreshes the cub button (at scale 0 for `ViewCubHub`, else
// 1), resets the globe and then, unless the new-location announcement is still due on this device
// (busy, 700 ms, the announcement, then on), starts the opener's voice-over: none for `None`;
// "LocationSelectorVO" 300 ms on for `PickAnEnvironment` (also for missing or foreign arguments); for
// `ViewCubHub` the cub button pops in after 700 ms with "RevealBoing" and "LocationSelectorCubHub" follows
// 300 ms later. A pin click on a Complete location opens its card (busy until it closes), on a Ready one
// starts its download; any other status is logged and ignored. The card's submit opens
// "{location}/{location}Scene" 500 ms later and sends "Location_Opened_{location}"; when that scene
// cannot load, the card closes and the globe takes clicks again. Leaving stops the voice-over and swaps
// the music back.

#include <string>

#include "avatar/star_button.h"
#include "platform/core/cancellation.h"
#include "platform/core/subscription.h"
#include "platform/core/task.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/ui/button.h"
#include "shell/view_args.h"
#include "shell/view_interfaces.h"
#include "shell/view_manager.h"
#include "state/enums.h"

namespace Ostrevan {

class Earth;
class EarthModal;
class EarthPin;

class LocationSelectorView : public platform::scene::Component, public IViewOpen, public IViewClose {
public:
    static constexpr int AudioSwitchMs = 200;
    static constexpr int FeatureModalDelayMs = 700;
    static constexpr int CubButtonDelayMs = 700;
    static constexpr float CubButtonPopSeconds = 2;
    static constexpr int VoiceOverDelayMs = 300;
    static constexpr int OpenSceneDelayMs = 500;

    // ---- set with the scene ----
    /// Back to the cub selector.
    platform::scene::Handle<platform::ui::Button> BackButton;
    /// The HUD cub button, to the cub hub.
    platform::scene::Handle<Ostrevan::CubButton> CubButton;

    void OnViewOpen(ViewArgsPtr args) override;
    void OnViewClose() override;

    void HandleBackClick();
    void HandleCubButtonClick();
    void HandleEarthPinClick(EarthPin& pin);
    void HandleEarthModalClose(Location location, bool wasSubmitted);
    /// The voice-over of an opener: "LocationSelectorVO", "LocationSelectorCubHub", or none.
    static std::string GetVOName(LocationSelectorVO vo);

    bool IsBusy() const { return isBusy; }

protected:
    void Awake() override;

private:
    void PlaySounds(LocationSelectorVO vo);
    platform::core::Task<> PlaySoundsAsync(LocationSelectorVO vo, platform::core::CancellationToken token);
    platform::core::Task<> SwitchAudio(std::string from, std::string to, int delayMs);
    platform::core::Task<> OpenFeatureModalAsync(LocationSelectorVO vo);
    void HandleFeatureModalClosed(LocationSelectorVO vo);
    platform::core::Task<> OpenLocationAsync(Location location);
    void HandleSceneOpenFailed();
    static void ReturnFromCubHub();

    platform::scene::Handle<Earth> earth;
    platform::scene::Handle<EarthModal> earthModal;
    bool isInitialised = false;
    bool isBusy = false;
    /// The current voice-over sequence.
    platform::core::CancellationTokenSource audioTask;
    /// The location scene the card's submit asks for.
    SceneSwitchWatch sceneSwitch;
};

}  // namespace Ostrevan
