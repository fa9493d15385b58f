/*
 * Finds the four step containers of the intro screen in Awake and puts them in their starting
 * state at each opening. OnViewOpen starts the video and forms and hides the later steps;
 * OnViewClose resets the video and ends the intro sound.
 */
#include "account/intro_view.h"

#include "account/account_form.h"
#include "account/auth_container.h"
#include "account/tree_container.h"
#include "account/video_container.h"
#include "account/welcome_container.h"
#include "shell/audio_manager.h"

namespace Ostrevan::Account {

void IntroView::Awake() {
    RegisterInstance(*this);
    const auto& root = GetTransform();
    videoContainer = ChildComponent<VideoContainer>(root, "VideoContainer");
    authContainer = ChildComponent<AuthContainer>(root, "AuthContainer");
    treeContainer = ChildComponent<TreeContainer>(root, "TreeContainer");
    welcomeContainer = ChildComponent<WelcomeContainer>(root, "WelcomeContainer");
}

void IntroView::OnViewOpen(ViewArgsPtr) {
    if (AudioManager* audio = AudioManager::Instance()) {
        audio->SetVolume("MusicUI", 0);
        audio->PlaySoundLoop("MusicIntro", 0);
    }
    if (VideoContainer* video = videoContainer.Get()) video->Init();
    if (AuthContainer* forms = authContainer.Get()) forms->Init();
    // Hidden at every opening, because an earlier sign-up may have left the tree or the welcome
    // showing.
    if (TreeContainer* tree = treeContainer.Get()) tree->GetGameObject().SetActive(false);
    if (WelcomeContainer* welcome = welcomeContainer.Get()) welcome->GetGameObject().SetActive(false);
}

void IntroView::OnViewClose() {
    if (VideoContainer* video = videoContainer.Get()) video->Reset();
    if (AudioManager* audio = AudioManager::Instance()) {
        // Sets a fixed level, not the one found at opening, so any other "MusicUI" volume is not
        // restored.
        audio->SetVolume("MusicUI", MusicUIVolume);
        audio->StopSound("MusicIntro");
    }
}

}  // namespace Ostrevan::Account
