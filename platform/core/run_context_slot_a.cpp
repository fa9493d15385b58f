// Two translation units each declare a service type of the same name in an unnamed namespace; the run
// context must give them separate slots.
#include "platform/core/run_context.h"

namespace {
struct State {
    int Value = 1;
};
}  // namespace

namespace platform::core::testing {
void* SlotOfStateInA(RunContext& context) {
    return &context.Get<State>();
}
}  // namespace platform::core::testing
