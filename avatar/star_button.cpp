#include "avatar/star_button.h"

#include "platform/scene/game_object.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "shell/audio_manager.h"
#include "shell/find_child.h"
#include "state/cub_store.h"

namespace Ostrevan {

using platform::tween::Ease;
using platform::tween::Tween;

void StarButton::Awake() {
    canvasGroup = &GetGameObject().GetOrAddComponent<platform::ui::CanvasGroup>();
    count = FindChildComponent<platform::ui::Text>(GetTransform(), "Count");
    if (auto* button = GetComponent<platform::ui::Button>())
        button->OnClick().AddListener(this, &StarButton::HandleClick);
}

void StarButton::HandleClick() {
    if (OnClick) OnClick();
}

void StarButton::Refresh() {
    const std::shared_ptr<Cub> selected = CubStore::SelectedCub();
    if (selected && selected == selectedCub.lock()) {
        ShowCount(selected->StarCount);
        return;
    }
    starCountChanged.Reset();
    selectedCub = selected;
    if (!selected) return;
    ShowCount(selected->StarCount);
    starCountChanged = selected->StarCountChanged().Subscribe(this, &StarButton::HandleStarCountChanged);
}

void StarButton::HandleStarCountChanged(std::int32_t total, const RewardMeta*) {
    ShowCount(total);
}

void StarButton::ShowCount(std::int32_t value) {
    if (platform::ui::Text* text = count.Get()) text->SetText(std::to_string(value));
}

void StarButton::Disable() {
    if (platform::ui::CanvasGroup* canvas = canvasGroup.Get()) canvas->SetAlpha(0);
}

void StarButton::EnableWithPunch() {
    if (platform::ui::CanvasGroup* canvas = canvasGroup.Get()) Tween::AlphaCanvas(*canvas, 1, EnableSeconds);
    Tween::Scale(GetGameObject(), PunchScale, PunchSeconds).SetEase(Ease::Punch);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound("RevealBoing");
}

}  // namespace Ostrevan
