/*
 * Keeps accounts, sessions and one-time action codes in SQLite and issues the signed ID tokens
 * that the rest of the server checks. Sign-up and sign-in create a session row, and Issue puts its
 * id into the token as "sid"; Verify later looks that row up, so deleting a session ends its ID
 * tokens before they expire. Refresh tokens and action codes are stored only as hashes. Times in
 * the tables are microseconds, while token claims are whole seconds. Expected failures of a
 * request come back as error responses; those of an action link are thrown.
 */
#include "platform/cloud/server_accounts.h"

#include <sodium.h>

#include <algorithm>
#include <array>

#include "platform/cloud/clock.h"
#include "platform/cloud/crypto.h"
#include "platform/cloud/server.h"
#include "platform/cloud/value_codec.h"
#include "platform/core/text.h"

namespace platform::cloud {
namespace {

// The minimum counts UTF-16 units and the maximum counts UTF-8 bytes. Three emoji outside the
// basic plane take two units each, so they reach the minimum of 6.
constexpr std::size_t MinPasswordUnits = 6;
constexpr std::size_t MaxPasswordBytes = 4096;
constexpr std::size_t MaxClaimsBytes = 1000;
// SetCustomClaims refuses these names and Verify leaves them out of the caller's custom claims. A
// standard claim added in Issue belongs here too, or it would show up as a custom one.
constexpr std::array<std::string_view, 19> ReservedClaims = {
    "iss", "aud", "auth_time", "user_id", "sub", "iat", "exp",     "email",  "email_verified", "firebase",
    "sid", "nbf", "jti",       "amr",     "acr", "azp", "at_hash", "c_hash", "nonce"};

bool IsReserved(std::string_view name) {
    return std::find(ReservedClaims.begin(), ReservedClaims.end(), name) != ReservedClaims.end();
}

// Maps and arrays are searched to any depth, so a single timestamp in a nested map makes the whole
// value fail.
bool IsPlainJson(const Value& v) {
    switch (v.Type()) {
        case ValueType::Timestamp:
        case ValueType::ServerTimestamp:
            return false;
        case ValueType::Map:
            for (const auto& [k, item] : v.AsMap())
                if (!IsPlainJson(item)) return false;
            return true;
        case ValueType::Array:
            for (const auto& item : v.AsArray())
                if (!IsPlainJson(item)) return false;
            return true;
        default:
            return true;
    }
}

wire::AuthResponse Failed(AuthErrorCode code) {
    wire::AuthResponse r;
    r.Error = code;
    r.Message = std::string(DefaultMessage(code));
    return r;
}

const char* KindName(ActionKind kind) {
    return kind == ActionKind::VerifyEmail ? "verifyEmail" : "resetPassword";
}

// Returns the first match, without percent-decoding; parts with no "=" are skipped. For
// "x?mode=verifyEmail&oobCode=abc" and the name "oobCode", the first part is passed over and the
// second gives "abc".
std::optional<std::string> QueryParam(std::string_view link, std::string_view name) {
    const auto q = link.find('?');
    if (q == std::string_view::npos) return std::nullopt;
    std::string_view rest = link.substr(q + 1);
    while (!rest.empty()) {
        const auto amp = rest.find('&');
        const auto part = rest.substr(0, amp);
        const auto eq = part.find('=');
        if (eq != std::string_view::npos && part.substr(0, eq) == name)
            return std::string(part.substr(eq + 1));
        if (amp == std::string_view::npos) break;
        rest.remove_prefix(amp + 1);
    }
    return std::nullopt;
}

// Bytes from 0x80 up belong to multi-byte UTF-8 characters and are let through; IsValidEmail has
// already checked the encoding. The unsigned parameter matters, as std::isalnum is undefined for
// negative values.
bool IsLocalChar(unsigned char c) {
    return std::isalnum(c) || c >= 0x80 ||
           std::string_view("!#$%&'*+-/=?^_`{|}~.").find(static_cast<char>(c)) != std::string_view::npos;
}

bool IsLabelChar(unsigned char c) {
    return std::isalnum(c) || c == '-' || c >= 0x80;
}

std::int64_t Seconds(std::int64_t micros) {
    return micros / 1'000'000;
}

}  // namespace

// Creating the tables only when they are missing keeps the data across restarts. Deleting an
// account takes its sessions and action codes along through the cascades, which SQLite carries out
// only while foreign keys are enforced on the connection.
AccountService::AccountService(Database& db, core::MainLoop& loop, const ServerSettings& settings)
    : db(db), loop(loop), settings(settings), signer(settings.Folder / "token-secret.key") {
    db.Execute(
        "CREATE TABLE IF NOT EXISTS accounts(uid TEXT PRIMARY KEY, email TEXT NOT NULL UNIQUE,"
        " password_hash TEXT NOT NULL, email_verified INTEGER NOT NULL DEFAULT 0, claims TEXT NOT NULL,"
        " created_at INTEGER NOT NULL, failed_count INTEGER NOT NULL DEFAULT 0,"
        " locked_until INTEGER NOT NULL DEFAULT 0);"
        "CREATE TABLE IF NOT EXISTS sessions(id TEXT PRIMARY KEY,"
        " uid TEXT NOT NULL REFERENCES accounts(uid) ON DELETE CASCADE, refresh_hash TEXT NOT NULL UNIQUE,"
        " auth_time INTEGER NOT NULL, created_at INTEGER NOT NULL);"
        "CREATE TABLE IF NOT EXISTS action_codes(code_hash TEXT PRIMARY KEY,"
        " uid TEXT NOT NULL REFERENCES accounts(uid) ON DELETE CASCADE, kind INTEGER NOT NULL,"
        " expires_at INTEGER NOT NULL, used INTEGER NOT NULL DEFAULT 0);");
}

std::int64_t AccountService::NowMicros() const {
    return UtcTimestamp(loop).Micros;
}

std::string AccountService::NormalizeEmail(std::string_view email) {
    return core::ToLowerInvariant(core::Trim(email));
}

bool AccountService::IsValidEmail(std::string_view e) {
    if (e.size() > 254 || !IsValidUtf8(e)) return false;
    const auto at = e.find('@');
    if (at == std::string_view::npos || e.find('@', at + 1) != std::string_view::npos) return false;
    const auto local = e.substr(0, at);
    const auto domain = e.substr(at + 1);
    if (local.empty() || local.size() > 64 || local.front() == '.' || local.back() == '.' ||
        local.find("..") != std::string_view::npos)
        return false;
    for (unsigned char c : local)
        if (!IsLocalChar(c)) return false;
    int labels = 0;
    std::size_t start = 0;
    while (true) {
        const auto dot = domain.find('.', start);
        // After a trailing dot, start equals the domain's length; substr then gives an empty
        // label, which is refused, instead of throwing. Leading and doubled dots are caught the
        // same way.
        const auto label =
            domain.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
        for (unsigned char c : label)
            if (!IsLabelChar(c)) return false;
        ++labels;
        if (dot == std::string_view::npos) {
            if (std::all_of(label.begin(), label.end(), [](unsigned char c) { return std::isdigit(c); }))
                return false;
            break;
        }
        start = dot + 1;
    }
    return labels >= 2;
}

// The statement has to select uid, email, email_verified and claims in that order, as the columns
// are read by position. One row is enough, since both lookups use a unique column.
std::optional<AccountRecord> AccountService::Read(std::string_view sql, std::string_view key) {
    auto q = db.Prepare(sql);
    q.Bind(1, key);
    if (!q.Step()) return std::nullopt;
    AccountRecord r;
    r.Uid = q.Text(0);
    r.Email = q.Text(1);
    r.EmailVerified = q.Int(2) != 0;
    r.Claims = DecodeMap(q.Text(3));
    return r;
}

std::optional<AccountRecord> AccountService::GetUser(std::string_view uid) {
    return Read("SELECT uid, email, email_verified, claims FROM accounts WHERE uid = ?", uid);
}

std::optional<AccountRecord> AccountService::FindByEmail(std::string_view email) {
    return Read("SELECT uid, email, email_verified, claims FROM accounts WHERE email = ?",
                NormalizeEmail(email));
}

// A setting of 0 takes the interactive limit, and anything below libsodium's minimum is raised to
// it. The resulting string carries its own salt and cost, so verifying needs no settings and older
// hashes still work after the cost changes.
std::string AccountService::HashPassword(const std::string& password) const {
    const auto ops = std::max<std::uint64_t>(
        settings.PasswordOpsLimit ? settings.PasswordOpsLimit : crypto_pwhash_OPSLIMIT_INTERACTIVE,
        crypto_pwhash_OPSLIMIT_MIN);
    const auto mem = std::max<std::size_t>(
        settings.PasswordMemLimit ? settings.PasswordMemLimit : crypto_pwhash_MEMLIMIT_INTERACTIVE,
        crypto_pwhash_MEMLIMIT_MIN);
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, password.data(), password.size(), ops, mem) != 0)
        throw std::runtime_error("password hashing ran out of memory");
    return out;
}

