#pragma once
// Where a location scene's hotspot stands among its objects: "Hotspots/{hotspot}", or, beside an
// attractor (which carries its hotspot), "Hotspots/{attractor}/{hotspot}".

#include <fmt/format.h>

#include <string>

#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/ui/ui_test_driver.h"
#include "state/enums.h"

namespace Ostrevan::testing {

inline std::string HotspotPath(Hotspot hotspot) {
    const std::string name = fmt::format("{}", hotspot);
    platform::scene::Transform& group = platform::ui::UiDriver::FindObject("Hotspots").GetTransform();
    if (group.Find(name)) return "Hotspots/" + name;
    for (std::size_t i = 0; i < group.ChildCount(); ++i) {
        platform::scene::Transform& child = group.GetChild(i);
        if (child.Find(name)) return fmt::format("Hotspots/{}/{}", child.GetGameObject().Name(), name);
    }
    return "Hotspots/" + name;
}

}  // namespace Ostrevan::testing
