/*
 * Asks for a four-digit birth year on a keypad and tells the caller whether it was accepted. A
 * key's press fills the next place, and a release with all places full starts the check. The
 * index, the digits and the lifecycle's busy flag are shared by the handlers, and busy shuts them
 * all out while a check runs. A result does not close the gate: the caller gets a function for
 * that and chooses when.
 */
#include "shell/guard_modal.h"

#include <string_view>

#include "platform/core/delay.h"
#include "platform/core/run_context.h"
#include "platform/ui/button.h"
#include "shell/audio_manager.h"
#include "shell/birth_year_check.h"
#include "shell/keypad_key.h"
#include "shell/oriented_instances.h"

namespace Ostrevan {

namespace {
/// How long a refused year stays on the boxes before they clear.
constexpr std::int64_t RejectionMs = 200;
}  // namespace

// Held per run, so the static openers find the gates of the current run by orientation.
struct GuardModal::RunState {
    OrientedInstances<GuardModal> instances;
};

GuardModal::RunState& GuardModal::Current() {
    return platform::core::RunContext::Current().Get<RunState>();
}

GuardModal* GuardModal::Landscape() {
    return Current().instances.Landscape();
}
GuardModal* GuardModal::Portrait() {
    return Current().instances.Portrait();
}

void GuardModal::OpenModal(Callback callback) {
    if (GuardModal* gate = Landscape())
        gate->Open(std::move(callback));
    else
        platform::core::RunContext::Current().Log().Error("GuardModal.OpenModal() no landscape gate");
}

void GuardModal::OpenModalPortrait(Callback callback) {
    if (GuardModal* gate = Portrait())
        gate->Open(std::move(callback));
    else
        platform::core::RunContext::Current().Log().Error("GuardModal.OpenModalPortrait() no portrait gate");
}

void GuardModal::Awake() {
    // IsPortrait is read here once, so it must be set before Awake.
    Current().instances.Register(*this, IsPortrait);
    lifecycle.Setup();
    if (platform::scene::GameObject* container = lifecycle.Container()) {
        // The order of the children is the order of the digits: the first box found shows the
        // first digit. Children without a YearDigit2 are passed over.
        if (platform::scene::Transform* year = container->GetTransform().Find("Year"))
            for (std::size_t i = 0; i < year->GetGameObject().ChildCount(); ++i)
                if (auto* box = year->GetGameObject().Child(i).GetComponent<YearDigit2>())
                    yearDigits.emplace_back(box);
        if (platform::scene::Transform* back = container->GetTransform().Find("Keypad/BackKey"))
            if (auto* key = back->GetGameObject().GetComponent<KeypadKey>())
                key->OnKeyDown().Add(this, &GuardModal::HandleBackDown);
        if (platform::scene::Transform* keypad = container->GetTransform().Find("Keypad"))
            for (KeypadKey* key : KeypadKey::InChildren(keypad->GetGameObject(), "NumKey")) {
                // Digits are entered on press but checked on release, so each key needs both
                // handlers.
                key->OnKeyDown().Add(this, &GuardModal::HandleDigitDown);
                key->OnKeyUp().Add(this, &GuardModal::HandleDigitUp);
            }
    }
    if (platform::scene::Transform* close = GetTransform().Find("CloseButton"))
        if (auto* button = close->GetGameObject().GetComponent<platform::ui::Button>())
            button->OnClick().AddListener(this, &GuardModal::HandleCloseClick);
}

void GuardModal::Open(Callback onResult) {
    lifecycle.Open([this] { Reset(); }, [this] { StartModal(); });
    callback = std::move(onResult);
}

void GuardModal::StartModal() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound("GrabAGrownUp");
}

void GuardModal::Reset() {
    // The digits themselves may keep old characters, because a check needs a full index and by
    // then each place has been written again.
    index = 0;
    for (auto& box : yearDigits)
        if (YearDigit2* digit = box.Get()) digit->SetDigit("");
}

void GuardModal::HandleDigitDown(const std::string& digit) {
    // Four digits can be held while a first finger still rests on its key; a second finger's key adds
    // nothing.
    if (lifecycle.IsBusy() || index >= static_cast<int>(digits.size()) || digit.empty()) return;
    const auto at = static_cast<std::size_t>(index);
    digits[at] = digit[0];
    // With fewer boxes than digits the year is still collected, only not shown in full.
    if (at < yearDigits.size())
        if (YearDigit2* box = yearDigits[at].Get()) box->SetDigit(digit);
    ++index;
}

void GuardModal::HandleBackDown(const std::string&) {
    if (lifecycle.IsBusy() || index <= 0) return;
    // The index points at the next free place, so it steps back first: after 198 it goes from 3 to
    // 2 and the 8 is removed.
    --index;
    const auto at = static_cast<std::size_t>(index);
    digits[at] = '_';
    if (at < yearDigits.size())
        if (YearDigit2* box = yearDigits[at].Get()) box->SetDigit("");
}

void GuardModal::HandleDigitUp(const std::string&) {
    // Releases before the last digit do nothing. CheckAsync sets busy as its first step, so a
    // second finger's release cannot start another check.
    if (lifecycle.IsBusy() || index != static_cast<int>(digits.size())) return;
    platform::core::Forget(CheckAsync());
}

platform::core::Task<> GuardModal::CheckAsync() {
    lifecycle.SetBusy(true);
    const int year = BirthYearCheck::ParseYear(std::string_view(digits.data(), digits.size()));
    if (BirthYearCheck::Accepts(year)) {
        // Busy stays set after an accepted year, so the keys stay dead until the caller closes the
        // gate.
        Report(true);
        co_return;
    }
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound("ErrorSound");
    co_await platform::core::Delay(RejectionMs);
    // The boxes are emptied before busy is lifted, so a digit typed right afterwards is not wiped.
    Reset();
    lifecycle.SetBusy(false);
}

void GuardModal::HandleCloseClick() {
    // Ignored while busy, so a close click cannot add a second result during a check.
    if (!lifecycle.BeginClick()) return;
    Report(false);
}

void GuardModal::Report(bool passed) {
    if (!callback) return;
    // The close function outlives nothing: once the gate is removed it gives a cancelled task.
    platform::scene::Handle<GuardModal> self(this);
    // Captures a handle instead of the bare pointer, since the caller may keep the function longer
    // than the gate exists.
    CloseFunction close = [self]() -> platform::core::Task<> {
        if (GuardModal* gate = self.Get()) return gate->Close();
        return platform::core::Task<>::FromCanceled();
    };
    callback(passed, std::move(close));
}

platform::core::Task<> GuardModal::Close() {
    return lifecycle.CloseAsync();
}

}  // namespace Ostrevan
