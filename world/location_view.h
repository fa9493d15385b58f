#pragma once
// LocationView ("LocationView"): the HUD of a location scene and its start view (one per scene; a second
// logs "Multiple instances detected" and replaces the first). Its first opening starts the scene through
// the director's `StartIntros`; every opening refreshes the cub button and clears the busy flag, before
// the scene is started, so a flow the start begins (the cutscene after the tenth visit) keeps the view
// busy. While busy every button is ignored; the director sets the flag for its modal flows.
//
// Exploring, `DefaultControls` shows the globe, map and cub buttons: the globe button goes back to the
// globe ("LocationSelectorView" of "UIScene") in any scene state; the map button (exploring only) opens
// the director's map, fades the default controls out and `MapControls` in after 0.7 s, and from then on
// a tap on the view's background acts as the back button; back returns to exploring and brings the
// default controls back after 1.2 s. Each stays busy until its fade-in ends. The cub button (exploring
// only) opens "CubHubView" with a fade, stopping "Music" and looping "MusicUI" 200 ms later; the hub's
// back reverses both. The statics act on the live view and do nothing without one.

#include <string>

#include "avatar/star_button.h"
#include "platform/core/task.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/single_instance.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_handlers.h"
#include "platform/ui/image.h"
#include "shell/view_interfaces.h"

namespace Ostrevan {

class LocationView : public platform::scene::Component,
                     public platform::scene::SingleInstance<LocationView>,
                     public IViewOpen,
                     public platform::ui::IPointerClickHandler {
public:
    static constexpr float FadeSeconds = 0.2f;
    /// How long after the map button the map's controls fade in.
    static constexpr float MapControlsDelaySeconds = 0.7f;
    /// How long after back the default controls fade in.
    static constexpr float DefaultControlsDelaySeconds = 1.2f;
    static constexpr int AudioSwitchMs = 200;
    static constexpr float MapButtonPulseSeconds = 2;

    // ---- set with the scene ----
    platform::scene::Handle<Ostrevan::CubButton> CubButton;
    platform::scene::Handle<platform::ui::Button> EarthButton;
    platform::scene::Handle<platform::ui::Button> MapButton;
    platform::scene::Handle<platform::ui::Button> BackButton;
    /// The controls shown while exploring.
    platform::scene::Handle<platform::ui::CanvasGroup> DefaultControls;
    /// The controls shown while the map is open (the back button among them).
    platform::scene::Handle<platform::ui::CanvasGroup> MapControls;

    static void SetBusy(bool value);
    static void SetMapButtonActive(bool value);
    /// The cub button hidden at once (it stays clickable).
    static void DisableCubButton();
    static void EnableCubButtonWithPunch();
    /// The map button shown, springing from scale 0 to 1 over 2 s, with "RevealBoing".
    static void ShowMapButtonWithPulse();

    bool IsBusy() const { return isBusy; }

    void OnViewOpen(ViewArgsPtr args) override;
    /// A tap that reached the view itself: back, while the map is shown.
    void OnPointerClick(platform::ui::PointerEventData& eventData) override;

    void HandleEarthClick();
    void HandleMapClick();
    void HandleBackClick();
    void HandleCubButtonClick();

    /// Stops `from`, then loops `to` `delayMs` later; returns at once.
    void SwitchAudio(std::string from, std::string to, int delayMs);
    void HideDefaultControls();
    /// Shows the default controls and fades them in after `delaySeconds`; the view is busy until then.
    void ShowDefaultControls(float delaySeconds);

protected:
    void Awake() override;

private:
    /// True when the director explores (the map and cub buttons act only then).
    static bool IsExploring();
    static void ReturnFromCubHub();
    platform::core::Task<> SwitchAudioAsync(std::string from, std::string to, int delayMs);
    void ClearBusy() { isBusy = false; }

    platform::scene::Handle<platform::ui::Image> viewImage;
    bool isInitialised = false;
    bool isBusy = false;
};

}  // namespace Ostrevan
