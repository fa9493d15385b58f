#pragma once
// GuardModal: the parental gate, a modal that asks for a four-digit year of birth on a keypad. It exists
// once for the landscape screens and once on the portrait canvas (`IsPortrait`, see oriented_instances.h),
// each opened by its own static operation, and follows the modal lifecycle (modal_lifecycle.h); the card
// "Container" holds the digit boxes under "Year" and the keys under "Keypad", and "CloseButton" is a
// direct child of the modal.
//
// Digits are taken while the gate is not busy and fewer than four are held (a digit pressed with a second
// finger while four are held is ignored). The check runs when a digit key goes up with four held: a year
// that BirthYearCheck refuses plays "ErrorSound" and clears the entry 200 ms later; an accepted one calls
// the callback with (true, close). The close button calls it with (false, close). Either way the gate then
// stays open and busy until the caller calls `close`, which fades it out and returns a task that
// completes once the gate is hidden. The callback is called at most once per opening.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/task.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "shell/modal_lifecycle.h"
#include "shell/year_digit2.h"

namespace Ostrevan {

class GuardModal : public platform::scene::Component {
public:
    using CloseFunction = std::function<platform::core::Task<>()>;
    using Callback = std::function<void(bool passed, CloseFunction close)>;

    GuardModal() : lifecycle(*this) {}

    /// Opens the landscape gate; with none in the scene logs "GuardModal.OpenModal() no landscape gate".
    static void OpenModal(Callback callback);
    /// Opens the portrait gate; with none logs "GuardModal.OpenModalPortrait() no portrait gate".
    static void OpenModalPortrait(Callback callback);
    static GuardModal* Landscape();
    static GuardModal* Portrait();

    /// Set with the scene: which of the two instances this one is.
    bool IsPortrait = false;

    void Open(Callback callback);
    /// Fades the gate out and hides it; the task completes once it is hidden.
    platform::core::Task<> Close();
    /// Empties the entry.
    void Reset();
    void InitModal() { Reset(); }
    void StartModal();

    bool IsBusy() const { return lifecycle.IsBusy(); }
    /// How many digits are held, 0 to 4.
    int Index() const { return index; }

protected:
    void Awake() override;

private:
    struct RunState;
    static RunState& Current();

    void HandleDigitDown(const std::string& digit);
    void HandleDigitUp(const std::string& digit);
    void HandleBackDown(const std::string& value);
    void HandleCloseClick();
    platform::core::Task<> CheckAsync();
    void Report(bool passed);

    ModalLifecycle lifecycle;
    std::vector<platform::scene::Handle<YearDigit2>> yearDigits;
    Callback callback;
    int index = 0;
    std::array<char, 4> digits{'_', '_', '_', '_'};
};

}  // namespace Ostrevan
