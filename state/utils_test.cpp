#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/core/delay.h"
#include "platform/device/device.h"
#include "state/extension.h"
#include "state/utils.h"
#include "tests/support/test_bench.h"

namespace Ostrevan {
namespace {

using platform::core::ApplicationError;
using platform::core::TaskCompletionSource;
using testing_support::BenchTest;

class UtilsTest : public BenchTest {};

TEST_F(UtilsTest, CheckTaskForErrorsLogsFailuresAndCancellationsOnlyWithTheTag) {
    TaskCompletionSource<> ok, failed, cancelled;
    Utils::CheckTaskForErrors(ok.GetTask(), "CubData.UpdateDbCubNosync");
    Utils::CheckTaskForErrors(failed.GetTask(), "RewardData.CreateNosync");
    Utils::CheckTaskForErrors(cancelled.GetTask(), "Auth.SetDbUserNosync");
    ok.TrySetResult();
    EXPECT_TRUE(bench.LogTexts().empty());
    failed.TrySetException(std::make_exception_ptr(ApplicationError("denied")));
    cancelled.TrySetCanceled();
    const auto& lines = bench.Context().Log().Entries();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].Level, platform::core::LogLevel::Error);
    EXPECT_EQ(lines[0].Text.rfind("==> 09:30:00.000: ", 0), 0u);
    EXPECT_EQ(testing_support::StripLogPrefix(lines[0].Text),
              "RewardData.CreateNosync(): ApplicationException: denied");
    EXPECT_EQ(testing_support::StripLogPrefix(lines[1].Text),
              "Auth.SetDbUserNosync(): OperationCanceledException: The operation was canceled.");
    EXPECT_TRUE(bench.Exceptions().empty());
}

TEST_F(UtilsTest, ShuffleDrawsOncePerIndexAndReachesEveryPermutation) {
    std::vector<int> empty;
    auto& random = bench.Context().Rand();
    platform::core::Random before = random;
    Extension::Shuffle(empty);
    EXPECT_EQ(random.NextBits(), before.NextBits());  // no draw for an empty list

    std::set<std::vector<int>> seen;
    bool firstStayed = false;
    for (int round = 0; round < 400; ++round) {
        std::vector<int> v{1, 2, 3};
        Extension::Shuffle(v);
        std::vector<int> sorted = v;
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(sorted, (std::vector<int>{1, 2, 3}));
        firstStayed |= v[0] == 1;
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 6u);
    EXPECT_TRUE(firstStayed);

    int array[] = {7};
    Extension::Shuffle(std::span<int>(array));
    EXPECT_EQ(array[0], 7);
}

TEST_F(UtilsTest, CapitaliseLowersFirstUnlessCaseIsPreserved) {
    EXPECT_EQ(Extension::Capitalise("sOPHIE mAY", false), "Sophie May");
    EXPECT_EQ(Extension::Capitalise("SOPHIE may", true), "SOPHIE May");
}

TEST_F(UtilsTest, GetScaleFollowsTheScreenShape) {
    auto& info = platform::device::Device::Current().Info;
    info.ScreenWidth = 1920;
    info.ScreenHeight = 1080;
    EXPECT_NEAR(Utils::GetScale(0), 1.0f, 1e-5);
    info.ScreenWidth = 1024;
    info.ScreenHeight = 768;
    EXPECT_NEAR(Utils::GetScale(0), 1.1714286f, 1e-5);
    EXPECT_NEAR(Utils::GetScale(-2), 1.1714286f, 1e-5);
    EXPECT_EQ(Utils::GetScale(1), 1.0f);
}

}  // namespace
}  // namespace Ostrevan
