#pragma once
// The error types every layer throws: a kind name, a message (the text a screen may show), an optional
// inner error, and a full text form that names them all.

#include <exception>
#include <memory>
#include <string>
#include <string_view>

namespace platform::core {

/// Base of the system's own errors.
class Exception : public std::exception {
public:
    explicit Exception(std::string message, std::exception_ptr inner = nullptr,
                       std::string kind = "Exception");

    const char* what() const noexcept override { return message.c_str(); }
    const std::string& Message() const { return message; }
    const std::string& Kind() const { return kind; }
    const std::exception_ptr& Inner() const { return inner; }
    /// "Kind: message ---> InnerKind: inner message ...".
    std::string FullText() const;

private:
    std::string message;
    std::exception_ptr inner;
    std::string kind;
};

/// An error whose message is meant for the user (a status line shows it).
class ApplicationError : public Exception {
public:
    explicit ApplicationError(std::string message, std::exception_ptr inner = nullptr)
        : Exception(std::move(message), std::move(inner), "ApplicationException") {}
};

/// Cancellation: its own outcome, never a failure.
class OperationCanceledException : public Exception {
public:
    OperationCanceledException()
        : Exception("The operation was canceled.", nullptr, "OperationCanceledException") {}
};

/// The full text form of any thrown value.
std::string FullText(const std::exception_ptr& error);
/// The message alone of any thrown value.
std::string MessageOf(const std::exception_ptr& error);
/// True when the error is (or derives from) OperationCanceledException.
bool IsCancellation(const std::exception_ptr& error);

}  // namespace platform::core