// Returns no value when the password is right. Its callers have no transaction open at this point,
// so the failure count is kept even though they then return an error.
std::optional<AuthErrorCode> AccountService::CheckPassword(const std::string& uid, const std::string& hash,
                                                           const std::string& password) {
    const auto now = NowMicros();
    auto q = db.Prepare("SELECT failed_count, locked_until FROM accounts WHERE uid = ?");
    q.Bind(1, uid);
    if (!q.Step()) return AuthErrorCode::UserNotFound;
    std::int64_t failed = q.Int(0);
    const std::int64_t lockedUntil = q.Int(1);
    // The lock is tested before the password, so even the right one is refused until the lock
    // ends, and no costly hash is computed meanwhile.
    if (lockedUntil > now) return AuthErrorCode::TooManyRequests;
    auto update = db.Prepare("UPDATE accounts SET failed_count = ?, locked_until = ? WHERE uid = ?");
    if (crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) != 0) {
        ++failed;
        std::int64_t until = 0;
        // With a limit of 5, the fifth wrong password in a row sets the lock and still answers
        // WrongPassword; the next try gets TooManyRequests. The count restarts at 0, so five more
        // tries are open once the lock has passed.
        if (failed >= settings.MaxFailedSignIns) {
            until = now + Micros(settings.SignInLockout);
            failed = 0;
        }
        update.Bind(1, failed).Bind(2, until).Bind(3, uid).Run();
        return AuthErrorCode::WrongPassword;
    }
    update.Bind(1, 0).Bind(2, 0).Bind(3, uid).Run();
    return std::nullopt;
}

