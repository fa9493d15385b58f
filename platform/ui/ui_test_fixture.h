#pragma once
// Test-only: builders of user-interface scenes (canvases, boxes, buttons), a scene test with an overlay
// canvas on the 1920x1080 test screen and the input driver, and handler components that record the
// pointer events they receive ("Label.down(-1)").

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/scene/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_handlers.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_test_driver.h"
#include "tests/support/test_bench.h"

namespace platform::ui::testing {

/// Where a recorder writes.
class TraceSink {
public:
    std::vector<std::string>* trace = nullptr;
    std::string label;

protected:
    ~TraceSink() = default;
    void Log(const char* event, const PointerEventData& data) {
        trace->push_back(label + "." + event + "(" + std::to_string(data.PointerId()) + ")");
    }
};

struct Downs : virtual TraceSink, IPointerDownHandler {
    void OnPointerDown(PointerEventData& d) override { Log("down", d); }
};
struct Ups : virtual TraceSink, IPointerUpHandler {
    void OnPointerUp(PointerEventData& d) override { Log("up", d); }
};
struct Clicks : virtual TraceSink, IPointerClickHandler {
    void OnPointerClick(PointerEventData& d) override { Log("click", d); }
};
struct Hovers : virtual TraceSink, IPointerEnterHandler, IPointerExitHandler {
    void OnPointerEnter(PointerEventData& d) override { Log("enter", d); }
    void OnPointerExit(PointerEventData& d) override { Log("exit", d); }
};
/// Begin-drag, drag and end-drag; RefuseAbove refuses drags of pointers with a larger id.
struct Drags : virtual TraceSink, IBeginDragHandler, IDragHandler, IEndDragHandler {
    int RefuseAbove = 1000;
    void OnBeginDrag(PointerEventData& d) override {
        Log("begin", d);
        if (d.PointerId() > RefuseAbove) d.CancelDrag();
    }
    void OnDrag(PointerEventData& d) override { Log("drag", d); }
    void OnEndDrag(PointerEventData& d) override { Log("end", d); }
};
struct Drops : virtual TraceSink, IDropHandler {
    void OnDrop(PointerEventData& d) override { Log("drop", d); }
};

template <class... Kinds>
class Recorder : public scene::Component, public Kinds... {};

/// Every kind at once.
using Everything = Recorder<Downs, Ups, Clicks, Hovers, Drags, Drops>;

/// A root canvas of the test screen.
inline scene::GameObject& MakeCanvas(std::string name = "Canvas", int sortingOrder = 0) {
    scene::GameObject& object = CreateUiObject(std::move(name));
    object.AddComponent<Canvas>().SetSortingOrder(sortingOrder);
    return object;
}
/// A box with an image, its centre at `position` from its parent's centre.
inline scene::GameObject& MakeBox(std::string name, scene::ParentRef parent, scene::Vector2 position,
                                  scene::Vector2 size = {200, 100}) {
    scene::GameObject& object = CreateUiObject(std::move(name), parent);
    object.AddComponent<Image>();
    RectTransform& rect = RectTransform::Of(object);
    rect.SetSize(size);
    rect.SetAnchoredPosition(position);
    return object;
}

class UiTest : public testing_support::SceneTestBase {
public:
    UiDriver driver;
    scene::GameObject& canvas = MakeCanvas("Canvas");

    scene::GameObject& MakeBox(std::string name, scene::ParentRef parent, scene::Vector2 position,
                               scene::Vector2 size = {200, 100}) {
        return testing::MakeBox(std::move(name), parent, position, size);
    }
    /// A box on the test's canvas.
    scene::GameObject& MakeBox(std::string name, scene::Vector2 position, scene::Vector2 size = {200, 100}) {
        return testing::MakeBox(std::move(name), canvas, position, size);
    }
    template <class R>
    R& Record(scene::GameObject& object, std::string label = {}) {
        R& r = object.AddComponent<R>();
        r.trace = &trace;
        r.label = label.empty() ? object.Name() : std::move(label);
        return r;
    }
    /// A button whose clicks are recorded as "Name.onClick".
    Button& MakeButton(std::string name, scene::ParentRef parent, scene::Vector2 position,
                       scene::Vector2 size = {200, 100}) {
        scene::GameObject& object = testing::MakeBox(name, parent, position, size);
        Button& button = object.AddComponent<Button>();
        button.OnClick().AddListener([this, name] { trace.push_back(name + ".onClick"); });
        return button;
    }
};

using Lines = std::vector<std::string>;

}  // namespace platform::ui::testing
