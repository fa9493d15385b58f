/*
 * Reads a float property without inserting missing names, so a lookup leaves the material
 * unchanged.
 */
#include "platform/ui/material.h"

namespace platform::ui {

float Material::GetFloat(std::string_view property) const {
    auto it = floats.find(property);
    return it == floats.end() ? 0.f : it->second;
}

}  // namespace platform::ui