// Without a session it creates one with a new refresh token. With a session and a new sign-in time
// it updates the row, and with the same time it only signs a fresh ID token. In the last two cases
// out.RefreshToken is left as it was, so the client keeps the one it has. Callers that write other
// rows as well hold the transaction.
void AccountService::Issue(wire::AuthResponse& out, const AccountRecord& account,
                           std::optional<Session> session, std::int64_t authTime) {
    const auto now = NowMicros();
    if (!session) {
        session = Session{RandomId(20), account.Uid, authTime};
        // The plain refresh token exists only in this response; the row gets its hash, which is
        // what Refresh and Revoke search by.
        out.RefreshToken = RandomToken(32);
        auto ins = db.Prepare(
            "INSERT INTO sessions(id, uid, refresh_hash, auth_time, created_at) VALUES(?, ?, ?, ?, ?)");
        ins.Bind(1, session->Id)
            .Bind(2, account.Uid)
            .Bind(3, HashSecret(out.RefreshToken))
            .Bind(4, authTime)
            .Bind(5, now)
            .Run();
    } else if (session->AuthTime != authTime) {
        auto upd = db.Prepare("UPDATE sessions SET auth_time = ? WHERE id = ?");
        upd.Bind(1, authTime).Bind(2, session->Id).Run();
        session->AuthTime = authTime;
    }
    // The fraction of a second is dropped before the lifetime is added: at 1000.9 s with a
    // lifetime of one hour, iat is 1000 and exp is 4600.
    const std::int64_t iat = Seconds(now);
    const std::int64_t exp =
        iat + std::chrono::duration_cast<std::chrono::seconds>(settings.IdTokenLifetime).count();
    Map payload;
    // Custom claims sit at the top level beside the standard ones. They cannot clash, because
    // SetCustomClaims refuses every name set below.
    for (const auto& [name, value] : account.Claims) payload.Set(name, value);
    payload.Set("iss", "https://auth.ostre-van.local/" + settings.ProjectId);
    payload.Set("aud", settings.ProjectId);
    payload.Set("auth_time", Seconds(session->AuthTime));
    payload.Set("user_id", account.Uid);
    payload.Set("sub", account.Uid);
    payload.Set("iat", iat);
    payload.Set("exp", exp);
    payload.Set("email", account.Email);
    payload.Set("email_verified", account.EmailVerified);
    payload.Set("firebase", Map{{"identities", Map{{"email", Array{Value(account.Email)}}}},
                                {"sign_in_provider", "password"}});
    payload.Set("sid", session->Id);
    out.IdToken = signer.Sign(payload);
    out.IdTokenExpires = Timestamp{exp * 1'000'000};
    out.Uid = account.Uid;
    out.Email = account.Email;
    out.EmailVerified = account.EmailVerified;
}

