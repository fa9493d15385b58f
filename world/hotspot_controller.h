#pragma once
// HotspotController: one hotspot of a location scene, as its director drives it. Its object holds a
// `HotspotPin` (with the popup), a `Tripwire` zone and a child "Stars" whose `Star`s are the hotspot's
// three star places; its parent may carry an attractor (`IHotspotAnimation`, `IHotspotAnimationDelayed`).
//
// The director binds every hotspot of its `Hotspots` list to the selected cub's progress when the scene
// starts (`Init`: the popup, the pin's bounce, the earned stars, newly earned ones scaled in after the
// delay with one "StarReveal"), switches the pins with the scene state, cancels every voice-over when one
// starts, and opens the hotspot's activity when its popup is confirmed while the avatar stands in the
// zone (`OnPopupSubmit`, which the director assigns at set-up).
//
// The zone: walking in shows the popup and plays the voice-over "Hotspot{Name}" (`PlayAudio`), at most
// once at a time and not again until 5 s after it ended or at once after it was cancelled; a triggered
// hotspot (its activity just opened) hides its popup and stays silent instead. Walking out shows the pin
// again, or, when triggered, clears the mark and bounces the pin. A hotspot the cub has no progress
// record for logs that once at `Init` and stays disabled: no popup, no voice-over, no submission.

#include <functional>
#include <optional>
#include <vector>

#include "platform/core/cancellation.h"
#include "platform/core/task.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "state/enums.h"

namespace Ostrevan {

class HotspotController;
class HotspotData;
class HotspotPin;
class LocationData;
class Star;

/// An attractor beside a hotspot, told when the hotspot is bound and when the avatar walks into its zone.
class IHotspotAnimation {
public:
    virtual void Init(HotspotController& controller) = 0;
    virtual void PlayAnimations() = 0;

protected:
    ~IHotspotAnimation() = default;
};

/// An attractor that plays after the hotspot's voice-over.
class IHotspotAnimationDelayed {
public:
    virtual void PlayAnimationsDelayed() = 0;

protected:
    ~IHotspotAnimationDelayed() = default;
};

class HotspotController : public platform::scene::Component {
public:
    /// The delay before a finished voice-over may play again.
    static constexpr int AudioRearmMs = 5000;

    /// The hotspot this controller stands for, set with the scene.
    Ostrevan::Hotspot Hotspot{};
    /// Run when the child confirms the hotspot's popup (only while the avatar is in its zone).
    std::function<void(HotspotController&)> OnPopupSubmit;

    /// Binds the hotspot to its progress in `locationData` and reveals its newly earned stars after
    /// `delayMs`.
    virtual void Init(LocationData& locationData, int delayMs);
    /// Marks the hotspot as visited during this stay (kept in the cub's progress for the run).
    virtual void SetIsTriggered(bool value);
    bool IsTriggered() const;
    bool InZone() const { return inZone; }
    /// False once `Init` found no progress record for the hotspot.
    bool IsUsable() const { return !disabled; }
    /// The pin as the map shows it.
    virtual void SetMapMode();
    /// The pin as the explored scene shows it.
    virtual void SetExploringMode();
    /// Stops the hotspot's voice-over (and its re-arm wait).
    virtual void CancelAudio();
    /// Plays the pin's completion animation when the hotspot was just completed, and clears the mark
    /// (nothing in the game calls it yet).
    void UpdateStatus(int delayMs);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    platform::core::Task<> RevealHotspotStars(int delayMs);
    platform::core::Task<> HandleZoneEnter();
    void HandleZoneExit();
    void HandlePopupSubmit();
    void HandleStarCollected(int index);
    platform::core::Task<> PlayAudio();
    platform::core::Task<> EnableAudioAfterDelay(int delayMs, platform::core::CancellationToken token);

    LocationData* locationData = nullptr;
    HotspotData* hotspotData = nullptr;
    bool disabled = false;
    bool inZone = false;
    std::optional<platform::core::CancellationTokenSource> audioTask;
    bool audioPlaying = false;
    platform::scene::Handle<HotspotPin> hotspotPin;
    platform::scene::Handle<IHotspotAnimation> hotspotAnimation;
    platform::scene::Handle<IHotspotAnimationDelayed> hotspotAnimationDelayed;
    std::vector<platform::scene::Handle<Star>> stars;
};

}  // namespace Ostrevan
