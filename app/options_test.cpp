#include "app/options.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace Ostrevan::App {
namespace {

TEST(AppOptions, ParsesEveryOptionAndRefusesBadOnes) {
    const auto o = ParseOptions({"--headless", "--run-ms", "2500", "--data-dir", "/tmp/d", "--cloud-dir",
                                 "/tmp/c", "--content-store", "/tmp/s"});
    EXPECT_TRUE(o.Script.empty());
    EXPECT_TRUE(o.Headless);
    EXPECT_EQ(o.RunMs, 2500);
    EXPECT_EQ(o.DataDir, "/tmp/d");
    EXPECT_EQ(o.CloudDir, "/tmp/c");
    EXPECT_EQ(o.ContentStore, "/tmp/s");
    for (const auto& bad : std::vector<std::vector<std::string>>{{"--run-ms"},
                                                                 {"--run-ms", "-1"},
                                                                 {"--run-ms", "12x"},
                                                                 {"--frobnicate"},
                                                                 {"--data-dir"},
                                                                 {"--run-ms", "9223372036854775807"},
                                                                 {"--run-ms", "4611686018428"},
                                                                 {"--script"},
                                                                 {"--script", "a.script", "--run-ms", "5"}})
        EXPECT_THROW(ParseOptions(bad), std::invalid_argument);
    EXPECT_TRUE(ParseOptions({"--help"}).Help);
    EXPECT_EQ(ParseOptions({"--headless", "--script", "first-run.script"}).Script, "first-run.script");
    EXPECT_EQ(ParseOptions({"--run-ms", "4611686018427"}).RunMs, 4611686018427)
        << "the longest run the clock can hold";
}

}  // namespace
}  // namespace Ostrevan::App
