#include <gtest/gtest.h>

#include "platform/nrbf/schema.h"
#include "platform/nrbf/testing/sample_schema.h"

namespace platform::nrbf {
namespace {
using namespace testing;

TEST(Scratch, AlbumRoundTrip) {
    Schema schema;
    RegisterSample(schema);
    const Album album = SampleAlbum();
    const auto bytes = schema.Write(album);
    const Album back = schema.Read<Album>(bytes);
    EXPECT_TRUE(back == album);
    EXPECT_EQ(back.First.get(), back.Second.get());
    auto cfg = schema.Read<SysConfig>(schema.Write(SampleConfig()));
    EXPECT_EQ(cfg, SampleConfig());
}
}  // namespace
}  // namespace platform::nrbf
