#pragma once
// HotspotModal: a full-screen modal of a location scene presenting one hotspot: its title, a slideshow of
// its pictures and its voice-over, a submit button that opens the hotspot's activity scene and a close
// button (one per scene; a second logs "Multiple instances detected" and replaces the first). Nothing in
// the game opens it; `OpenModal` acts on the live instance; without one it logs and runs the callback at
// once, so its caller is handed back.
//
// An opening centres and shows the modal, titles it (`GetTitle`), hides the submit button for `Sentences`,
// shows only the hotspot's panel of "Container/Inner/Mask/Content" (the child named after the `Hotspot`
// member) and starts its slideshow, then fades in (0.2 s) while "Container" pops in (0.4 s). Once popped
// in it raises the director's `CutsceneOpened`, plays "Hotspot{member}" with "Music" ducked to
// min(0.15, its volume), restored however the line ends, and takes clicks.
//
// Slideshow: with two or more active images under the panel (in tree order) each picture holds for 1 s and
// cross-fades into the next over 0.5 s; the last fades out over the first and the cycle starts again.
//
// The close button and the backdrop play the tap sound, stop the line, raise `CutsceneClosed`, fade out
// (0.2 s), hide the modal and run the opening's callback. Submit plays a confirmation sound, stops the
// line, saves the avatar's position, counts the visit and opens the hotspot's scene (`GetSceneName`)
// behind the location's transition, then sends "Hotspot_Opened_{0}" (for `WheresQuorble` in City after
// "ZolbekScooter_Opened"); it neither closes nor runs the callback, the scene switch ends it (a switch
// that cannot load the scene closes the modal as the close button does). A hotspot
// without a scene (`Sentences`, the numbered videos, a comic the location lacks) logs its error, counts
// and reports nothing, and closes as the close button does, not busy once hidden. Clicks are taken only
// while not busy: from the end of each pop-in to the next click.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/cancellation.h"
#include "platform/core/subscription.h"
#include "platform/core/task.h"
#include "platform/scene/color.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/single_instance.h"
#include "platform/tween/tween.h"
#include "platform/ui/event_handlers.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "shell/modal_lifecycle.h"
#include "shell/view_manager.h"
#include "state/enums.h"
#include "world/hotspot_modal_tables.h"

namespace Ostrevan {

class Cub;
class LocationData;

class HotspotModal : public platform::scene::Component,
                     public platform::scene::SingleInstance<HotspotModal>,
                     public platform::ui::IPointerClickHandler {
public:
    /// A slide's hold before it cross-fades, and the cross-fade.
    static constexpr float SlideDelaySeconds = 1;
    static constexpr float SlideFadeSeconds = 0.5f;
    /// The music's level while the voice-over plays, at most.
    static constexpr float DuckedMusicVolume = 0.15f;
    /// A hidden slide: white with alpha 0.
    static constexpr platform::scene::Color zeroAlpha{1, 1, 1, 0};

    HotspotModal() : lifecycle(*this) {}

    /// Opens the registered instance for `hotspot`; `callback` runs once it has closed.
    static void OpenModal(Hotspot hotspot, std::function<void()> callback);

    /// The title of `hotspot` in the current location.
    static std::string GetTitle(Hotspot hotspot);
    /// The scene a submit of `hotspot` opens in the current location; none when it has none.
    static std::optional<HotspotModalScene> GetSceneName(Hotspot hotspot);

    bool IsBusy() const { return lifecycle.IsBusy(); }
    /// A click outside the panel (the panel keeps its own clicks) is a backdrop click.
    void OnPointerClick(platform::ui::PointerEventData& event) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    friend class platform::scene::SingleInstance<HotspotModal>;
    static constexpr const char* MissingInstanceLine = "HotspotModal.{}() no hotspot modal in the scene";

    void Open(Hotspot shown, std::function<void()> onClose);
    void InitModal(Hotspot shown);
    /// Starts the voice-over and returns at once.
    void StartModal(Hotspot shown);
    platform::core::Task<> PlayVoiceOver(Hotspot shown, platform::core::CancellationToken token);
    void StartSlideShow(platform::scene::GameObject& hotspotContent);
    void RunSlide();
    void HandleSlideShown();
    void HandleLastSlideFaded();
    /// Stops the slideshow, raises `CutsceneClosed`, fades out and hides the modal, then runs the callback;
    /// `releaseBusy` clears busy once it is hidden.
    void Close(bool releaseBusy = false);
    void HandleCloseClick();
    void HandleSubmitClick();
    /// A submitted scene that cannot load closes the modal as its close button does.
    void HandleSceneOpenFailed();
    void CancelAudio();

    ModalLifecycle lifecycle;
    platform::scene::Handle<platform::scene::GameObject> content;
    platform::scene::Handle<platform::ui::Text> titleText;
    platform::scene::Handle<platform::scene::GameObject> submitButton;
    Hotspot hotspot = Hotspot::Literacy;
    /// The voice-over of the current opening.
    platform::core::CancellationTokenSource audioTask;
    /// The selected cub at the opening, which keeps `locationData` alive.
    std::shared_ptr<Cub> cub;
    LocationData* locationData = nullptr;
    std::function<void()> callback;
    bool slideShowActive = true;
    std::vector<platform::scene::Handle<platform::ui::Image>> slides;
    std::size_t slideIndex = 0;
    platform::tween::TweenHandle tween;
    /// The scene a submit asks for.
    SceneSwitchWatch sceneSwitch;
};

}  // namespace Ostrevan
