// Contract tests of callable functions through the functions client (no game code).
#include "platform/cloud/functions_client.h"

#include "platform/cloud/testing/cloud_fixture.h"

namespace platform::cloud {
namespace {

// Registers four server functions for the tests: echo returns its data and the caller's uid,
// refuse throws a CloudError of its own, crash throws an ordinary exception, and list returns an
// array instead of a map.
class FunctionsClientTest : public testing::CloudTest {
protected:
    FunctionsClientTest() {
        server.RegisterFunction("echo", [](const CallContext& call, const Value& data) {
            return Value(Map{{"data", data}, {"uid", call.Auth ? Value(call.Auth->Uid) : Value()}});
        });
        server.RegisterFunction("refuse", [](const CallContext&, const Value&) -> Value {
            throw FunctionsError(CloudErrorCode::InvalidArgument, "Unknown key: colour");
        });
        server.RegisterFunction("crash", [](const CallContext&, const Value&) -> Value {
            // The message names a server table so that a test can check that this text does not
            // reach the client.
            throw std::runtime_error("table accounts_private is locked");
        });
        server.RegisterFunction("list", [](const CallContext&, const Value&) {
            return Value(Array{1, "two", true});
        });
    }
};

TEST_F(FunctionsClientTest, CallsCarryTheDataAndTheVerifiedCallerAndReturnAnyValue) {
    auto app = MakeApp();
    const Map args{{"email", "ann@example.com"}, {"list_ids", Array{"L1"}}};
    // Called before sign-up, so the server sees no caller and echo returns a null uid.
    const Value anonymous = Result(app->Functions().Call("echo", args));
    EXPECT_EQ(*anonymous.Find("data"), Value(args));
    EXPECT_TRUE(anonymous.Find("uid")->IsNull());

    const User user = SignUp(*app, "ann@example.com");
    const Value signedIn = Result(app->Functions().Call("echo"));
    EXPECT_EQ(*signedIn.Find("uid"), Value(user.UserId));
    EXPECT_TRUE(signedIn.Find("data")->IsNull()) << "no arguments arrive as null";
    EXPECT_EQ(Result(app->Functions().Call("list")), Value(Array{1, "two", true}));
}

TEST_F(FunctionsClientTest, FailuresCarryTheFunctionsCodeAndKeepServerDetailsPrivate) {
    auto app = MakeApp();
    // The three calls are started before any is awaited, so each failure must find its own task.
    auto unknown = app->Functions().Call("nothing");
    auto refused = app->Functions().Call("refuse", Map{{"colour", "red"}});
    auto crashed = app->Functions().Call("crash");
    EXPECT_EQ(FailureCode(unknown), static_cast<int>(CloudErrorCode::NotFound));
    EXPECT_EQ(FailureCode(refused), static_cast<int>(CloudErrorCode::InvalidArgument));
    EXPECT_EQ(core::MessageOf(refused.Exception()), "Unknown key: colour");
    EXPECT_EQ(FailureCode(crashed), static_cast<int>(CloudErrorCode::Internal));
    EXPECT_EQ(core::FullText(crashed.Exception()).find("accounts_private"), std::string::npos);
    // rfind with position 0 can match only at the start, so this checks that the full text begins
    // with the kind name.
    EXPECT_EQ(core::FullText(refused.Exception()).rfind("FunctionsException", 0), 0u);

    // Only one request is made to fail: the first echo gets unavailable and the next one succeeds
    // on the same client.
    app->Link().FailNextRequests(RequestKind::Call, 1, static_cast<int>(CloudErrorCode::Unavailable));
    EXPECT_EQ(FailureCode(app->Functions().Call("echo")), static_cast<int>(CloudErrorCode::Unavailable));
    Result(app->Functions().Call("echo"));
}

// With a latency of 30 ms each way the answer is due at 60 ms: the call is still open at 59 and
// complete at 59 + 2 = 61.
TEST_F(FunctionsClientTest, CompletionIsPostedAfterTheLatency) {
    auto app = MakeApp("a", {30, true});
    auto call = app->Functions().Call("list");
    bench.RunMs(59);
    EXPECT_FALSE(call.IsCompleted());
    bench.RunMs(2);
    EXPECT_TRUE(call.IsCompletedSuccessfully());
}

}  // namespace
}  // namespace platform::cloud
