/*
 * Turns taps on the HUD into scene states, view changes and fades, with `isBusy` as the gate. Each
 * button handler tests the flag, sets it, starts its transition and leaves the clearing to a later
 * step: the end of a fade-in, or the next `OnViewOpen` when another view or scene was opened. The
 * scene state lives in the director, which is looked up again at every use. Tween callbacks hold
 * handles, so an object destroyed during a fade is skipped.
 */
#include "world/location_view.h"

#include <memory>
#include <string>
#include <utility>

#include "platform/core/delay.h"
#include "platform/core/task_helpers.h"
#include "platform/scene/game_object.h"
#include "platform/tween/tween.h"
#include "shell/audio_manager.h"
#include "shell/view_args.h"
#include "shell/view_manager.h"
#include "state/log.h"
#include "world/location_manager.h"

namespace Ostrevan {

using platform::scene::Vector3;
using platform::tween::Ease;
using platform::tween::Tween;

namespace {

void PlayTap() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayTapSound();
}

// Accepts null, so callers can pass a handle's `Get()` directly, even from a callback that runs
// after the object is gone.
void SetShown(platform::scene::Component* component, bool shown) {
    if (component) component->GetGameObject().SetActive(shown);
}

}  // namespace

// ---- set-up and opening ----

void LocationView::Awake() {
    RegisterInstance(*this);
    viewImage = GetGameObject().GetComponent<platform::ui::Image>();
    if (platform::ui::Button* earth = EarthButton.Get())
        earth->OnClick().AddListener(this, &LocationView::HandleEarthClick);
    if (platform::ui::Button* map = MapButton.Get())
        map->OnClick().AddListener(this, &LocationView::HandleMapClick);
    if (platform::ui::Button* back = BackButton.Get())
        back->OnClick().AddListener(this, &LocationView::HandleBackClick);
    if (Ostrevan::CubButton* cub = CubButton.Get())
        cub->OnClick = [view = platform::scene::Handle<LocationView>(this)] {
            // The button may outlive the view, so the callback looks the view up through its
            // handle at click time.
            if (LocationView* live = view.Get()) live->HandleCubButtonClick();
        };
}

void LocationView::OnViewOpen(ViewArgsPtr) {
    // Read before the flag changes, because the first opening acts twice: it hides the map
    // controls here and starts the director at the end.
    const bool first = !isInitialised;
    if (first) {
        isInitialised = true;
        SetShown(MapControls.Get(), false);
    }
    if (Ostrevan::CubButton* cub = CubButton.Get()) cub->Refresh();
    // Cleared before the scene starts: the start may begin a flow (the cutscene after the tenth visit)
    // that sets the flag itself and must find it still set.
    isBusy = false;
    // A reopening, such as the return from the hub, stops here, so the intros start once per view.
    if (!first) return;
    if (LocationManager* director = LocationManager::Instance())
        director->StartIntros();
    else
        Log::Error("LocationView.OnViewOpen() no director in the scene");
}

bool LocationView::IsExploring() {
    const LocationManager* director = LocationManager::Instance();
    return director && director->SceneState() == SceneState::Exploring;
}

// ---- the buttons ----

void LocationView::HandleEarthClick() {
    if (isBusy) return;
    // No step here clears the flag again, so a second tap cannot open the scene twice.
    isBusy = true;
    PlayTap();
    ViewManager::OpenScene("UIScene", "LocationSelectorView");
}

void LocationView::HandleMapClick() {
    if (isBusy || !IsExploring()) return;
    isBusy = true;
    // The raycast flag does two jobs: the background starts to catch taps, and `OnPointerClick`
    // reads it as the sign that the map is open.
    if (platform::ui::Image* image = viewImage.Get()) image->SetRaycastTarget(true);
    PlayTap();
    // Not null here: `IsExploring` returns true only when there is a director.
    LocationManager::Instance()->SetSceneState(SceneState::Map);
    HideDefaultControls();
    if (platform::ui::CanvasGroup* controls = MapControls.Get()) {
        controls->GetGameObject().SetActive(true);
        // The default controls are gone at 0.2 s; these start at 0.7 s and clear the flag at 0.7 +
        // 0.2 = 0.9 s.
        Tween::AlphaCanvas(*controls, 1, FadeSeconds)
            .SetDelay(MapControlsDelaySeconds)
            .SetOnComplete(this, &LocationView::ClearBusy);
    } else {
        // With no fade there is no completion to call `ClearBusy`, and the buttons would stay
        // ignored.
        isBusy = false;
    }
}