// The sign-in time comes from the table and not from the token, so it includes a later
// reauthentication.
std::optional<AccountService::Session> AccountService::SessionOf(const Map& payload) {
    const Value* sid = payload.Find("sid");
    if (!sid || !sid->IsString()) return std::nullopt;
    auto q = db.Prepare("SELECT id, uid, auth_time FROM sessions WHERE id = ?");
    q.Bind(1, sid->AsString());
    if (!q.Step()) return std::nullopt;
    return Session{q.Text(0), q.Text(1), q.Int(2)};
}

// Checks the signature first, then audience, subject and expiry, and only then the database. The
// reason for a refusal goes into `why`, which is left untouched on success.
std::optional<AuthContext> AccountService::Verify(std::string_view idToken, AuthErrorCode& why,
                                                  Timestamp* expires) {
    auto payload = signer.Verify(idToken);
    // Gives null for a claim that is missing or not a string, and also when the signature did not
    // verify, so the conditions below need no separate checks. The pointer refers into the
    // payload.
    auto text = [&](const char* name) -> const std::string* {
        const Value* v = payload ? payload->Find(name) : nullptr;
        return v && v->IsString() ? &v->AsString() : nullptr;
    };
    const Value* exp = payload ? payload->Find("exp") : nullptr;
    if (!payload || !text("aud") || *text("aud") != settings.ProjectId || !text("sub") || !exp ||
        !exp->IsInteger()) {
        why = AuthErrorCode::InvalidUserToken;
        return std::nullopt;
    }
    // A token is already expired at the exact moment of exp.
    if (exp->AsInteger() * 1'000'000 <= NowMicros()) {
        why = AuthErrorCode::UserTokenExpired;
        return std::nullopt;
    }
    const auto session = SessionOf(*payload);
    const auto account = GetUser(*text("sub"));
    // The account is tested before the session: deleting an account removes its sessions too, so
    // the other order would report an expired token where the user no longer exists.
    if (!account) {
        why = AuthErrorCode::UserNotFound;
        return std::nullopt;
    }
    if (!session || session->Uid != account->Uid) {
        why = AuthErrorCode::UserTokenExpired;
        return std::nullopt;
    }
    AuthContext ctx;
    ctx.Uid = account->Uid;
    // E-mail, verified flag and custom claims are taken from the token, not the account row. A
    // change to the account therefore reaches the access checks only with the next ID token.
    ctx.Email = text("email") ? *text("email") : std::string();
    const Value* verified = payload->Find("email_verified");
    ctx.EmailVerified = verified && verified->IsBool() && verified->AsBool();
    for (const auto& [name, value] : *payload)
        if (!IsReserved(name)) ctx.Claims.Set(name, value);
    ctx.Token = std::move(*payload);
    if (expires) *expires = Timestamp{exp->AsInteger() * 1'000'000};
    return ctx;
}

