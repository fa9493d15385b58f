#pragma once
// HotspotPopup: the popup that rises in place of a hotspot's pin: a title naming the kind of activity, a
// slideshow of its pictures and a confirm button. Its object has the children "Canvas" (a canvas group),
// "Canvas/Content" (a canvas group) with "Title" (a text) and "Mask/Images" (a canvas group over the
// picture images), and "Canvas/Button".
//
// `Show` drops the popup 2 units into place over 0.4 s (ease-out cubic) and fades "Canvas" in over
// 0.3 s; the button is ignored until that fade ends. `Hide` ignores the button at once and fades out over
// 0.3 s (or at once) before deactivating the popup; showing again during the fade-out cancels it. A click
// accepted plays a confirmation sound, raises `OnSubmit` and ignores the button until the next showing.
// The avatar's collection collider inside the popup's own trigger makes the content see-through (0.9).

#include <functional>
#include <string>
#include <vector>

#include "platform/physics/contact_handlers.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "state/enums.h"

namespace Ostrevan {

class HotspotPopup : public platform::scene::Component, public platform::physics::ITriggerHandler {
public:
    static constexpr float FadeSeconds = 0.3f;
    static constexpr float DropSeconds = 0.4f;
    static constexpr float DropHeight = 2;
    /// How long each picture holds before the next fades in, and the cross-fade.
    static constexpr float HoldSeconds = 1;
    static constexpr float CrossFadeSeconds = 0.5f;

    std::function<void()> OnSubmit;

    /// The title of a hotspot's popup ("Puzzle" for a value outside the enumeration).
    static std::string GetTitleText(Hotspot hotspot);

    /// Sets the title and gives the picture images the hotspot's pictures, hiding the images left over.
    void Init(Hotspot hotspot);
    void Show();
    void Hide(bool immediate);
    bool IsBusy() const { return isBusy; }

protected:
    void Awake() override;
    void OnTriggerEnter2D(platform::physics::Collider2D& other) override;
    void OnTriggerExit2D(platform::physics::Collider2D& other) override;

private:
    void HandleButtonClick();
    void HandleShown() { isBusy = false; }
    void HandleHidden();
    void StartSlideShow();
    void NextSlide();
    void AdvanceSlide();

    platform::scene::Handle<platform::ui::CanvasGroup> popupCanvasGroup;
    platform::scene::Handle<platform::ui::CanvasGroup> contentCanvasGroup;
    platform::scene::Handle<platform::ui::CanvasGroup> imagesCanvasGroup;
    platform::scene::Handle<platform::ui::Text> title;
    std::vector<platform::scene::Handle<platform::ui::Image>> images;
    bool isBusy = true;
    bool slideShowActive = false;
    std::size_t slideIndex = 0;
    float popupTargetY = 0;
};

}  // namespace Ostrevan
