// A seam: one registration per run, the registered implementation reached by the earlier library, and
// an error naming the seam and the operation when nothing is registered.

#include "platform/core/seam.h"

#include <gtest/gtest.h>

#include <string>

namespace platform::core {
namespace {

struct Greeter {
    // Virtual because the seam owns its implementation through a pointer to Greeter.
    virtual ~Greeter() = default;
    virtual std::string Greet() = 0;
};

struct Fixed : Greeter {
    explicit Fixed(std::string text) : text(std::move(text)) {}
    std::string Greet() override { return text; }
    std::string text;
};

// Require is protected, so callers reach the implementation through this static face, which passes
// its own operation name for the error text.
class Greeting : public Seam<Greeting, Greeter> {
public:
    static constexpr std::string_view SeamName = "Greeting";
    static constexpr std::string_view Provides = "greeter";
    static std::string Greet() { return Require("Greet").Greet(); }
};

TEST(Seam, ARegisteredImplementationServesUntilReplacedOrRemoved) {
    RunContext context;
    Greeting::Register(std::make_unique<Fixed>("hello"));
    EXPECT_EQ(Greeting::Greet(), "hello");
    // Assigning the new pointer destroys the first Fixed, so only "again" is left to answer.
    Greeting::Register(std::make_unique<Fixed>("again"));
    EXPECT_EQ(Greeting::Greet(), "again");
    Greeting::Register(nullptr);
    EXPECT_EQ(Greeting::Registered(), nullptr);
}

TEST(Seam, WithoutARegistrationTheCallFailsNamingTheSeamAndOperation) {
    RunContext context;
    try {
        // Require throws before any Greeter is called; a normal return would run into FAIL.
        Greeting::Greet();
        FAIL() << "no error";
    } catch (const ApplicationError& error) {
        // The message joins SeamName, the operation and Provides, and FullText puts the error kind
        // in front.
        EXPECT_EQ(error.FullText(), "ApplicationException: Greeting.Greet() has no greeter registered");
    }
}

TEST(Seam, EveryRunStartsWithoutARegistration) {
    {
        // The inner scope must end before the second context is built, because two cannot be
        // current together.
        RunContext first;
        Greeting::Register(std::make_unique<Fixed>("first run"));
    }
    RunContext second;
    EXPECT_EQ(Greeting::Registered(), nullptr);
}

}  // namespace
}  // namespace platform::core
