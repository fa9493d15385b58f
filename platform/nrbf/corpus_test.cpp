// Replays the fuzz target's seed corpus and a few hundred damaged variants of each seed: every seed
// decodes and keeps the codec's promise, and damaged bytes never give anything but a decoding error.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/nrbf/testing/property.h"

namespace platform::nrbf {
namespace {

using testing::Outcome;

std::vector<std::filesystem::path> Seeds() {
    std::vector<std::filesystem::path> seeds;
    for (const auto& entry : std::filesystem::directory_iterator(OSTREVAN_NRBF_CORPUS))
        if (entry.is_regular_file()) seeds.push_back(entry.path());
    std::sort(seeds.begin(), seeds.end());
    return seeds;
}

TEST(SeedCorpus, SeedsDecodeAndDamagedVariantsOnlyEverFailToDecode) {
    const auto seeds = Seeds();
    ASSERT_GE(seeds.size(), 6u);
    std::mt19937 random(20240611);
    std::size_t refused = 0, decoded = 0;
    for (const auto& path : seeds) {
        std::ifstream in(path, std::ios::binary);
        const std::vector<std::uint8_t> seed{std::istreambuf_iterator<char>(in), {}};
        EXPECT_EQ(testing::CheckCodecPromise(seed), Outcome::Decoded) << path;
        for (const auto& variant : testing::Variants(seed, 300, random)) {
            try {
                (testing::CheckCodecPromise(variant) == Outcome::Refused ? refused : decoded)++;
            } catch (const std::exception& e) {
                ADD_FAILURE() << path.filename() << ": a variant of " << variant.size()
                              << " bytes: " << e.what();
                return;
            }
        }
    }
    // Both outcomes occur, so the variants reach past the first bytes.
    EXPECT_GT(refused, 0u);
    EXPECT_GT(decoded, 0u);
}

}  // namespace
}  // namespace platform::nrbf
