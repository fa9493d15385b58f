#pragma once
// Callable functions of the server: call one by name with a value (a string-keyed map, or null for no
// arguments) as the signed-in user; the result is whatever value the function returns. Failures are
// CloudErrors of the functions service with the function's code (not-found for an unknown function,
// unauthenticated for a refused token, internal for a failure inside the function). Offline a call fails
// at once with unavailable. Completions are posted.

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "platform/cloud/connection.h"
#include "platform/cloud/credentials.h"
#include "platform/cloud/value.h"
#include "platform/core/task.h"

namespace platform::cloud {

class FunctionsClient {
public:
    FunctionsClient(Connection& connection, Credentials& credentials);
    ~FunctionsClient();
    FunctionsClient(const FunctionsClient&) = delete;
    FunctionsClient& operator=(const FunctionsClient&) = delete;

    core::Task<Value> Call(std::string name, Value data = Value());

private:
    Connection& connection;
    Credentials& credentials;
    core::MainLoop& loop;
    std::map<std::uint64_t, std::function<void()>> inFlight;
    std::uint64_t nextCall = 1;
    core::Subscription onlineObserver;
    core::Lifetime lifetime;
};

}  // namespace platform::cloud
