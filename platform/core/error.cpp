/*
 * Builds the texts of errors and inspects exception pointers by rethrowing them and catching by
 * type. A null pointer gives an empty text and does not count as a cancellation.
 */
#include "platform/core/error.h"

#include <typeinfo>

namespace platform::core {

Exception::Exception(std::string message, std::exception_ptr inner, std::string kind)
    : message(std::move(message)), inner(std::move(inner)), kind(std::move(kind)) {}

std::string Exception::FullText() const {
    std::string text = kind + ": " + message;
    // Recurses through the free function, so a chain of three errors is joined by two arrows,
    // outermost first.
    if (inner) text += " ---> " + core::FullText(inner);
    return text;
}

std::string FullText(const std::exception_ptr& error) {
    if (!error) return {};
    try {
        // Exception is caught ahead of its base std::exception; the other way round, kind and
        // inner errors would be lost.
        std::rethrow_exception(error);
    } catch (const Exception& e) {
        return e.FullText();
    } catch (const std::exception& e) {
        return std::string("std::exception: ") + e.what();
    } catch (...) {
        return "UnknownException: unknown error";
    }
}

std::string MessageOf(const std::exception_ptr& error) {
    if (!error) return {};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

bool IsCancellation(const std::exception_ptr& error) {
    if (!error) return false;
    try {
        std::rethrow_exception(error);
    } catch (const OperationCanceledException&) {
        // Only the error itself counts; a cancellation held as an inner error gives false.
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace platform::core
