#pragma once
// YearDigit2: one digit box of the parental gate: its own image and the text among its children. A box
// holding a digit is White, an empty one Gold2.

#include <string>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace Ostrevan {

class YearDigit2 : public platform::scene::Component {
public:
    /// Shows `digit` (empty for none) and colours the box for it.
    void SetDigit(const std::string& digit);

protected:
    void Awake() override;

private:
    platform::scene::Handle<platform::ui::Image> image;
    platform::scene::Handle<platform::ui::Text> label;
};

}  // namespace Ostrevan