wire::AuthResponse AccountService::Handle(const wire::AuthRequest& r) {
    switch (r.Op) {
        case wire::AuthOp::SignUp:
            return SignUp(r);
        case wire::AuthOp::SignIn:
            return SignIn(r);
        case wire::AuthOp::Refresh:
            return Refresh(r);
        case wire::AuthOp::Lookup:
            return Lookup(r);
        case wire::AuthOp::Reauthenticate:
            return Reauthenticate(r);
        case wire::AuthOp::UpdatePassword:
            return UpdatePassword(r);
        case wire::AuthOp::DeleteAccount:
            return DeleteAccount(r);
        case wire::AuthOp::SignInMethods:
            return SignInMethods(r);
        case wire::AuthOp::Revoke:
            return Revoke(r);
    }
    // Reached only when Op holds a value outside the cases above.
    return Failed(AuthErrorCode::Failure);
}

wire::AuthResponse AccountService::SignUp(const wire::AuthRequest& r) {
    if (core::Trim(r.Email).empty()) return Failed(AuthErrorCode::MissingEmail);
    if (r.Password.empty()) return Failed(AuthErrorCode::MissingPassword);
    const std::string email = NormalizeEmail(r.Email);
    if (!IsValidEmail(email)) return Failed(AuthErrorCode::InvalidEmail);
    if (!IsValidUtf8(r.Password) || core::Utf16Length(r.Password) < MinPasswordUnits ||
        r.Password.size() > MaxPasswordBytes)
        return Failed(AuthErrorCode::WeakPassword);
    if (FindByEmail(email)) return Failed(AuthErrorCode::EmailAlreadyInUse);
    // The policy runs before anything is written, so a refusal leaves no account behind. Only an
    // AuthError becomes a response here; other exceptions go on to the caller of Handle.
    if (policy) {
        try {
            policy(AccountEvent::Create, email);
        } catch (const AuthError& e) {
            return Failed(e.Code());
        }
    }
    AccountRecord account{RandomId(28), email, false, Map{}};
    const auto now = NowMicros();
    // The account and its first session are committed together, so a failure in between does not
    // leave an account whose owner got no tokens.
    Database::Transaction tx(db);
    auto ins = db.Prepare(
        "INSERT INTO accounts(uid, email, password_hash, email_verified, claims, created_at) VALUES(?, ?, ?, "
        "0, ?, ?)");
    ins.Bind(1, account.Uid)
        .Bind(2, email)
        .Bind(3, HashPassword(r.Password))
        .Bind(4, EncodeMap(Map{}))
        .Bind(5, now)
        .Run();
    wire::AuthResponse out;
    Issue(out, account, std::nullopt, now);
    tx.Commit();
    return out;
}

wire::AuthResponse AccountService::SignIn(const wire::AuthRequest& r) {
    if (core::Trim(r.Email).empty()) return Failed(AuthErrorCode::MissingEmail);
    if (r.Password.empty()) return Failed(AuthErrorCode::MissingPassword);
    const std::string email = NormalizeEmail(r.Email);
    if (!IsValidEmail(email)) return Failed(AuthErrorCode::InvalidEmail);
    const auto account = FindByEmail(email);
    if (!account) return Failed(AuthErrorCode::UserNotFound);
    // AccountRecord does not carry the password hash, so it is read separately. The account was
    // found just above, so the row is there.
    auto hashQuery = db.Prepare("SELECT password_hash FROM accounts WHERE uid = ?");
    hashQuery.Bind(1, account->Uid);
    hashQuery.Step();
    const std::string hash = hashQuery.Text(0);
    // The password comes before the policy, so the policy is asked only about callers who proved
    // they own the account.
    if (auto error = CheckPassword(account->Uid, hash, r.Password)) return Failed(*error);
    if (policy) {
        try {
            policy(AccountEvent::SignIn, email);
        } catch (const AuthError& e) {
            return Failed(e.Code());
        }
    }
    // These limits have to be worked out as in HashPassword. If the two differed, each sign-in
    // would find the stored hash outdated and compute it again.
    const auto ops =
        settings.PasswordOpsLimit ? settings.PasswordOpsLimit : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    const auto mem =
        settings.PasswordMemLimit ? settings.PasswordMemLimit : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    Database::Transaction tx(db);
    // A changed cost setting reaches existing accounts here, as the plain password is at hand and
    // has just been verified.
    if (crypto_pwhash_str_needs_rehash(hash.c_str(), std::max<std::uint64_t>(ops, crypto_pwhash_OPSLIMIT_MIN),
                                       std::max<std::size_t>(mem, crypto_pwhash_MEMLIMIT_MIN)) != 0) {
        auto upd = db.Prepare("UPDATE accounts SET password_hash = ? WHERE uid = ?");
        upd.Bind(1, HashPassword(r.Password)).Bind(2, account->Uid).Run();
    }
    wire::AuthResponse out;
    Issue(out, *account, std::nullopt, NowMicros());
    tx.Commit();
    return out;
}