void LocationView::HandleBackClick() {
    if (isBusy) return;
    isBusy = true;
    if (platform::ui::Image* image = viewImage.Get()) image->SetRaycastTarget(false);
    PlayTap();
    if (LocationManager* director = LocationManager::Instance())
        director->SetSceneState(SceneState::Exploring);
    // This fade-out only hides its group at 0.2 s; the flag is left to `ShowDefaultControls`,
    // which clears it at 1.2 + 0.2 = 1.4 s.
    if (platform::ui::CanvasGroup* controls = MapControls.Get())
        Tween::AlphaCanvas(*controls, 0, FadeSeconds)
            .SetOnComplete([group = platform::scene::Handle<platform::ui::CanvasGroup>(controls)] {
                SetShown(group.Get(), false);
            });
    ShowDefaultControls(DefaultControlsDelaySeconds);
}

void LocationView::OnPointerClick(platform::ui::PointerEventData&) {
    // Taps on the controls' own decorations bubble up to the view too; only the map's background acts.
    const platform::ui::Image* image = viewImage.Get();
    // The background catches taps from the moment the map button is pressed, but `HandleBackClick`
    // tests `isBusy` itself, so a tap before the map's controls are in does nothing.
    if (image && image->RaycastTarget()) HandleBackClick();
}

void LocationView::HandleCubButtonClick() {
    if (isBusy || !IsExploring()) return;
    isBusy = true;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayConfirmationSound();
    // The flag stays set while the hub is open; `OnViewOpen` clears it on the return. The callback
    // is a static function, so the arguments hold no pointer to this view.
    ViewManager::OpenViewFade("CubHubView", std::make_shared<CubHubViewArgs>(&ReturnFromCubHub));
    SwitchAudio("Music", "MusicUI", AudioSwitchMs);
}

void LocationView::ReturnFromCubHub() {
    ViewManager::OpenViewFade("LocationView");
    if (LocationView* inst = Instance()) inst->SwitchAudio("MusicUI", "Music", AudioSwitchMs);
}

void LocationView::SwitchAudio(std::string from, std::string to, int delayMs) {
    platform::core::Forget(SwitchAudioAsync(std::move(from), std::move(to), delayMs));
}

// The strings are taken by value so that the coroutine owns them across the delay; references
// could dangle once the caller returns.
platform::core::Task<> LocationView::SwitchAudioAsync(std::string from, std::string to, int delayMs) {
    if (AudioManager* audio = AudioManager::Instance()) audio->StopSound(from);
    co_await platform::core::Delay(delayMs);
    // Looked up again because the manager may have gone during the wait.
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySoundLoop(to);
}

// ---- the two groups of controls ----

void LocationView::HideDefaultControls() {
    platform::ui::CanvasGroup* controls = DefaultControls.Get();
    if (!controls) return;
    Tween::AlphaCanvas(*controls, 0, FadeSeconds)
        .SetOnComplete([group = platform::scene::Handle<platform::ui::CanvasGroup>(controls)] {
            SetShown(group.Get(), false);
        });
}

// Clears the busy flag but never sets it; the caller does that first.
void LocationView::ShowDefaultControls(float delaySeconds) {
    platform::ui::CanvasGroup* controls = DefaultControls.Get();
    if (!controls) {
        isBusy = false;
        return;
    }
    // Active at once, yet still at the alpha the last fade-out left, until the delay has passed.
    controls->GetGameObject().SetActive(true);
    Tween::AlphaCanvas(*controls, 1, FadeSeconds)
        .SetDelay(delaySeconds)
        .SetOnComplete(this, &LocationView::ClearBusy);
}

// ---- the director's operations ----

void LocationView::SetBusy(bool value) {
    // A plain flag, not a count: one false ends the busy state, however many times true was set.
    if (LocationView* inst = Instance()) inst->isBusy = value;
}

void LocationView::SetMapButtonActive(bool value) {
    if (LocationView* inst = Instance()) SetShown(inst->MapButton.Get(), value);
}

void LocationView::DisableCubButton() {
    if (LocationView* inst = Instance())
        if (Ostrevan::CubButton* cub = inst->CubButton.Get()) cub->Disable();
}

void LocationView::EnableCubButtonWithPunch() {
    if (LocationView* inst = Instance())
        if (Ostrevan::CubButton* cub = inst->CubButton.Get()) cub->EnableWithPunch();
}

void LocationView::ShowMapButtonWithPulse() {
    LocationView* inst = Instance();
    platform::ui::Button* map = inst ? inst->MapButton.Get() : nullptr;
    if (!map) return;
    platform::scene::GameObject& button = map->GetGameObject();
    button.SetActive(true);
    // Set before the tween, which starts from the current scale; `OutElastic` then overshoots 1
    // before it settles.
    button.GetTransform().SetLocalScale(Vector3::Zero());
    Tween::Scale(button, 1, MapButtonPulseSeconds).SetEase(Ease::OutElastic);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound("RevealBoing");
}

}  // namespace Ostrevan
