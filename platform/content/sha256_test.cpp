/*
 * Checks the hasher against known digests in one call, in pieces and through a file, and checks
 * which strings pass as digests. The piecewise run reuses its hasher after finishing, so it also
 * covers the restart inside FinishHex.
 */
#include "platform/content/sha256.h"
#include "tests/support/test_bench.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace platform::content {
namespace {

struct Vector {
    std::string input;
    const char* digest;
};

// The published test vectors of the standard, plus the long one fed in uneven pieces so chunk borders
// fall everywhere inside the 64-byte blocks.
TEST(Sha256, MatchesTheKnownVectorsWholeAndInPieces) {
    const Vector vectors[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1'000'000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& v : vectors) {
        EXPECT_EQ(Sha256::Hex(v.input), v.digest) << v.input.size() << " bytes";
        Sha256 pieces;
        std::size_t at = 0, step = 1;
        while (at < v.input.size()) {
            // The last piece is cut to what is left. The empty input never enters the loop, so its
            // digest comes from a hasher that was given nothing.
            const std::size_t n = std::min(step, v.input.size() - at);
            pieces.Update(std::string_view(v.input).substr(at, n));
            at += n;
            // Steps run 1, 8, 57, 7, 50, 89 and so on. The remainder is 0 to 130, so adding 1
            // keeps the step between 1 and 131 and the loop moving.
            step = step * 7 % 131 + 1;
        }
        EXPECT_EQ(pieces.FinishHex(), v.digest) << v.input.size() << " bytes in pieces";
        // A finished hasher starts afresh.
        pieces.Update("abc");
        EXPECT_EQ(pieces.FinishHex(), vectors[1].digest);
    }
}

TEST(Sha256, HashesFilesAndRecognisesDigests) {
    const auto file = testing_support::ScratchPath("sha256-test.bin");
    {
        // The inner scope closes the stream, so the bytes are written out before the file is
        // hashed.
        std::ofstream out(file, std::ios::binary);
        out << "abc";
    }
    EXPECT_EQ(Sha256::HexOfFile(file), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    std::filesystem::remove(file);
    EXPECT_EQ(Sha256::HexOfFile(file), std::nullopt);

    EXPECT_TRUE(Sha256::IsDigest(Sha256::Hex("x")));
    EXPECT_FALSE(Sha256::IsDigest(""));
    // Each of these breaks one rule: 63 valid digits are too short, 'A' is upper case, and 'g'
    // comes just after the last allowed letter.
    EXPECT_FALSE(Sha256::IsDigest(std::string(63, 'a')));
    EXPECT_FALSE(Sha256::IsDigest(std::string(64, 'A')));
    EXPECT_FALSE(Sha256::IsDigest(std::string(64, 'g')));
}

}  // namespace
}  // namespace platform::content
