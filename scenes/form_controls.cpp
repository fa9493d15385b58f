/*
 * Builds the modals that forms share: the year guard for both orientations, the on-screen
 * keyboard, and the month and year pickers. Each is a modal with a card whose keys or buttons are
 * laid out by arithmetic from a row and a column, with the behaviour component added after the
 * layout. Keys go through one helper that attaches a key class chosen by name. The portrait modals
 * also get a canvas of their own, so that they sort above the portrait views.
 */
#include "scenes/form_controls.h"

#include <fmt/format.h>

#include <array>
#include <string_view>

#include "platform/device/calendar.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/scene_parts.h"
#include "shell/birth_year_check.h"
#include "shell/guard_modal.h"
#include "shell/keyboard_modal.h"
#include "shell/keypad_key.h"
#include "shell/picker_modal.h"
#include "shell/year_digit2.h"

namespace Ostrevan::Scenes {

using platform::scene::GameObject;
using platform::scene::Vector2;
using platform::ui::RectTransform;

namespace {

/// How many years the year picker offers before "older".
constexpr int PickerYears = 90;

/// A portrait view is put in front of its siblings when it opens, so the portrait modals draw on a canvas
/// of their own above the views, or a view would hide them and take their taps.
void DrawAbovePortraitViews(GameObject& modal) {
    auto& canvas = modal.AddComponent<platform::ui::Canvas>();
    // A nested canvas follows its parent's sorting unless it overrides it, so without this the
    // order set next would have no effect.
    canvas.SetOverrideSorting(true);
    canvas.SetSortingOrder(SortingOrders::PortraitModals);
}

void MakeGuardModal(GameObject& parent, bool isPortrait) {
    GameObject* card = nullptr;
    GameObject& modal = MakeModal("GuardModal", parent, {900, 900}, "GuardCard", card);
    GameObject& year = platform::ui::CreateUiObject("Year", *card);
    RectTransform::Of(year).SetAnchoredPosition({0, 330});
    // Four boxes 140 apart, centred on the card: -210, -70, 70 and 210, named "Digit1" to
    // "Digit4".
    for (int i = 0; i < 4; ++i) {
        GameObject& box = MakeBox(fmt::format("Digit{}", i + 1), year, {120, 140},
                                  {static_cast<float>(-210 + 140 * i), 0}, "DigitBox");
        MakeLabel("Text", box, {120, 140}, "");
        box.AddComponent<YearDigit2>();
    }
    GameObject& keypad = platform::ui::CreateUiObject("Keypad", *card);
    RectTransform::Of(keypad).SetAnchoredPosition({0, -90});
    // Three rows of three digits, then the back key and 0 on the bottom row.
    constexpr std::array<const char*, 10> labels = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
    for (int i = 0; i < 10; ++i) {
        // The digits 1 to 9 fill rows 0 to 2. The last label, "0", has index 9, which gives row 3
        // but column 0, so it is moved to column 1, under the 8.
        const int row = i / 3, column = i == 9 ? 1 : i % 3;
        MakeKey(fmt::format("Key{}", labels[static_cast<std::size_t>(i)]), keypad,
                {static_cast<float>(-170 + 170 * column), static_cast<float>(180 - 130 * row)}, {150, 110},
                "NumKey", labels[static_cast<std::size_t>(i)]);
    }
    // Takes row 3, column 2 of the same grid, right of the 0. The empty label means that `MakeKey`
    // adds no text.
    MakeKey("BackKey", keypad, {170, 180 - 130 * 3}, {150, 110}, "BackKey", "");
    MakeButton("CloseButton", modal, {120, 120}, {880, 460}, "CloseButton");
    if (isPortrait) DrawAbovePortraitViews(modal);
    modal.AddComponent<GuardModal>().IsPortrait = isPortrait;
}

void MakeKeyboardModal(GameObject& parent) {
    GameObject* card = nullptr;
    GameObject& modal = MakeModal("KeyboardModal", parent, {1800, 640}, "KeyboardCard", card);
    RectTransform::Of(*card).SetAnchoredPosition({0, -180});

    GameObject& input = MakeBox("Input", modal, {900, 120}, {0, 300}, "KeyboardInput");
    GameObject& area = platform::ui::CreateUiObject("Text Area", input);
    RectTransform::Of(area).Stretch();
    auto& shown = MakeLabel("Text", area, {860, 110}, "");
    auto& hint = MakeLabel("Placeholder", area, {860, 110}, "");
    auto& field = input.AddComponent<platform::ui::InputField>();
    field.SetTextComponent(&shown);
    field.SetPlaceholder(&hint);
    field.ShouldHideSoftKeyboard = true;
    // Read-only, with the device's soft keyboard held back, so that text is entered with the keys
    // below and not typed into the field.
    field.SetReadOnly(true);

    // Letters in three rows (10, 9 and 7 keys), then backspace, space and enter.
    constexpr std::array<std::string_view, 3> rows = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    GameObject& keys = platform::ui::CreateUiObject("Keys", *card);
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            const std::string letter(1, rows[r][c]);
            // Each row starts half a key further right, as on a real keyboard: Q is at -765, A at
            // -680 and Z at -595. The top row ends with P at 765, so it is centred.
            const float x = -765 + 170 * static_cast<float>(c) + 85 * static_cast<float>(r);
            MakeKey(letter, keys, {x, 220 - 140 * static_cast<float>(r)}, {150, 120}, "KeyboardKey", letter);
        }
    MakeKey("Backspace", keys, {-510, -200}, {320, 120}, "KeyboardKey", "<", KeyType::Backspace);
    // The label is a blank and not an empty string, so this key still gets its "Label" object.
    MakeKey("Space", keys, {0, -200}, {600, 120}, "KeyboardKey", " ");
    MakeKey("Enter", keys, {510, -200}, {320, 120}, "KeyboardKey", "OK", KeyType::Enter);

