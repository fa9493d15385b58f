#pragma once
// Page: the page a Tab shows; it has no state of its own.

#include "platform/scene/component.h"

namespace Ostrevan {

class Page : public platform::scene::Component {
public:
    /// Shows or hides the page.
    void SetActive(bool value);
};

}  // namespace Ostrevan
