#pragma once
// IntroView: the older, landscape form of the whole signed-out start on one screen. The intro video plays
// in "VideoContainer"; its first end or a skip slides "AuthContainer" in beside it with the sign-up and
// login forms; a sign-up leads to the newsletter in "TreeContainer" and the welcome in "WelcomeContainer",
// a login (and, 8000 ms into the welcome, a sign-up) to the cub creator or the cub selector. Opening it
// silences "MusicUI", loops "MusicIntro" at volume 0 and starts the video with the forms off the screen;
// leaving it stops the video and "MusicIntro" and puts "MusicUI" back to 0.3.

#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/single_instance.h"
#include "shell/view_interfaces.h"

namespace Ostrevan::Account {

class VideoContainer;
class AuthContainer;
class TreeContainer;
class WelcomeContainer;

class IntroView : public platform::scene::Component,
                  public platform::scene::SingleInstance<IntroView>,
                  public IViewOpen,
                  public IViewClose {
public:
    static constexpr float MusicUIVolume = 0.3f;

    void OnViewOpen(ViewArgsPtr args) override;
    void OnViewClose() override;

protected:
    void Awake() override;

private:
    platform::scene::Handle<VideoContainer> videoContainer;
    platform::scene::Handle<AuthContainer> authContainer;
    platform::scene::Handle<TreeContainer> treeContainer;
    platform::scene::Handle<WelcomeContainer> welcomeContainer;
};

}  // namespace Ostrevan::Account