wire::AuthResponse AccountService::Refresh(const wire::AuthRequest& r) {
    auto q = db.Prepare("SELECT id, uid, auth_time FROM sessions WHERE refresh_hash = ?");
    q.Bind(1, HashSecret(r.RefreshToken));
    // An empty token is turned away before the query is stepped, so it cannot match a row.
    if (r.RefreshToken.empty() || !q.Step()) return Failed(AuthErrorCode::UserTokenExpired);
    Session session{q.Text(0), q.Text(1), q.Int(2)};
    const auto account = GetUser(session.Uid);
    if (!account) return Failed(AuthErrorCode::UserNotFound);
    wire::AuthResponse out;
    // The old sign-in time is passed on, so refreshing does not count as signing in. After a
    // sign-in at 12:00 and a refresh at 12:50, a password change still needs a reauthentication.
    Issue(out, *account, session, session.AuthTime);
    out.RefreshToken = r.RefreshToken;
    return out;
}

wire::AuthResponse AccountService::Lookup(const wire::AuthRequest& r) {
    AuthErrorCode why = AuthErrorCode::None;
    const auto ctx = Verify(r.IdToken, why);
    if (!ctx) return Failed(why);
    // Answers from the account row, so a client learns of a newly verified e-mail here even while
    // its ID token still says otherwise. No new token is issued.
    const auto account = GetUser(ctx->Uid);
    if (!account) return Failed(AuthErrorCode::UserNotFound);
    wire::AuthResponse out;
    out.Uid = account->Uid;
    out.Email = account->Email;
    out.EmailVerified = account->EmailVerified;
    return out;
}

wire::AuthResponse AccountService::Reauthenticate(const wire::AuthRequest& r) {
    AuthErrorCode why = AuthErrorCode::None;
    auto ctx = Verify(r.IdToken, why);
    if (!ctx) return Failed(why);
    if (core::Trim(r.Email).empty()) return Failed(AuthErrorCode::MissingEmail);
    if (r.Password.empty()) return Failed(AuthErrorCode::MissingPassword);
    const std::string email = NormalizeEmail(r.Email);
    if (!IsValidEmail(email)) return Failed(AuthErrorCode::InvalidEmail);
    const auto account = FindByEmail(email);
    if (!account) return Failed(AuthErrorCode::UserNotFound);
    // Compared before the password is checked, so a try against someone else's account does not
    // add to that account's failure count.
    if (account->Uid != ctx->Uid) return Failed(AuthErrorCode::UserMismatch);
    auto hashQuery = db.Prepare("SELECT password_hash FROM accounts WHERE uid = ?");
    hashQuery.Bind(1, account->Uid);
    hashQuery.Step();
    if (auto error = CheckPassword(account->Uid, hashQuery.Text(0), r.Password)) return Failed(*error);
    wire::AuthResponse out;
    // The existing session gets the current time as its sign-in time. The client has to use the ID
    // token returned here for a password change or deletion, since those read auth_time from the
    // token.
    Issue(out, *account, SessionOf(ctx->Token), NowMicros());
    return out;
}