    MakeButton("BackButton", modal, {160, 120}, {-840, 460}, "ButtonBack");
    MakeButton("SubmitButton", modal, {160, 120}, {840, 460}, "ButtonDone");
    modal.AddComponent<KeyboardModal>();
}

void MakePicker(GameObject& parent, const PickerModalRow& picker, const std::vector<std::string>& values,
                int columns) {
    GameObject* card = nullptr;
    GameObject& modal = MakeModal(std::string(picker.ClassName), parent, {1000, 1200}, "PickerCard", card);
    GameObject& grid = platform::ui::CreateUiObject("Grid", *card);
    RectTransform::Of(grid).SetAnchoredPosition({0, -40});
    // `columns` must be above zero. Three columns give cells of 320 and ten give 96; the buttons
    // are 8 narrower, which leaves the gap.
    const float cell = 960.f / static_cast<float>(columns);
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Whole-number division gives the row and the remainder the column. In ten columns the
        // 91st value, index 90, falls in row 9, column 0, at {-432, -456}, which still fits the
        // 1200-high card.
        const auto row = static_cast<float>(i / static_cast<std::size_t>(columns));
        const auto column = static_cast<float>(i % static_cast<std::size_t>(columns));
        MakeButton(values[i], grid, {cell - 8, 96}, {-480 + cell * (column + 0.5f), 480 - 104 * row},
                   "PickerButton", values[i]);
    }
    MakeButton("CloseButton", *card, {100, 100}, {450, 550}, "CloseButton");
    DrawAbovePortraitViews(modal);
    // The component is looked up by class name, and a null result leaves the modal without the
    // portrait flag.
    if (PickerModal* component = PickerModal::Add(modal, picker.ClassName)) component->IsPortrait = true;
}

}  // namespace

// The box and its shadow are drawn whatever `className` is; the type is set only if
// `KeypadKey::Add` returns a key for that name.
GameObject& MakeKey(const std::string& name, GameObject& parent, Vector2 position, Vector2 size,
                    std::string_view className, const std::string& label, KeyType type) {
    GameObject& object = MakeBox(name, parent, size, position, "KeypadKey");
    MakeBox("Shadow", object, size, {0, -6}, "KeyShadow")
        .GetComponent<platform::ui::Image>()
        ->SetRaycastTarget(false);
    if (!label.empty()) MakeLabel("Label", object, size, label);
    if (KeypadKey* key = KeypadKey::Add(object, className)) key->Type = type;
    return object;
}

// Counts down from `latestYear`, which is included: 2015 gives 2015 to 1926, 90 values, and then
// "older" as the 91st.
std::vector<std::string> YearPickerValues(int latestYear) {
    std::vector<std::string> values;
    for (int year = latestYear; year > latestYear - PickerYears; --year)
        values.push_back(fmt::format("{}", year));
    values.emplace_back("older");
    return values;
}

void MakeFormControls(GameObject& canvas, GameObject& portraitCanvas) {
    MakeGuardModal(canvas, false);
    MakeKeyboardModal(canvas);
    MakeGuardModal(portraitCanvas, true);
    MakePicker(portraitCanvas, MonthModal::Row(),
               {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"}, 3);
    // The newest year on offer is the current one less the minimum age: in 2030 with an age of 13
    // the list starts at 2017. It is worked out once, while the scene is built.
    MakePicker(
        portraitCanvas, YearModal::Row(),
        YearPickerValues(platform::device::LocalNowParts().Year - BirthYearCheck::Settings().MinimumAge), 10);
}

}  // namespace Ostrevan::Scenes
