#pragma once
// HotspotModalTestView: the developer screen that starts "HotspotModalScene", standing in for a location
// scene that would open the hotspot modal. Each opening selects the first cub when none is selected and
// loops "Music" at the location's level; each child of "Buttons" named after a `Hotspot` member opens the
// modal for that hotspot, and its close logs "HotspotModalTestView: closed {hotspot}".

#include "platform/scene/component.h"
#include "shell/view_interfaces.h"
#include "state/enums.h"

namespace Ostrevan {

class HotspotModalTestView : public platform::scene::Component, public IViewOpen {
public:
    void OnViewOpen(ViewArgsPtr args) override;

protected:
    void Awake() override;

private:
    void Open(Hotspot hotspot);
};

}  // namespace Ostrevan
