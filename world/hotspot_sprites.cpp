/*
 * Picks the sprites whose names begin with the hotspot's name, in list order; without an instance
 * the result is empty.
 */
#include "world/hotspot_sprites.h"

namespace Ostrevan {

std::vector<std::string> HotspotSprites::GetSprites(Hotspot hotspot) {
    std::vector<std::string> out;
    const HotspotSprites* inst = Instance();
    if (!inst) return out;
    const std::string prefix = ToString(hotspot);
    for (const std::string& sprite : inst->Sprites)
        if (sprite.starts_with(prefix)) out.push_back(sprite);
    return out;
}

}  // namespace Ostrevan
