/*
 * Shows a single choice and leads on to the welcome step whichever way it goes. Awake finds the
 * children and wires both buttons; FadeIn stores the e-mail, rearms the buttons and starts the
 * fade. The two click handlers meet in Choose, which takes the first tap, creates the contact and
 * starts the sibling WelcomeContainer. They share isBusy, which is true until FadeIn clears it and
 * true again from the first tap.
 */
#include "account/tree_container.h"

#include <fmt/format.h>

#include <exception>
#include <utility>

#include "account/account_form.h"
#include "account/welcome_container.h"
#include "backend/analytics.h"
#include "backend/auth.h"
#include "platform/core/error.h"
#include "platform/tween/tween.h"
#include "shell/audio_manager.h"
#include "shell/wire_button.h"
#include "state/log.h"

namespace Ostrevan::Account {

using platform::scene::GameObject;
using platform::scene::Transform;
using platform::scene::Vector3;
using platform::tween::Tween;

void TreeContainer::Awake() {
    RegisterInstance(*this);
    const Transform& root = GetTransform();
    canvasGroup = &GetGameObject().GetOrAddComponent<platform::ui::CanvasGroup>();
    animatedImage = ChildComponent<AnimatedImage>(root, "AnimatedImage");
    treeIcon = ChildObject(root, "TreeIcon");
    newsletterButton = ChildObject(root, "Content/Button/EmailSignup");
    skipLink = ChildObject(root, "Content/SkipLink");
    WireButton(root, "Content/Button/EmailSignup", this, &TreeContainer::HandleNewsletterClick);
    WireButton(root, "Content/SkipLink", this, &TreeContainer::HandleSkipClick);
    if (const Transform* parent = root.Parent())
        welcomeContainer = ChildComponent<WelcomeContainer>(*parent, "WelcomeContainer");
}

void TreeContainer::FadeIn(std::string newEmail) {
    isBusy = false;
    email = std::move(newEmail);
    // Taken here as well: a container hidden since the scene was built has not been set up yet.
    canvasGroup = &GetGameObject().GetOrAddComponent<platform::ui::CanvasGroup>();
    canvasGroup->SetAlpha(0);
    // Alpha is already 0 at this point, so the container does not flash up opaque. The handles
    // used below are filled by Awake, so the work on buttons and pictures comes after activation.
    GetGameObject().SetActive(true);
    for (GameObject* button : {newsletterButton.Get(), skipLink.Get()})
        if (button) {
            // An earlier Choose leaves the button at alpha 0 or still fading towards it; ending
            // that fade first keeps it from pulling the restored alpha down again.
            Tween::Cancel(*button);
            button->GetOrAddComponent<platform::ui::CanvasGroup>().SetAlpha(1);
        }
    if (AnimatedImage* image = animatedImage.Get()) {
        Tween::Cancel(image->GetGameObject());
        image->Init();
    }
    if (GameObject* icon = treeIcon.Get()) {
        // The pulse loops without end, so a repeated FadeIn stops the old one before adding
        // another. A full cycle lasts 4 s: 2 s from 1.4 down to 1.25, then 2 s back.
        Tween::Cancel(*icon);
        Tween::Scale(*icon, Vector3(1.25f, 1.25f, 0), IconPulseSeconds)
            .SetFrom(Vector3(1.4f, 1.4f, 0))
            .SetLoopPingPong(-1);
    }
    Tween::AlphaCanvas(*canvasGroup, 1, FadeSeconds).SetOnComplete(this, &TreeContainer::HandleFadedIn);
}

void TreeContainer::HandleFadedIn() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound("ProtectATree");
}

void TreeContainer::HandleNewsletterClick() {
    Choose(true);
}

void TreeContainer::HandleSkipClick() {
    Choose(false);
}

void TreeContainer::Choose(bool isNewsletter) {
    // Choose does not clear the flag again, so a second tap on either button returns here until
    // the next FadeIn.
    if (isBusy) return;
    isBusy = true;
    if (AudioManager* audio = AudioManager::Instance()) {
        if (isNewsletter)
            audio->PlayConfirmationSound();
        else
            audio->PlayTapSound();
    }
    for (GameObject* button : {skipLink.Get(), newsletterButton.Get()})
        if (button)
            Tween::AlphaCanvas(button->GetOrAddComponent<platform::ui::CanvasGroup>(), 0, ButtonFadeSeconds);
    try {
        Auth::CreateSendGridUser(email, isNewsletter);
    } catch (...) {
        // The contact is a courtesy: the family goes on to the welcome whatever happened to it.
        Log::Error(fmt::format("{}(): {}", isNewsletter ? "HandleNewsletterClick" : "HandleSkipClick",
                               platform::core::FullText(std::current_exception())));
    }
    if (WelcomeContainer* welcome = welcomeContainer.Get()) welcome->FadeIn();
    Analytics::LogEvent(isNewsletter ? "ReceiveEmail_Accepted" : "ReceiveEmail_Skipped");
}

}  // namespace Ostrevan::Account
