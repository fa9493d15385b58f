#pragma once
// PickerModal: the month and year pickers, one implementation registered under two class names
// ("MonthModal", "YearModal"; PickerModalRows). Each class keeps a landscape and a portrait instance
// (oriented_instances.h) and follows the modal lifecycle (modal_lifecycle.h) with no sound on opening.
//
// A picker's values are the names of the buttons under "Container/Grid"; opening lights (Yellow) the
// button named as the field's text and leaves the others White. A pick plays the tap sound, lights its
// button and closes with its name 100 ms later (taps meanwhile are ignored); "Container/CloseButton" and
// a tap on the backdrop close with none. The callback runs once the picker is hidden. The pickers read
// the field's text only; the field writes the result itself.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/task.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/handle.h"
#include "platform/ui/button.h"
#include "platform/ui/event_handlers.h"
#include "shell/modal_lifecycle.h"

namespace Ostrevan {

class OV_InputField;

struct PickerModalRow {
    std::string_view ClassName;
};

inline constexpr std::array<PickerModalRow, 2> PickerModalRows{{{"MonthModal"}, {"YearModal"}}};

class PickerModal : public platform::scene::Component, public platform::ui::IPointerClickHandler {
public:
    using Callback = std::function<void(const std::optional<std::string>& value)>;
    static constexpr std::int64_t PickMs = 100;

    explicit PickerModal(const PickerModalRow& row) : row(row), lifecycle(*this) {}

    /// Attaches the picker of that class name; an unknown name logs "PickerModal.Add() no class {name}".
    static PickerModal* Add(platform::scene::GameObject& object, std::string_view className);

    /// Opens the portrait instance of a class for `src`; with none logs
    /// "{class}.OpenModalPortrait() no portrait picker".
    static void OpenModalPortrait(const PickerModalRow& picker, const OV_InputField& src, Callback callback);
    /// The same on the landscape instance.
    static void OpenModal(const PickerModalRow& picker, const OV_InputField& src, Callback callback);
    static PickerModal* Portrait(const PickerModalRow& picker);
    static PickerModal* Landscape(const PickerModalRow& picker);

    /// Set with the scene: which of the two instances this one is.
    bool IsPortrait = false;

    const PickerModalRow& Row() const { return row; }
    void Open(const OV_InputField& src, Callback onResult);
    /// Lights the button of `src`'s text.
    void InitModal(const OV_InputField& src);
    void StartModal() {}
    bool IsBusy() const { return lifecycle.IsBusy(); }

    void OnPointerClick(platform::ui::PointerEventData& eventData) override;

protected:
    void Awake() override;

private:
    struct RunState;
    static RunState& Current();
    static std::size_t SlotOf(const PickerModalRow& picker);

    void Light(std::string_view value);
    void HandlePick(const std::string& value);
    platform::core::Task<> PickAsync(std::string value);
    void HandleCloseClick();
    void Close(std::optional<std::string> value);

    const PickerModalRow& row;
    ModalLifecycle lifecycle;
    std::vector<platform::scene::Handle<platform::ui::Button>> buttons;
    Callback callback;
};

/// A picker class by its name, with its static operations: `MonthModal::OpenModalPortrait(src, cb)`.
template <std::size_t Index>
struct PickerClass {
    static const PickerModalRow& Row() { return PickerModalRows[Index]; }
    static void OpenModalPortrait(const OV_InputField& src, PickerModal::Callback callback) {
        PickerModal::OpenModalPortrait(Row(), src, std::move(callback));
    }
    static void OpenModal(const OV_InputField& src, PickerModal::Callback callback) {
        PickerModal::OpenModal(Row(), src, std::move(callback));
    }
};
using MonthModal = PickerClass<0>;
using YearModal = PickerClass<1>;

}  // namespace Ostrevan
