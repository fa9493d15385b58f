#pragma once
// SuccessModal: the level-complete modal an activity scene holds once, opened with `OpenModal(callback)`
// (which returns at once). An opening shows the modal at full opacity and bobs the play-again card's pin
// from its set-up height to 50 and back (1 s each way, forever; every opening restarts it from that
// height). With `IncludeFact` it first shows one fact picked at random (fading in over 0.4 s, its
// background breathing 1 to 1.2 over 8 s each way), waits 500 ms, shows the backdrop, sets the host
// talking on track 1, plays the fact's narration and waits for all of it, eases the host silent over
// 0.2 s, waits 1000 ms and fades the fact out (0.4 s). Then the menu shows (without a fact its backdrop
// fades in over 0.4 s) with the selected cub as it looks then on the location card, and the cards fly in
// (LocationCard::FlyIn); once the play-again card has arrived the "LevelComplete" voice-over plays and the
// buttons come alive. Presses before that are ignored.
//
// "PlayAgainButton" fades the modal out (0.2 s, cubic ease-out), hides it and runs the callback of the
// latest opening once; "LocationButton" switches to the current location's scene behind its transition and
// runs nothing. Each button works once per opening: the first press of either ends the other's chance.
// A fact without a narration, a host without a talking loop and an empty facts container are logged and
// that step is left out; an opening without a selected cub keeps the card's last look. With no modal in the
// scene, `OpenModal` logs and runs the callback at once, so the activity is not left waiting.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "avatar/cub_skeleton.h"
#include "platform/anim/skeleton_renderer.h"
#include "platform/core/cancellation.h"
#include "platform/core/task.h"
#include "platform/media/audio_clip.h"
#include "platform/media/audio_source.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/single_instance.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_handlers.h"
#include "shell/view_args.h"

namespace Ostrevan {

class SuccessModal : public platform::scene::Component,
                     public platform::scene::SingleInstance<SuccessModal>,
                     public platform::ui::IPointerClickHandler {
public:
    /// One fact's narration, set with the scene.
    struct SuccessModalSound {
        /// The name of the fact object it narrates.
        std::string name;
        std::optional<platform::media::AudioClip> clip;
        /// Kept with the scene's data; the narration plays at the modal's source volume.
        float volume = 1;
    };

    static constexpr float PinHeight = 50;
    static constexpr float PinSeconds = 1;
    static constexpr float FactFadeSeconds = 0.4f;
    static constexpr float FactScale = 1.2f;
    static constexpr float FactScaleSeconds = 8;
    static constexpr int BeforeOverlayMs = 500;
    static constexpr float HostSilenceSeconds = 0.2f;
    static constexpr int AfterNarrationMs = 1000;
    static constexpr float MenuFadeSeconds = 0.4f;
    static constexpr float CloseSeconds = 0.2f;
    /// The host's track for talking, over whatever it plays on track 0.
    static constexpr int TalkTrack = 1;

    /// Set with the scene: whether openings show a fact first.
    bool IncludeFact = false;
    /// Set with the scene: the fact narrations.
    std::vector<SuccessModalSound> FactAudio;

    /// Opens the scene's modal; `callback` runs once the child chooses to play again.
    static void OpenModal(Action callback);

    bool IsBusy() const { return isBusy; }
    /// The modal takes the clicks on its backdrop, so nothing under it is tapped.
    void OnPointerClick(platform::ui::PointerEventData&) override {}

protected:
    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    friend class platform::scene::SingleInstance<SuccessModal>;
    static constexpr const char* MissingInstanceLine =
        "SuccessModal.{}() no level-complete modal in the scene";

    void Open(Action onPlayAgain);
    void Prepare();
    /// Dresses the location card's avatar as the selected cub, once the card is shown.
    void ShowCub();
    void StartPinBob();
    /// Shows a fact picked at random; false (logged) when the container holds none.
    bool ShowFact();
    void StartTalking();
    platform::core::Task<> RunOpening(Action onPlayAgain, platform::core::CancellationToken token);
    platform::core::Task<> PlayNarration(platform::core::CancellationToken token);
    void HandleCardsArrived();
    platform::core::Task<> PlayVoiceOver(platform::core::CancellationToken token);
    void HandlePlayAgainClick();
    void HandleFadedOut();
    void HandleLocationClick();

    platform::scene::Handle<platform::ui::CanvasGroup> canvasGroup;
    platform::scene::Handle<platform::ui::CanvasGroup> MenuBackgroundCanvas;
    platform::scene::Handle<platform::ui::CanvasGroup> BackgroundOverlayCanvas;
    platform::scene::Handle<platform::ui::CanvasGroup> factCanvas;
    platform::scene::Handle<platform::ui::CanvasGroup> cardsCanvas;
    platform::scene::Handle<platform::scene::GameObject> fact;
    platform::scene::Handle<platform::scene::GameObject> factBackground;
    platform::scene::Handle<platform::scene::GameObject> BackgroundOverlay;
    platform::scene::Handle<platform::scene::GameObject> menu;
    platform::scene::Handle<platform::scene::GameObject> MenuBackground;
    platform::scene::Handle<platform::scene::GameObject> cards;
    platform::scene::Handle<platform::scene::GameObject> facts;
    platform::scene::Handle<platform::scene::GameObject> factsContainer;
    platform::scene::Handle<platform::scene::GameObject> environmentCard;
    platform::scene::Handle<platform::scene::GameObject> playAgainCard;
    platform::scene::Handle<platform::scene::GameObject> hotspotPin;
    platform::scene::Handle<platform::anim::UiSkeleton> host;
    std::vector<std::string> hostAnimations;
    platform::scene::Handle<platform::media::AudioSource> audioSource;
    platform::scene::Handle<platform::scene::GameObject> scene;
    platform::scene::Handle<CubSkeleton> cub;
    /// The "LevelComplete" voice-over.
    platform::core::CancellationTokenSource audioTask;
    /// The opening's sequence, cancelled by the next opening.
    platform::core::CancellationTokenSource openTask;
    bool isBusy = true;
    Action callback;
    std::vector<platform::scene::Handle<platform::scene::GameObject>> factsArray;
    std::string mouthLoopAnimation;
    float sceneImageWidth = 0;
    /// The pin's local height when the modal was set up, where every bob starts.
    float pinHomeY = 0;
};

}  // namespace Ostrevan
