/*
 * Attaches the component to a live object and reads the log back to pin which steps are traced,
 * and in what order.
 */
#include "state/logger.h"

#include <gtest/gtest.h>

#include "platform/scene/game_object.h"
#include "tests/support/test_bench.h"

namespace Ostrevan {
namespace {

class LoggerTest : public testing_support::BenchTest {};

TEST_F(LoggerTest, TracesSetUpStartAndEveryActivationWithoutPrefix) {
    auto& object = platform::scene::GameObject::Create("Hero");
    object.AddComponent<Logger>();
    EXPECT_EQ(bench.LogTexts(), (std::vector<std::string>{"Hero - Awake()", "Hero - OnEnable()"}));
    // Start is traced once frames run, and a single time over three of them.
    bench.RunFrames(3);
    object.SetActive(false);
    // Reactivation traces OnEnable again, but neither Awake nor Start.
    object.SetActive(true);
    EXPECT_EQ(bench.LogTexts(), (std::vector<std::string>{"Hero - Awake()", "Hero - OnEnable()",
                                                          "Hero - Start()", "Hero - OnEnable()"}));
}

}  // namespace
}  // namespace Ostrevan
