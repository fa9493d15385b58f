#pragma once
// SignInForm: what the sign-in screens' forms share, as a plain object their component owns and whose
// coroutines that component owns: one status line, the e-mail rule with the environment's staff domain,
// the order of checks (an empty e-mail, a malformed or, outside Production, non-staff one, an empty
// password, then for a new account one shorter than 6 UTF-16 units), the refusal of a field (tap sound,
// invalid look, one error), the start and the failure of an account operation, and the password reset.
// Every e-mail a form sends has passed `CheckEmail` first.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "account/email_rule.h"
#include "platform/core/lifetime.h"
#include "platform/core/task.h"
#include "platform/core/task_helpers.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "shell/ov_input_field.h"
#include "shell/status.h"

namespace Ostrevan::Account {

class SignInForm final : public platform::core::HasLifetime {
public:
    /// The shortest password of a new account, in UTF-16 code units.
    static constexpr std::size_t MinimumPasswordLength = 6;
    /// A form's panel while its account operation runs.
    static constexpr float DimmedAlpha = 0.4f;
    static constexpr float DimSeconds = 0.3f;

    /// What one kind of form shows and reports while it runs.
    struct FormRow {
        const char* Message;
        const char* Handler;
        /// Sent when the operation fails; none when empty.
        const char* FailureEvent;
        /// A new account's password: the shortest length applies.
        bool IsNew;
    };
    static constexpr FormRow LoginRow{"Perfect! Logging in...", "HandleLoginClick", "Login_Failure", false};
    static constexpr FormRow SignupRow{"Creating your account...", "HandleSignupClick", "Signup_Failure",
                                       true};
    using Operation = std::function<platform::core::Task<>(std::string email, std::string password)>;

    explicit SignInForm(platform::scene::Component& screen) : screen(&screen) {}
    platform::core::LifetimeRef GetLifetime() const override { return screen->GetLifetime(); }

    void SetStatus(Status* line) { status = line; }
    Status* StatusLine() const { return status.Get(); }

    /// A form as its panel shows: `email` (when given) holds `emailText` normalised, `password` (when
    /// given) is emptied and looks valid.
    static void PrepareFields(OV_InputField* email, const std::string& emailText, OV_InputField* password);

    bool IsValidEmail(const std::string& email) const;
    /// Tap sound, the field's invalid look, the error in the status line.
    void Refuse(OV_InputField& field, const std::string& error);
    /// False, refused, for an empty e-mail or one the rule does not accept.
    bool CheckEmail(const std::string& email, OV_InputField& field);
    /// False, refused, for an empty password or, when `isNew`, a short one.
    bool CheckPassword(const std::string& password, OV_InputField& field, bool isNew);

    /// An operation starts: the message, the confirmation sound, and the form `dimmed` (if any) faded to 0.4.
    void BeginOperation(const std::string& message, platform::ui::CanvasGroup* dimmed = nullptr);
    /// It failed: logged as "{handler}(): {error}", `dimmed` back to full alpha, the failure's message shown
    /// as an error, and `failureEvent` (unless empty) sent.
    void ReportFailure(const platform::core::Outcome<>& outcome, std::string_view handler,
                       platform::ui::CanvasGroup* dimmed = nullptr, std::string_view failureEvent = {});

    /// A form sent: its e-mail (normalised) and password checked, then the row's message, the confirmation
    /// sound, `dimmed` faded and `operation`. The e-mail once it succeeded (the password field emptied);
    /// none after a refusal or a reported failure.
    platform::core::Task<std::optional<std::string>> Submit(
        FormRow row, platform::scene::Handle<OV_InputField> email,
        platform::scene::Handle<OV_InputField> password,
        platform::scene::Handle<platform::ui::CanvasGroup> dimmed, Operation operation);

    /// "Sending password reset email...", the request, then `sentMessage`; a failure is logged as
    /// "SendPasswordResetEmail(): {error}" and its message shown. True once sent.
    platform::core::Task<bool> SendPasswordResetEmail(std::string email, std::string sentMessage);
    /// The reset of a login form: the e-mail of `field` normalised and checked, the reset link disabled,
    /// the confirmation sound and the reset; the link is enabled again unless the e-mail was sent.
    platform::core::Task<> ResetPassword(platform::scene::Handle<OV_InputField> field,
                                         platform::scene::Handle<platform::ui::Button> link,
                                         std::string sentMessage);

private:
    platform::scene::Component* screen;
    platform::scene::Handle<Status> status;
    EmailRule emailRule;
};

}  // namespace Ostrevan::Account