wire::AuthResponse AccountService::UpdatePassword(const wire::AuthRequest& r) {
    AuthErrorCode why = AuthErrorCode::None;
    auto ctx = Verify(r.IdToken, why);
    if (!ctx) return Failed(why);
    const Value* authTime = ctx->Token.Find("auth_time");
    // With a limit of 5 minutes and the time at 1000 s, an auth_time of 700 passes and 699 is
    // refused.
    if (!authTime || !authTime->IsInteger() ||
        authTime->AsInteger() * 1'000'000 < NowMicros() - Micros(settings.RecentSignIn))
        return Failed(AuthErrorCode::RequiresRecentLogin);
    if (r.NewPassword.empty()) return Failed(AuthErrorCode::MissingPassword);
    if (!IsValidUtf8(r.NewPassword) || core::Utf16Length(r.NewPassword) < MinPasswordUnits ||
        r.NewPassword.size() > MaxPasswordBytes)
        return Failed(AuthErrorCode::WeakPassword);
    const auto account = GetUser(ctx->Uid);
    const auto session = SessionOf(ctx->Token);
    if (!account || !session) return Failed(AuthErrorCode::UserTokenExpired);
    // The new hash, the end of the other sessions and the changes made by Issue take effect
    // together.
    Database::Transaction tx(db);
    auto upd =
        db.Prepare("UPDATE accounts SET password_hash = ?, failed_count = 0, locked_until = 0 WHERE uid = ?");
    upd.Bind(1, HashPassword(r.NewPassword)).Bind(2, ctx->Uid).Run();
    // Other devices are signed out, while the session that made the change stays and keeps its
    // refresh token and sign-in time.
    auto others = db.Prepare("DELETE FROM sessions WHERE uid = ? AND id <> ?");
    others.Bind(1, ctx->Uid).Bind(2, session->Id).Run();
    wire::AuthResponse out;
    Issue(out, *account, session, session->AuthTime);
    tx.Commit();
    return out;
}

wire::AuthResponse AccountService::DeleteAccount(const wire::AuthRequest& r) {
    AuthErrorCode why = AuthErrorCode::None;
    auto ctx = Verify(r.IdToken, why);
    if (!ctx) return Failed(why);
    const Value* authTime = ctx->Token.Find("auth_time");
    if (!authTime || !authTime->IsInteger() ||
        authTime->AsInteger() * 1'000'000 < NowMicros() - Micros(settings.RecentSignIn))
        return Failed(AuthErrorCode::RequiresRecentLogin);
    // Read before the delete, because the handler below needs the record after the row is gone.
    const auto account = GetUser(ctx->Uid);
    if (!account) return Failed(AuthErrorCode::UserNotFound);
    auto del = db.Prepare("DELETE FROM accounts WHERE uid = ?");
    del.Bind(1, ctx->Uid).Run();
    // By now GetUser no longer finds the account, so the handler has to work from the record it is
    // given.
    if (onDeleted) onDeleted(*account);
    wire::AuthResponse out;
    out.Uid = account->Uid;
    return out;
}

wire::AuthResponse AccountService::SignInMethods(const wire::AuthRequest& r) {
    if (core::Trim(r.Email).empty()) return Failed(AuthErrorCode::MissingEmail);
    const std::string email = NormalizeEmail(r.Email);
    if (!IsValidEmail(email)) return Failed(AuthErrorCode::InvalidEmail);
    wire::AuthResponse out;
    // An empty list is how the client learns that no account has this address; it is not an error.
    if (FindByEmail(email)) out.Methods.push_back("password");
    return out;
}

// An unknown token deletes nothing and still succeeds, so signing out twice does no harm. ID
// tokens of the deleted session stop verifying as well.
wire::AuthResponse AccountService::Revoke(const wire::AuthRequest& r) {
    auto del = db.Prepare("DELETE FROM sessions WHERE refresh_hash = ?");
    del.Bind(1, HashSecret(r.RefreshToken)).Run();
    return {};
}

