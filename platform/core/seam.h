#pragma once
// Seam<Owner, Service>: the registration point through which a library calls one built after it. The
// earlier library declares `Service` (an interface) and `Owner` (its static face, deriving from
// Seam<Owner, Service>); the later one registers an implementation when it is set up. The registration
// lives in the run context, so each run starts with none.
//
// Owner names the seam in its errors with two constants: `SeamName` ("CubData") and `Provides` ("cloud
// access"). `Require(operation)` then throws the application error
// "{SeamName}.{operation}() has no {Provides} registered" when nothing is registered.

#include <fmt/format.h>

#include <memory>
#include <string_view>
#include <utility>

#include "platform/core/error.h"
#include "platform/core/run_context.h"

namespace platform::core {

template <class Owner, class Service>
class Seam {
public:
    /// Installs the run's implementation, replacing an earlier one; none uninstalls it.
    static void Register(std::unique_ptr<Service> service) { Slot().service = std::move(service); }
    /// The installed implementation, or none.
    static Service* Registered() { return Slot().service.get(); }

protected:
    /// The installed implementation; throws the seam's application error without one.
    static Service& Require(std::string_view operation) {
        if (Service* service = Registered()) return *service;
        throw ApplicationError(
            fmt::format("{}.{}() has no {} registered", Owner::SeamName, operation, Owner::Provides));
    }

private:
    struct Registration {
        std::unique_ptr<Service> service;
    };
    static Registration& Slot() { return RunContext::Current().Get<Registration>(); }
};

}  // namespace platform::core
