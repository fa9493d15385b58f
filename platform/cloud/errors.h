#pragma once
// The errors the cloud clients fail with. Each carries the numeric code of its service, so callers can
// map codes to their own messages, and a kind name that full-text logs show.
//
// - CloudError: documents and callable functions; codes are the usual RPC status codes
//   (permission-denied 7, not-found 5, unavailable 14, unauthenticated 16, ...).
// - AuthError: the authentication service; codes are that service's published error numbers
//   (e-mail already in use 8, wrong password 12, network request failed 19, ...).

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/error.h"

namespace platform::cloud {

enum class CloudErrorCode : int {
    Ok = 0,
    Cancelled = 1,
    Unknown = 2,
    InvalidArgument = 3,
    DeadlineExceeded = 4,
    NotFound = 5,
    AlreadyExists = 6,
    PermissionDenied = 7,
    ResourceExhausted = 8,
    FailedPrecondition = 9,
    Aborted = 10,
    OutOfRange = 11,
    Unimplemented = 12,
    Internal = 13,
    Unavailable = 14,
    DataLoss = 15,
    Unauthenticated = 16,
};

/// "permission-denied", "not-found", ...
std::string_view CodeName(CloudErrorCode code);

/// Which client raised a CloudError (it chooses the kind name).
enum class CloudService { Documents, Functions };

class CloudError : public core::Exception {
public:
    CloudError(CloudService service, CloudErrorCode code, std::string message);
    CloudErrorCode Code() const { return code; }
    CloudService Service() const { return service; }

private:
    CloudService service;
    CloudErrorCode code;
};

enum class AuthErrorCode : int {
    None = 0,
    Failure = 1,
    InvalidCredential = 4,
    UserDisabled = 5,
    OperationNotAllowed = 7,
    EmailAlreadyInUse = 8,
    RequiresRecentLogin = 9,
    InvalidEmail = 11,
    WrongPassword = 12,
    TooManyRequests = 13,
    UserNotFound = 14,
    InvalidUserToken = 17,
    UserTokenExpired = 18,
    NetworkRequestFailed = 19,
    UserMismatch = 22,
    WeakPassword = 23,
    NoSignedInUser = 24,
    ExpiredActionCode = 26,
    InvalidActionCode = 27,
    MissingEmail = 37,
    MissingPassword = 38,
};

/// The default message of an auth error code.
std::string_view DefaultMessage(AuthErrorCode code);

class AuthError : public core::Exception {
public:
    explicit AuthError(AuthErrorCode code);
    AuthError(AuthErrorCode code, std::string message);
    AuthErrorCode Code() const { return code; }

private:
    AuthErrorCode code;
};

/// A CloudError of the documents client.
CloudError DocumentError(CloudErrorCode code, std::string message);
/// A CloudError of the functions client.
CloudError FunctionsError(CloudErrorCode code, std::string message);

}  // namespace platform::cloud
