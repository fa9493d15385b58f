#pragma once
// DragHandler: a draggable text item. While dragged it follows the pointer and its text lets pointer
// events through, so the slot under the pointer receives the drop; a slot (DropHandler) puts it under
// itself or sends it home. When the drag ends the item glides to the origin of its (possibly new) parent
// over 0.5 s (quintic ease-out) and then `OnDragComplete` runs.

#include <functional>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/transform.h"
#include "platform/ui/event_handlers.h"
#include "platform/ui/text.h"

namespace Ostrevan {

class DragHandler : public platform::scene::Component,
                    public platform::ui::IBeginDragHandler,
                    public platform::ui::IDragHandler,
                    public platform::ui::IEndDragHandler {
public:
    static constexpr float GlideSeconds = 0.5f;

    std::function<void()> OnDragComplete;

    /// Back under `home`, gliding to its origin.
    void GoHome();
    /// Back under `home` where it stands.
    void SetParentHome();
    platform::scene::Transform* Home() const { return home.Get(); }
    /// Under `parent`, where it stands on the screen (so it glides from there).
    void MoveUnder(platform::scene::Transform& parent);

    void OnBeginDrag(platform::ui::PointerEventData& eventData) override;
    void OnDrag(platform::ui::PointerEventData& eventData) override;
    void OnEndDrag(platform::ui::PointerEventData& eventData) override;

protected:
    void Start() override;

private:
    void Glide(std::function<void()> then);

    platform::scene::Handle<platform::scene::Transform> home;
    platform::scene::Handle<platform::ui::Text> label;
};

}  // namespace Ostrevan
