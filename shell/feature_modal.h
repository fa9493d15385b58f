#pragma once
// FeatureModal: the new-location announcement (Tahiti) of "UIScene", opened by the globe screen. It follows
// the modal lifecycle without setting busy when it opens. Opening sets the sticker's scale to 0 and bobs
// the pin from its height to 200 above it and back (1 s each way, cubic ease-out, forever). Once
// "Container" has scaled in, busy clears, the sticker scales to 1 (0.4 s, cubic ease-out, after 0.1 s) and
// the sequence plays "LocationTahiti", waits 4000 ms and closes. "Container/CloseButton" and the backdrop
// close it (ignored while busy). Closing stops the pin and cancels the sequence (its sound stops), fades
// out and then runs the callback, once.

#include <functional>

#include "platform/core/cancellation.h"
#include "platform/core/task.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/single_instance.h"
#include "platform/ui/event_handlers.h"
#include "shell/modal_lifecycle.h"

namespace Ostrevan {

class FeatureModal : public platform::scene::Component,
                     public platform::scene::SingleInstance<FeatureModal>,
                     public platform::ui::IPointerClickHandler {
public:
    static constexpr float PinRise = 200;
    static constexpr float PinSeconds = 1.0f;
    static constexpr float StickerDelaySeconds = 0.1f;
    static constexpr float StickerSeconds = 0.4f;
    static constexpr int AfterVoiceOverMs = 4000;

    FeatureModal() : lifecycle(*this) {}

    /// Opens the scene's announcement; `callback` runs once it has closed.
    static void OpenModal(std::function<void()> callback);

    bool IsBusy() const { return lifecycle.IsBusy(); }
    /// A click on the backdrop closes it, as its close button does.
    void OnPointerClick(platform::ui::PointerEventData& event) override;

protected:
    void Awake() override;

private:
    friend class platform::scene::SingleInstance<FeatureModal>;
    static constexpr const char* MissingInstanceLine = "FeatureModal.{}() no announcement in the scene";

    void Open(std::function<void()> onClose);
    void Initialise();
    void StartSequence();
    platform::core::Task<> RunSequence(platform::core::CancellationToken token);
    void HandleCloseClick();
    void Close();

    ModalLifecycle lifecycle;
    platform::scene::Handle<platform::scene::GameObject> pin;
    platform::scene::Handle<platform::scene::GameObject> sticker;
    std::function<void()> callback;
    /// The voice-over and the wait after it.
    platform::core::CancellationTokenSource audioTask;
};

}  // namespace Ostrevan
