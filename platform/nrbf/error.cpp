/*
 * Builds both codec errors on the core exception under one type string, with the byte offset
 * worked into the decoding message.
 */
#include "platform/nrbf/error.h"

#include <fmt/format.h>

namespace platform::nrbf {

// The base is built before detail is moved from, so the message still sees the full text.
DecodingError::DecodingError(std::string detail, std::size_t offset)
    : core::Exception(fmt::format("Invalid object graph at byte {}: {}", offset, detail), nullptr,
                      "SerializationException"),
      detail(std::move(detail)),
      offset(offset) {}

EncodingError::EncodingError(std::string message)
    : core::Exception(std::move(message), nullptr, "SerializationException") {}

}  // namespace platform::nrbf