// Replaces the whole set of claims instead of merging into it, and everything is checked before
// the write. Tokens already issued keep the old claims until the next refresh or sign-in.
void AccountService::SetCustomClaims(std::string_view uid, const Map& claims) {
    for (const auto& [name, value] : claims) {
        if (name.empty() || IsReserved(name))
            throw FunctionsError(CloudErrorCode::InvalidArgument, "Custom claim name is reserved: " + name);
        if (!IsPlainJson(value))
            throw FunctionsError(CloudErrorCode::InvalidArgument, "Custom claims must be plain JSON values.");
    }
    const std::string encoded = EncodeMap(claims);
    if (encoded.size() > MaxClaimsBytes)
        throw FunctionsError(CloudErrorCode::InvalidArgument, "Custom claims are too large.");
    auto upd = db.Prepare("UPDATE accounts SET claims = ? WHERE uid = ?");
    upd.Bind(1, encoded).Bind(2, uid).Run();
    // An update for an unknown uid matches no row and raises no error, so the missing account is
    // detected afterwards.
    if (!GetUser(uid)) throw FunctionsError(CloudErrorCode::NotFound, "No such account.");
}

// An unknown uid changes nothing and is not reported.
void AccountService::SetEmailVerified(std::string_view uid, bool verified) {
    auto upd = db.Prepare("UPDATE accounts SET email_verified = ? WHERE uid = ?");
    upd.Bind(1, verified ? 1 : 0).Bind(2, uid).Run();
}

// The code itself appears only in the returned link. Links created earlier for the same account
// stay usable until they are used or expire.
std::string AccountService::CreateActionLink(std::string_view uid, ActionKind kind) {
    if (!GetUser(uid)) throw FunctionsError(CloudErrorCode::NotFound, "No such account.");
    const std::string code = RandomToken(32);
    auto ins = db.Prepare("INSERT INTO action_codes(code_hash, uid, kind, expires_at) VALUES(?, ?, ?, ?)");
    ins.Bind(1, HashSecret(code))
        .Bind(2, uid)
        .Bind(3, static_cast<int>(kind))
        .Bind(4, NowMicros() + Micros(settings.ActionCodeLifetime))
        .Run();
    return settings.ActionLinkBase + "?mode=" + KindName(kind) + "&oobCode=" + code;
}

ActionKind AccountService::ApplyActionLink(std::string_view link,
                                           const std::optional<std::string>& newPassword) {
    // Only the code is taken from the link. What it does is decided by the kind stored with the
    // code, so editing "mode" in the link has no effect.
    const auto code = QueryParam(link, "oobCode");
    if (!code || code->empty()) throw AuthError(AuthErrorCode::InvalidActionCode);
    const std::string hash = HashSecret(*code);
    auto q = db.Prepare("SELECT uid, kind, expires_at, used FROM action_codes WHERE code_hash = ?");
    q.Bind(1, hash);
    if (!q.Step() || q.Int(3) != 0) throw AuthError(AuthErrorCode::InvalidActionCode);
    const std::string uid = q.Text(0);
    const auto kind = static_cast<ActionKind>(q.Int(1));
    if (q.Int(2) <= NowMicros()) throw AuthError(AuthErrorCode::ExpiredActionCode);
    // The new password is checked before the code is marked used, so after a weak one the same
    // link can be tried again.
    if (kind == ActionKind::ResetPassword) {
        if (!newPassword || newPassword->empty()) throw AuthError(AuthErrorCode::MissingPassword);
        if (!IsValidUtf8(*newPassword) || core::Utf16Length(*newPassword) < MinPasswordUnits ||
            newPassword->size() > MaxPasswordBytes)
            throw AuthError(AuthErrorCode::WeakPassword);
    }
    // Marking the code used and doing what it stands for are committed together, so a failure in
    // hashing does not use up the link.
    Database::Transaction tx(db);
    auto used = db.Prepare("UPDATE action_codes SET used = 1 WHERE code_hash = ?");
    used.Bind(1, hash).Run();
    if (kind == ActionKind::VerifyEmail) {
        SetEmailVerified(uid, true);
    } else {
        auto upd = db.Prepare(
            "UPDATE accounts SET password_hash = ?, failed_count = 0, locked_until = 0 WHERE uid = ?");
        upd.Bind(1, HashPassword(*newPassword)).Bind(2, uid).Run();
        // A reset ends every session of the account, unlike UpdatePassword, which spares the one
        // that asked. The user has to sign in again with the new password.
        auto sessions = db.Prepare("DELETE FROM sessions WHERE uid = ?");
        sessions.Bind(1, uid).Run();
    }
    tx.Commit();
    return kind;
}

}  // namespace platform::cloud
