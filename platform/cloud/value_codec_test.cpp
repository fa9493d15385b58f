/*
 * Sends values through EncodeValue and back through DecodeValue, then feeds the decoder text it
 * must refuse. The round trip compares type, the sign of doubles and the order of a map's own keys
 * besides equality. Refused text has to surface as a CloudError, with the DataLoss code where
 * DecodeValue is called.
 */
#include "platform/cloud/value_codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/cloud/errors.h"

namespace platform::cloud {
namespace {

TEST(CloudValueCodec, EveryValueRoundTripsWithItsTypeAndKeyOrder) {
    const std::vector<Value> cases = {
        Value(),
        Value(true),
        Value(std::numeric_limits<std::int64_t>::min()),
        Value(std::numeric_limits<std::int64_t>::max()),
        Value(3.0),
        Value(-0.0),
        Value(0.1),
        Value(std::numeric_limits<double>::infinity()),
        Value(-std::numeric_limits<double>::infinity()),
        Value("text with \"quotes\", \\ and ünïcödé"),
        Value(Timestamp{1798761600123456}),
        Value(ServerTimestamp{}),
        Value(ServerTimestamp{Timestamp{42}}),
        Value(Map{{"z", 1}, {"a", Map{{"$t", 5}}}, {"$$x", "y"}, {"$s", Array{}}}),
        Value(Array{Value(1), Value(1.0), Value("1"), Value(Array{Value()})}),
    };
    for (const auto& v : cases) {
        const Value back = DecodeValue(EncodeValue(v));
        EXPECT_EQ(back, v) << v.ToString();
        EXPECT_EQ(back.Type(), v.Type()) << v.ToString();
        if (v.IsDouble()) {
            // 0.0 == -0.0 holds for doubles, so the sign bit is compared to catch a lost minus.
            EXPECT_EQ(std::signbit(back.AsDouble()), std::signbit(v.AsDouble()));
        }
        // Map equality ignores key order, so the keys are listed and compared in sequence.
        if (v.IsMap()) {
            std::vector<std::string> keys, backKeys;
            for (const auto& [k, x] : v.AsMap()) keys.push_back(k);
            for (const auto& [k, x] : back.AsMap()) backKeys.push_back(k);
            EXPECT_EQ(keys, backKeys);
        }
    }
    // NaN is unequal to itself, so it can't join the list above, which is checked by equality.
    const Value nan = DecodeValue(EncodeValue(Value(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_TRUE(nan.IsDouble() && std::isnan(nan.AsDouble()));
}

TEST(CloudValueCodec, CorruptTextIsADataLossError) {
    // The last text is 2^64 - 1: valid JSON, but beyond the largest std::int64_t,
    // 9223372036854775807.
    for (const char* text : {"", "{", R"({"$t": "x"})", R"({"$q": 1})", R"(18446744073709551615)"}) {
        try {
            DecodeValue(text);
            ADD_FAILURE() << "decoded " << text;
        } catch (const CloudError& e) {
            EXPECT_EQ(e.Code(), CloudErrorCode::DataLoss) << text;
        }
    }
    EXPECT_THROW(DecodeMap("[1]"), CloudError);
}

TEST(CloudValueCodec, NestingIsBoundedSoDeepTextIsCorruptNotACrash) {
    const auto nested = [](std::size_t levels) {
        return std::string(levels, '[') + std::string(levels, ']');
    };
    // The limit lies between 64 levels, which decode, and 65, which don't; 100,000 shows that it
    // holds far past the edge.
    EXPECT_TRUE(DecodeValue(nested(64)).IsArray());
    for (std::size_t levels : {65, 100'000}) {
        try {
            DecodeValue(nested(levels));
            ADD_FAILURE() << "decoded " << levels << " levels";
        } catch (const CloudError& e) {
            EXPECT_EQ(e.Code(), CloudErrorCode::DataLoss) << levels;
        }
    }
}

}  // namespace
}  // namespace platform::cloud
