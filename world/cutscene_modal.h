#pragma once
// CutsceneModal: the host's cutscene of a location scene, opened by the director after the tenth hotspot
// visit of a stay (one per scene; a second logs "Multiple instances detected" and replaces the first).
// `OpenModal` acts on the live instance; without one it logs an error and runs the callback at once, so the
// scene that waits for it is handed back.
//
// An opening centres and shows the modal, dresses the cub of the keep-exploring card ("Cards/EnvCard") as
// the selected cub, hides the cards and the host, and fades the modal in (0.2 s). Then the host ("Host")
// idles on track 0 while it fades in (0.4 s); 400 ms later it talks on track 1 through one of the bank's
// lines beginning with "Intro", picked at random; at the line's end the mouth mixes out (0.2 s) and, after
// 0.8 s, the host fades out (0.2 s) and is hidden. A bank without such a line skips the talk (logged): the
// host leaves 0.8 s after the 400 ms as it would after a line, and the cards come all the same. The cards
// then fade in (0.7 s after 0.15 s) while the back-to-globe card ("Cards/EarthCard") rises from -1000 after
// 0.15 s and the keep-exploring card after 0.05 s (0.8 s each, cubic ease-out); its arrival plays
// "Instruction".
//
// Each card and its child "Button" take the tap. Keep exploring plays the tap sound, fades the modal out
// (0.2 s after 0.5 s), hides it and runs the opening's callback; back to the globe plays the tap sound and
// opens "UIScene" at "LocationSelectorView". The first choice makes the modal busy until the next opening
// has faded in, so a second tap does nothing. While shown, the card's picture strip scrolls 8 units per
// physics step and wraps by one picture width.

#include <functional>
#include <string>

#include "avatar/cub_skeleton.h"
#include "platform/anim/skeleton_renderer.h"
#include "platform/core/cancellation.h"
#include "platform/core/task.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/single_instance.h"
#include "platform/ui/canvas_group.h"
#include "shell/local_audio.h"

namespace Ostrevan {

class CutsceneModal : public platform::scene::Component,
                      public platform::scene::SingleInstance<CutsceneModal> {
public:
    static constexpr float FadeSeconds = 0.2f;
    static constexpr float HostFadeInSeconds = 0.4f;
    static constexpr int TalkDelayMs = 400;
    static constexpr float MouthMixSeconds = 0.2f;
    static constexpr float HostFadeOutDelay = 0.8f;
    static constexpr float HostFadeOutSeconds = 0.2f;
    static constexpr float CloseDelay = 0.5f;
    /// The host's tracks: idling under talking.
    static constexpr int IdleTrack = 0;
    static constexpr int TalkTrack = 1;
    /// The prefix of the host's lines in the modal's bank.
    static constexpr const char* LinePrefix = "Intro";

    // ---- set with the scene ----
    /// The host's idle animation and its talking mouth, played over it.
    std::string IdleAnimation;
    std::string MouthAnimation;

    /// Opens the cutscene; `onKeepExploring` runs when the child chooses to keep exploring.
    static void OpenModal(std::function<void()> onKeepExploring);

    bool IsBusy() const { return isBusy; }

protected:
    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    friend class platform::scene::SingleInstance<CutsceneModal>;
    static constexpr const char* MissingInstanceLine = "CutsceneModal.{}() no cutscene in the scene";

    void Open(std::function<void()> onKeepExploring);
    void InitModal();
    void HandleFadedIn();
    /// Starts the host's talk and returns at once.
    void StartModal();
    platform::core::Task<> Talk(platform::core::CancellationToken token);
    bool HasLine() const;
    void HideHost();
    void ShowCards();
    void HandleEnvCardArrived();
    /// False while busy; otherwise the modal becomes busy and the tap is heard.
    bool BeginChoice();
    void HandleEnvCardClick();
    void HandleEarthCardClick();
    void Close();
    void HandleClosed();

    platform::scene::Handle<LocalAudio> localAudio;
    platform::scene::Handle<platform::ui::CanvasGroup> canvasGroup;
    platform::scene::Handle<platform::anim::UiSkeleton> host;
    platform::scene::Handle<platform::ui::CanvasGroup> hostCanvasGroup;
    platform::scene::Handle<platform::scene::GameObject> cards;
    platform::scene::Handle<platform::ui::CanvasGroup> cardsCanvasGroup;
    platform::scene::Handle<platform::scene::GameObject> envCard;
    platform::scene::Handle<platform::scene::GameObject> earthCard;
    platform::scene::Handle<CubSkeleton> cub;
    platform::scene::Handle<platform::scene::GameObject> scene;
    float sceneImageWidth = 0;
    std::function<void()> callback;
    bool isBusy = true;
    /// The talk of the current opening; a new opening or the modal's end stops it.
    platform::core::CancellationTokenSource talk;
};

}  // namespace Ostrevan
