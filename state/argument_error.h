#pragma once
// The error of a call with a missing argument: its message is the parameter's name.

#include <string>
#include <utility>

#include "platform/core/error.h"

namespace Ostrevan {

class ArgumentError : public platform::core::Exception {
public:
    explicit ArgumentError(std::string parameterName)
        : Exception(std::move(parameterName), nullptr, "ArgumentException") {}
};

}  // namespace Ostrevan
