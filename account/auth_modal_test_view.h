#pragma once
// AuthModalTestView: a developer screen that opens the sign-in modal, which no screen of the game opens:
// "IntroButton" opens it on its intro card, "GuardButton" straight on the gate, and each ending is logged
// as "AuthModalTestView result: {result}".

#include "account/auth_modal.h"
#include "platform/scene/component.h"

namespace Ostrevan::Account {

class AuthModalTestView : public platform::scene::Component {
protected:
    void Awake() override;

private:
    void HandleIntroClick() {
        AuthModal::OpenModal([this](AuthModalResult result) { HandleResult(result); }, true);
    }
    void HandleGuardClick() {
        AuthModal::OpenModal([this](AuthModalResult result) { HandleResult(result); }, false);
    }
    void HandleResult(AuthModalResult result);
};

}  // namespace Ostrevan::Account
