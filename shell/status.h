#pragma once
// Status: the one-line message strip under a form: its own image and the text "Text80-Heavy". A message
// or an error shows the strip exactly when its text is not empty, in the info or error colours; an error
// may name the form field it belongs to, so that clearing for another field leaves it shown.

#include <optional>
#include <string>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "state/color.h"

namespace Ostrevan {

class Status : public platform::scene::Component {
public:
    static constexpr Color32 InfoColorText{0, 0, 0, 255};
    static constexpr Color32 InfoColorBackground{251, 160, 246, 255};
    static constexpr Color32 ErrorColorText{255, 255, 255, 255};
    static constexpr Color32 ErrorColorBackground{246, 85, 7, 255};

    void SetMessage(const std::string& message);
    void SetError(const std::string& message);
    void SetError(const std::string& message, const std::string& field);
    void Clear();
    /// Clears when `field` is empty or the shown error's field; otherwise leaves it.
    void Clear(const std::string& field);

protected:
    void Awake() override;

private:
    void Show(const std::string& message, Color32 textColor, Color32 background);

    platform::scene::Handle<platform::ui::Image> image;
    platform::scene::Handle<platform::ui::Text> text;
    std::optional<std::string> field;
};

}  // namespace Ostrevan
