#pragma once
// EarthModal: the location card of the globe screen. `Open(location)` shows the card busy, tinted with
// the location's colour, with its wrapped title and its picture (the child of "Container/Locations" named
// after the location); the submit button only for a location that is not coming soon. It fades in over
// 0.2 s while "Container" pops in over 0.4 s, and takes clicks once the pop-in has ended. It says
// "Location{name}" (never for Galapagos, and not stopped by a close); a coming-soon card says
// "LocationComingSoon" 50 ms after that (cancelled by a close). Submit plays a confirmation sound,
// disables itself and reports `OnClose(location, true)`, leaving the card up; cancel and the backdrop play
// the tap sound, fade the card out over 0.2 s, hide it and report `OnClose(location, false)`.

#include <functional>

#include "platform/core/cancellation.h"
#include "platform/core/task.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/ui/button.h"
#include "platform/ui/event_handlers.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "shell/modal_lifecycle.h"
#include "state/enums.h"

namespace Ostrevan {

class EarthModal : public platform::scene::Component, public platform::ui::IPointerClickHandler {
public:
    static constexpr int ComingSoonDelayMs = 50;

    EarthModal() : lifecycle(*this) {}

    /// Called with the card's location and whether it was submitted.
    std::function<void(Location, bool)> OnClose;

    /// Shows the card for `location` (see the header comment); returns at once.
    void Open(Location location);
    void Close();
    void HandleSubmit();
    void HandleCancel();
    /// A click on the backdrop cancels, as the cancel button does.
    void OnPointerClick(platform::ui::PointerEventData& event) override;

    bool IsBusy() const { return lifecycle.IsBusy(); }
    Ostrevan::Location ShownLocation() const { return location; }

protected:
    void Awake() override;

private:
    void Show();
    platform::core::Task<> SpeakAsync(Location shown, bool comingSoon,
                                      platform::core::CancellationToken token);

    ModalLifecycle lifecycle;
    platform::scene::Handle<platform::ui::Image> containerImage;
    platform::scene::Handle<platform::scene::Transform> locationsContainer;
    platform::scene::Handle<platform::ui::Text> titleText;
    platform::scene::Handle<platform::ui::Button> submitButton;
    Ostrevan::Location location = Ostrevan::Location::Rainforest;
    /// The coming-soon wait of the current opening.
    platform::core::CancellationTokenSource audioTask;
};

}  // namespace Ostrevan
