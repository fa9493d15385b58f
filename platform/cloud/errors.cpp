/*
 * Turns error codes into text and builds the exceptions that carry them. CodeName and
 * DefaultMessage are plain switches that return views of string literals, which stay valid for the
 * whole run. DocumentError and FunctionsError fix the service, from which the CloudError
 * constructor picks the kind name. AuthError takes its text from DefaultMessage unless the caller
 * supplies one.
 */
#include "platform/cloud/errors.h"

namespace platform::cloud {

// The switch has no default label, which lets a compiler warn when an enumerator is added without
// a name here.
std::string_view CodeName(CloudErrorCode code) {
    switch (code) {
        case CloudErrorCode::Ok:
            return "ok";
        case CloudErrorCode::Cancelled:
            return "cancelled";
        case CloudErrorCode::Unknown:
            return "unknown";
        case CloudErrorCode::InvalidArgument:
            return "invalid-argument";
        case CloudErrorCode::DeadlineExceeded:
            return "deadline-exceeded";
        case CloudErrorCode::NotFound:
            return "not-found";
        case CloudErrorCode::AlreadyExists:
            return "already-exists";
        case CloudErrorCode::PermissionDenied:
            return "permission-denied";
        case CloudErrorCode::ResourceExhausted:
            return "resource-exhausted";
        case CloudErrorCode::FailedPrecondition:
            return "failed-precondition";
        case CloudErrorCode::Aborted:
            return "aborted";
        case CloudErrorCode::OutOfRange:
            return "out-of-range";
        case CloudErrorCode::Unimplemented:
            return "unimplemented";
        case CloudErrorCode::Internal:
            return "internal";
        case CloudErrorCode::Unavailable:
            return "unavailable";
        case CloudErrorCode::DataLoss:
            return "data-loss";
        case CloudErrorCode::Unauthenticated:
            return "unauthenticated";
    }
    // Reached by a number outside the enumerators, such as 99 cast to the enum; it then reads the
    // same as Unknown (2).
    return "unknown";
}

// The base is built before the members, so the kind name is chosen from the service parameter, not
// from the member of the same name. A value other than Documents gets "FunctionsException", so a
// new service needs this choice extended.
CloudError::CloudError(CloudService service, CloudErrorCode code, std::string message)
    : core::Exception(std::move(message), nullptr,
                      service == CloudService::Documents ? "DocumentException" : "FunctionsException"),
      service(service),
      code(code) {}

CloudError DocumentError(CloudErrorCode code, std::string message) {
    return CloudError(CloudService::Documents, code, std::move(message));
}

// Returns the error instead of throwing it, so a caller can either throw it or store it in an
// exception_ptr for a task, as FunctionsClient::Call does.
CloudError FunctionsError(CloudErrorCode code, std::string message) {
    return CloudError(CloudService::Functions, code, std::move(message));
}

std::string_view DefaultMessage(AuthErrorCode code) {
    switch (code) {
        case AuthErrorCode::None:
            return "No error.";
        case AuthErrorCode::Failure:
            return "An internal error has occurred.";
        case AuthErrorCode::InvalidCredential:
            return "The supplied credential is malformed or has expired.";
        case AuthErrorCode::UserDisabled:
            return "The account has been disabled.";
        case AuthErrorCode::OperationNotAllowed:
            return "This operation is not allowed for this account.";
        case AuthErrorCode::EmailAlreadyInUse:
            return "The e-mail address is already in use by another account.";
        case AuthErrorCode::RequiresRecentLogin:
            return "This operation is sensitive and requires a recent sign-in. Sign in again first.";
        case AuthErrorCode::InvalidEmail:
            return "The e-mail address is badly formatted.";
        case AuthErrorCode::WrongPassword:
            return "The password is invalid.";
        case AuthErrorCode::TooManyRequests:
            return "Too many unsuccessful attempts for this account. Try again later.";
        case AuthErrorCode::UserNotFound:
            return "There is no account with this identifier.";
        case AuthErrorCode::InvalidUserToken:
            return "The user's credential is not valid. Sign in again.";
        case AuthErrorCode::UserTokenExpired:
            return "The user's credential is no longer valid. Sign in again.";
        case AuthErrorCode::NetworkRequestFailed:
            return "A network error has occurred.";
        case AuthErrorCode::UserMismatch:
            return "The credential does not belong to the signed-in user.";
        case AuthErrorCode::WeakPassword:
            // The 6 is only text here: changing the required length elsewhere means changing this
            // message as well.
            return "The password must be at least 6 characters long.";
        case AuthErrorCode::NoSignedInUser:
            return "No user is signed in.";
        case AuthErrorCode::ExpiredActionCode:
            return "The action code has expired.";
        case AuthErrorCode::InvalidActionCode:
            return "The action code is invalid. It may be malformed, expired, or already used.";
        case AuthErrorCode::MissingEmail:
            return "An e-mail address must be given.";
        case AuthErrorCode::MissingPassword:
            return "A password must be given.";
    }
    // The auth numbers have gaps. A code cast from 2 or 3, for example, matches no case and ends
    // here with the same text as Failure.
    return "An internal error has occurred.";
}

// Copies the literal into a string and delegates, so the kind name is set in one constructor only.
AuthError::AuthError(AuthErrorCode code) : AuthError(code, std::string(DefaultMessage(code))) {}

AuthError::AuthError(AuthErrorCode code, std::string message)
    : core::Exception(std::move(message), nullptr, "AuthException"), code(code) {}

}  // namespace platform::cloud
