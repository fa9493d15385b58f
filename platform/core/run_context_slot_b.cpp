/*
 * Returns the address of the slot keyed by this unit's own State.
 */
#include "platform/core/run_context.h"

namespace {
struct State {
    double Value = 2;
};
}  // namespace

namespace platform::core::testing {
void* SlotOfStateInB(RunContext& context) {
    return &context.Get<State>();
}
}  // namespace platform::core::testing
