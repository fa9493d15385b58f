/*
 * Turns a row of named buttons into launchers for the hotspot modal. Awake wires the buttons once,
 * each view opening readies the cub and the music, and a press goes through Open, which hands the
 * modal a callback for its close.
 */
#include "world/hotspot_modal_test_view.h"

#include <fmt/format.h>

#include "avatar/cub_hub_start_view.h"
#include "platform/scene/handle.h"
#include "platform/scene/transform.h"
#include "platform/ui/button.h"
#include "shell/audio_manager.h"
#include "state/log.h"
#include "world/hotspot_modal.h"
#include "world/location_manager.h"

namespace Ostrevan {

void HotspotModalTestView::Awake() {
    platform::scene::Transform* buttons = GetTransform().Find("Buttons");
    if (!buttons) return;
    for (std::size_t i = 0; i < buttons->ChildCount(); ++i) {
        platform::scene::GameObject& child = buttons->GetChild(i).GetGameObject();
        // Children with another name or no button are skipped.
        const std::optional<Hotspot> hotspot = TryParse<Hotspot>(child.Name());
        auto* button = child.GetComponent<platform::ui::Button>();
        if (!hotspot || !button) continue;
        button->OnClick().AddListener([this, shown = *hotspot] { Open(shown); }, GetLifetime());
    }
}

void HotspotModalTestView::OnViewOpen(ViewArgsPtr) {
    CubHubStartView::SelectFirstCub("HotspotModalTestView");
    if (AudioManager* audio = AudioManager::Instance())
        audio->PlaySoundLoop("Music", LocationManager::MusicVolume);
}

void HotspotModalTestView::Open(Hotspot hotspot) {
    // The callback may run after this view is gone, so it holds a handle and then logs nothing.
    const platform::scene::Handle<HotspotModalTestView> self(this);
    HotspotModal::OpenModal(hotspot, [self, hotspot] {
        if (self.Get()) Log::Info(fmt::format("HotspotModalTestView: closed {}", hotspot));
    });
}

}  // namespace Ostrevan
