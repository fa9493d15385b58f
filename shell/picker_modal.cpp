/*
 * Opens a picker for a form field and hands back the name of the picked button, or none. The
 * static calls look up the instance that Awake registered for the row and orientation, then call
 * its Open. A pick or a close ends in Close, which delivers the result through the lifecycle.
 * HandlePick and HandleCloseClick both ask the lifecycle before they act.
 */
#include "shell/picker_modal.h"

#include <fmt/format.h>

#include "platform/core/delay.h"
#include "platform/core/run_context.h"
#include "platform/ui/image.h"
#include "shell/audio_manager.h"
#include "shell/oriented_instances.h"
#include "shell/ov_input_field.h"
#include "shell/ui_color.h"
#include "state/catalogues/colors.h"

namespace Ostrevan {

// One slot per row of PickerModalRows, held by the run context and not in a static, so instances
// belong to the current run.
struct PickerModal::RunState {
    std::array<OrientedInstances<PickerModal>, PickerModalRows.size()> instances;
};

PickerModal::RunState& PickerModal::Current() {
    return platform::core::RunContext::Current().Get<RunState>();
}

std::size_t PickerModal::SlotOf(const PickerModalRow& picker) {
    // The index comes from the row's address, so `picker` must refer to an element of
    // PickerModalRows itself, never to a copy. The second row, YearModal, gives 1.
    return static_cast<std::size_t>(&picker - PickerModalRows.data());
}

PickerModal* PickerModal::Add(platform::scene::GameObject& object, std::string_view className) {
    for (const PickerModalRow& picker : PickerModalRows)
        if (picker.ClassName == className) return &object.AddComponent<PickerModal>(picker);
    platform::core::RunContext::Current().Log().Error(
        fmt::format("PickerModal.Add() no class {}", className));
    return nullptr;
}

PickerModal* PickerModal::Portrait(const PickerModalRow& picker) {
    return Current().instances[SlotOf(picker)].Portrait();
}
PickerModal* PickerModal::Landscape(const PickerModalRow& picker) {
    return Current().instances[SlotOf(picker)].Landscape();
}

void PickerModal::OpenModalPortrait(const PickerModalRow& picker, const OV_InputField& src,
                                    Callback callback) {
    if (PickerModal* inst = Portrait(picker))
        inst->Open(src, std::move(callback));
    else
        platform::core::RunContext::Current().Log().Error(
            fmt::format("{}.OpenModalPortrait() no portrait picker", picker.ClassName));
}

void PickerModal::OpenModal(const PickerModalRow& picker, const OV_InputField& src, Callback callback) {
    if (PickerModal* inst = Landscape(picker))
        inst->Open(src, std::move(callback));
    else
        platform::core::RunContext::Current().Log().Error(
            fmt::format("{}.OpenModal() no landscape picker", picker.ClassName));
}

void PickerModal::Awake() {
    // Registering comes before the early returns, so a picker without a container or grid can
    // still be found.
    Current().instances[SlotOf(row)].Register(*this, IsPortrait);
    lifecycle.Setup();
    platform::scene::GameObject* container = lifecycle.Container();
    if (!container) return;
    if (platform::scene::Transform* close = container->GetTransform().Find("CloseButton"))
        if (auto* button = close->GetGameObject().GetComponent<platform::ui::Button>())
            button->OnClick().AddListener(this, &PickerModal::HandleCloseClick);
    platform::scene::Transform* grid = container->GetTransform().Find("Grid");
    if (!grid) return;
    for (platform::ui::Button* button :
         grid->GetGameObject().GetComponentsInChildren<platform::ui::Button>(true)) {
        buttons.emplace_back(button);
        // The name is copied at set-up while Light reads the current one, so a button must not be
        // renamed afterwards.
        button->OnClick().AddListener([this, value = button->Name()] { HandlePick(value); }, GetLifetime());
    }
}

void PickerModal::Open(const OV_InputField& src, Callback onResult) {
    lifecycle.Open([this, &src] { InitModal(src); }, [this] { StartModal(); });
    callback = std::move(onResult);
}

void PickerModal::InitModal(const OV_InputField& src) {
    Light(src.Text());
}

// Recolours every button, which clears the one lit before; a value matching no name leaves them
// all White.
void PickerModal::Light(std::string_view value) {
    for (auto& handle : buttons)
        if (platform::ui::Button* button = handle.Get())
            if (auto* image = button->GetComponent<platform::ui::Image>())
                image->SetColor(Drawn(button->Name() == value ? Colors::Yellow : Colors::White));
}

void PickerModal::HandlePick(const std::string& value) {
    if (lifecycle.IsBusy()) return;
    platform::core::Forget(PickAsync(value));
}

// Takes its value by copy, because the coroutine goes on after HandlePick has returned and a
// reference could dangle.
platform::core::Task<> PickerModal::PickAsync(std::string value) {
    // Set before the wait, so that HandlePick turns away a second pick during the delay.
    lifecycle.SetBusy(true);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayTapSound();
    Light(value);
    co_await platform::core::Delay(PickMs);
    Close(std::move(value));
}

void PickerModal::HandleCloseClick() {
    if (!lifecycle.BeginClick()) return;
    Close(std::nullopt);
}

void PickerModal::OnPointerClick(platform::ui::PointerEventData&) {
    HandleCloseClick();
}

void PickerModal::Close(std::optional<std::string> value) {
    // The value moves into the closure, which owns it until the lifecycle runs it.
    lifecycle.Close([this, value = std::move(value)] {
        if (callback) callback(value);
    });
}

}  // namespace Ostrevan
