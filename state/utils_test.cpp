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

// Names as a child types them, in several scripts, cased by the culture the device is set to.
TEST_F(UtilsTest, CapitaliseCasesEachNameAsItsCultureDoes) {
    struct Case {
        const char* culture;
        const char* typed;
        bool preserveCase;
        const char* stored;
    };
    const Case cases[] = {
        {"en-GB", "sOPHIE mAY", false, "Sophie May"},
        {"en-GB", "SOPHIE may", true, "SOPHIE May"},  // a word in capitals is kept as an acronym
        {"en-GB", "o'neil-smith", false, "O'neil-Smith"},
        {"en-GB", "anna\u00A0maria", false, "Anna\u00A0Maria"},  // no-break space parts words
        // Turkish: dotted and dotless i are two letters, each with its own capital.
        {"tr-TR", "ilkay \u0131\u015F\u0131k", false, "\u0130lkay I\u015F\u0131k"},
        {"tr-TR", "\u0130LKAY I\u015EIK", false, "\u0130lkay I\u015F\u0131k"},
        {"tr-TR", "istanbul NASA", true, "\u0130stanbul NASA"},
        {"en-US", "ilkay I\u015EIK", false, "Ilkay I\u015Fik"},
        // Greek: a sigma that ends a word is written final; accented capitals lower too.
        {"el-GR", "\u039F\u0394\u03A5\u03A3\u03A3\u0395\u0391\u03A3", false,
         "\u039F\u03B4\u03C5\u03C3\u03C3\u03B5\u03B1\u03C2"},
        {"el-GR", "\u0386\u039D\u039D\u0391", false, "\u0386\u03BD\u03BD\u03B1"},
        // German: sharp s stays within a word; its capital form lowers to it.
        {"de-DE", "J\u00DCRGEN GRO\u00DF", false, "J\u00FCrgen Gro\u00DF"},
        {"de-DE", "MAX GRO\u1E9E", false, "Max Gro\u00DF"},
        // Cyrillic beyond the basic block.
        {"ru-RU", "\u0401\u0416\u0418\u041A", false, "\u0401\u0436\u0438\u043A"},
        {"uk-UA", "\u0407\u0416\u0410\u041A", false, "\u0407\u0436\u0430\u043A"},
        // Dutch: the digraph ij is capitalised as one letter.
        {"nl-NL", "ijsbrand", false, "IJsbrand"},
        // Scripts without case are left as they are.
        {"ka-GE", "\u10D0\u10DC\u10D0", false, "\u10D0\u10DC\u10D0"},
        {"ja-JP", "\u3055\u304F\u3089", false, "\u3055\u304F\u3089"},
    };
    auto& culture = platform::device::Device::Current().CurrentCulture;
    for (const auto& c : cases) {
        culture.Set(c.culture, c.culture);
        EXPECT_EQ(Extension::Capitalise(c.typed, c.preserveCase), c.stored)
            << c.culture << " " << c.typed << (c.preserveCase ? " (case preserved)" : "");
    }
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
