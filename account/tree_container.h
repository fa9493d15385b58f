#pragma once
// TreeContainer: the newsletter step of IntroView after a sign-up. `FadeIn(email)` shows it from alpha 0
// to 1 over 0.5 s with its pictures pulsing ("AnimatedImage", and "TreeIcon" between 1.4 and 1.25, 2 s
// each way), then plays "ProtectATree". "Content/Button/EmailSignup" (confirmation sound) and
// "Content/SkipLink" (tap sound) each take one tap for good: they fade out, the mailing-list contact of
// the new account's e-mail is created with or without the newsletter, and the welcome step follows.

#include <string>

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/handle.h"
#include "platform/scene/single_instance.h"
#include "platform/ui/canvas_group.h"
#include "shell/animated_image.h"

namespace Ostrevan::Account {

class WelcomeContainer;

class TreeContainer : public platform::scene::Component,
                      public platform::scene::SingleInstance<TreeContainer> {
public:
    static constexpr float FadeSeconds = 0.5f;
    static constexpr float ButtonFadeSeconds = 0.3f;
    static constexpr float IconPulseSeconds = 2;

    void FadeIn(std::string email);
    void HandleNewsletterClick();

protected:
    void Awake() override;

private:
    void HandleSkipClick();
    void Choose(bool isNewsletter);
    void HandleFadedIn();

    platform::scene::Handle<platform::ui::CanvasGroup> canvasGroup;
    platform::scene::Handle<AnimatedImage> animatedImage;
    platform::scene::Handle<platform::scene::GameObject> treeIcon, newsletterButton, skipLink;
    platform::scene::Handle<WelcomeContainer> welcomeContainer;
    bool isBusy = true;
    std::string email;
};

}  // namespace Ostrevan::Account
