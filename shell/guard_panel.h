#pragma once
// GuardPanel: the parental gate as a panel inside another screen. StartPanel empties the entry and takes
// digits at once; the "Sticker" child pops in (0 to 1 over 0.4 s, cubic ease-out, after 0.4 s) and then
// "GrabAGrownUp" plays. The year shows in "YearText" as four characters, '_' for each missing one. Four
// digits are checked when a key goes up, by BirthYearCheck: a refused year plays "ErrorSound" and
// empties the entry at once; an accepted one raises OnSuccess and the panel stays busy. There is no back
// key and no close button, and a digit pressed while four are held is ignored.

#include <array>
#include <string>

#include "platform/core/event.h"
#include "platform/scene/handle.h"
#include "platform/ui/text.h"
#include "shell/panel.h"

namespace Ostrevan {

class GuardPanel : public Panel {
public:
    static constexpr float StickerDelaySeconds = 0.4f;
    static constexpr float StickerSeconds = 0.4f;

    platform::core::Event<>& OnSuccess() { return onSuccess; }

    void StartPanel();
    void Reset();
    bool IsBusy() const { return isBusy; }

protected:
    void Awake() override;

private:
    void HandleKeyDown(const std::string& digit);
    void HandleKeyUp(const std::string& digit);
    void ShowYear();
    void HandleStickerShown();

    platform::core::EventSource<> onSuccess;
    platform::scene::Handle<platform::ui::Text> yearText;
    platform::scene::Handle<platform::scene::GameObject> grownUpSticker;
    bool isBusy = true;
    int index = 0;
    std::array<char, 4> digits{'_', '_', '_', '_'};
};

}  // namespace Ostrevan
