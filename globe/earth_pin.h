#pragma once
// EarthPin: the globe's pin of one location. `InitPin` binds it to the location's content record and to
// the selected cub's progress there; from then on it shows the content status: the download offer
// ("Download") while Ready, the filling ring ("Progress") while Downloading, a bare pin once Complete. A
// download it watched that completes plays the celebration once: 200 ms later the pin shows bare, sets its
// scale to (1, 1, 0), plays "RevealBoing" and punches towards 2 over 1.2 s, owning its scale meanwhile
// (`IsAnimating`). A click on its button runs the handler `InitPin` was given. Destroyed, it leaves its
// content record.

#include <functional>
#include <memory>

#include "platform/core/subscription.h"
#include "platform/core/task.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/ui/image.h"
#include "state/enums.h"

namespace Ostrevan {

class Cub;
class LocationDlc;

class EarthPin : public platform::scene::Component {
public:
    static constexpr float PinScale = 1;
    static constexpr float PinScaleSmall = 0.7f;
    static constexpr int CelebrationDelayMs = 200;
    static constexpr float CelebrationScale = 2;
    static constexpr float CelebrationSeconds = 1.2f;

    // ---- set with the scene ----
    Ostrevan::Location Location = Ostrevan::Location::Rainforest;
    /// Only a primary pin takes part in the just-completed check.
    bool IsPrimary = false;

    bool IsSmall() const { return isSmall; }
    bool IsAnimating() const { return isAnimating; }

    void InitPin(std::function<void(EarthPin&)> onClick);
    /// Shows the content record's status (see the header comment).
    void RefreshPin();
    void HandleDlcStatusChanged(DlcStatus status);
    void HandlePercentCompleteChanged(float percentComplete, float interval);
    void ShowDownloadReady();
    void ShowDownloadProgress();
    void ShowComplete();
    /// Starts the celebration unless one runs; returns at once.
    void AnimateDownloadComplete();
    /// True when the location is Complete, the cub's progress there is just completed and the pin is
    /// primary; then it starts the celebration and clears the flag.
    bool CheckJustCompleted();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void HandleClick();
    platform::core::Task<> AnimateAsync();
    void EndAnimation();

    platform::scene::Handle<platform::scene::GameObject> progress;
    platform::scene::Handle<platform::ui::Image> progressImage;
    platform::scene::Handle<platform::scene::GameObject> download;
    std::function<void(EarthPin&)> onClick;
    LocationDlc* locationDlc = nullptr;
    /// The cub selected when the pin was bound: its progress in the location is read through it, since
    /// the cub's records may move as locations are added.
    std::weak_ptr<Cub> cub;
    platform::core::Subscription percentCompleteChanged;
    bool isSmall = false;
    bool isAnimating = false;
    bool isDownloading = false;
};

}  // namespace Ostrevan
