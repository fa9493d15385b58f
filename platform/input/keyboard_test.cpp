// The keyboard source: keys reach the focused target in the Input phase, in the order fed, each to
// whoever holds the focus at its turn; a throwing target is reported and the next key still goes; a
// target whose owner is gone gets nothing.

#include "platform/input/keyboard.h"

#include <gmock/gmock.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/run_context.h"
#include "tests/support/test_bench.h"

namespace platform::input {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct Target : IKeyboardTarget {
    Target(std::string name, std::vector<std::string>* trace) : name(std::move(name)), trace(trace) {}
    std::string name;
    std::vector<std::string>* trace;
    Keyboard* handOverOnSubmit = nullptr;
    Target* next = nullptr;

    void Note(const std::string& what) {
        const auto phase = core::RunContext::Current().Loop().CurrentPhase();
        trace->push_back(name + " " + what + (phase == core::Phase::Input ? "" : " (outside input)"));
    }
    void OnTextTyped(std::string_view utf8) override {
        Note("text " + std::string(utf8));
        if (utf8 == "boom") throw std::runtime_error("boom");
    }
    void OnBackspace() override { Note("backspace"); }
    void OnSubmit() override {
        Note("submit");
        if (handOverOnSubmit) handOverOnSubmit->SetTarget(*next, {});
    }
    void OnKeyboardFocusLost() override { trace->push_back(name + " lost"); }
};

class Keyboards : public testing_support::SceneTestBase {
protected:
    Keyboard& keyboard = Keyboard::Current();
    Target a{"A", &trace};
    Target b{"B", &trace};
};

TEST_F(Keyboards, KeysReachTheTargetThatHoldsTheFocusAtTheirTurnInTheInputPhase) {
    keyboard.TypeText("dropped");
    context.Loop().RunFrame();
    keyboard.SetTarget(a, {});
    keyboard.TypeText("hi");
    keyboard.Backspace();
    EXPECT_THAT(trace, IsEmpty());
    a.handOverOnSubmit = &keyboard;
    a.next = &b;
    keyboard.Submit();
    keyboard.TypeText("boom");
    keyboard.TypeText("after");
    context.Loop().RunFrame();
    EXPECT_THAT(trace,
                ElementsAre("A text hi", "A backspace", "A submit", "A lost", "B text boom", "B text after"));
    ASSERT_EQ(context.Exceptions().Entries().size(), 1u);
    EXPECT_THAT(context.Exceptions().Entries()[0], ::testing::HasSubstr("boom"));
}

TEST_F(Keyboards, AClearedOrOwnerlessTargetGetsNothing) {
    keyboard.SetTarget(a, {});
    keyboard.ClearTarget(b);  // not the focused one: nothing changes
    EXPECT_EQ(keyboard.Target(), &a);
    keyboard.ClearTarget(a);
    EXPECT_EQ(keyboard.Target(), nullptr);
    {
        core::Lifetime owner;
        keyboard.SetTarget(b, owner.Ref());
    }
    keyboard.TypeText("x");
    context.Loop().RunFrame();
    EXPECT_EQ(keyboard.Target(), nullptr);
    EXPECT_THAT(trace, IsEmpty());
}

}  // namespace
}  // namespace platform::input
