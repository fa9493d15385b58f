/*
 * Follows one service through creation, reuse and removal in a single context, and compares the
 * slots of two types that share a name.
 */
#include "platform/core/run_context.h"

#include <gtest/gtest.h>

namespace platform::core {
namespace testing {
void* SlotOfStateInA(RunContext& context);
void* SlotOfStateInB(RunContext& context);
}  // namespace testing
namespace {

struct Counter {
    int Count = 0;
};

TEST(RunContextSlots, OneSlotPerTypeCreatedOnFirstUseAndSeparateForUnnamedNamespaces) {
    RunContext context;
    EXPECT_EQ(context.Find<Counter>(), nullptr);
    context.Get<Counter>().Count = 5;
    EXPECT_EQ(context.Get<Counter>().Count, 5);
    EXPECT_NE(testing::SlotOfStateInA(context), testing::SlotOfStateInB(context));
    EXPECT_EQ(testing::SlotOfStateInA(context), testing::SlotOfStateInA(context));
    context.Remove<Counter>();
    // The removal destroyed the Counter holding 5, so Get builds a new one.
    EXPECT_EQ(context.Get<Counter>().Count, 0);
}

}  // namespace
}  // namespace platform::core
