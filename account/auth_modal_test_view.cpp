/*
 * Awake connects both buttons by name, and both modal callbacks end in HandleResult, so the log
 * line doesn't tell which button opened the modal.
 */
#include "account/auth_modal_test_view.h"

#include <fmt/format.h>

#include "shell/wire_button.h"
#include "state/log.h"

namespace Ostrevan::Account {

void AuthModalTestView::Awake() {
    WireButton(GetTransform(), "IntroButton", this, &AuthModalTestView::HandleIntroClick);
    WireButton(GetTransform(), "GuardButton", this, &AuthModalTestView::HandleGuardClick);
}

void AuthModalTestView::HandleResult(AuthModalResult result) {
    Log::Info(fmt::format("AuthModalTestView result: {}", ToString(result)));
}

}  // namespace Ostrevan::Account
