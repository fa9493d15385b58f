#pragma once
// The fixed table of the locations: title, wrapped title, description, colour, coming-soon flag, whether
// its content is built into the app or downloaded, and a list of hotspots. Progress never reads this
// list: the hotspots a location really has come from `LocationConstraints`.

#include <span>
#include <string>
#include <string_view>

#include "state/color.h"
#include "state/enums.h"

namespace Ostrevan {

class LocationMeta {
public:
    constexpr LocationMeta(Ostrevan::Location location, std::string_view title, std::string_view titleWrapped,
                           std::string_view description, Color32 color, bool isComingSoon, bool isBuiltIn,
                           std::span<const Hotspot> validHotspots)
        : Location(location),
          Title(title),
          TitleWrapped(titleWrapped),
          Description(description),
          Color(color),
          IsComingSoon(isComingSoon),
          IsBuiltIn(isBuiltIn),
          ValidHotspots(validHotspots) {}

    Ostrevan::Location Location;
    std::string_view Title;
    /// The title with line breaks for a narrow label.
    std::string_view TitleWrapped;
    std::string_view Description;
    Color32 Color;
    bool IsComingSoon;
    /// The location's scenes and assets ship with the app; otherwise they are downloaded as the content
    /// label "{location}All".
    bool IsBuiltIn;
    /// Display data only; see `LocationConstraints` for the hotspots progress uses.
    std::span<const Hotspot> ValidHotspots;

    /// One row per `Location` member, in value order.
    static std::span<const LocationMeta> Locations();
    /// The row of a location; throws a "KeyNotFoundException" error for a value that is no member.
    static const LocationMeta& Get(Ostrevan::Location location);
    /// The built-in column of a location's row; false for a value that is no member.
    static bool IsContentBuiltIn(Ostrevan::Location location);
    /// True when the scene key belongs to a built-in location: it begins with that location's name.
    static bool IsBuiltInSceneKey(std::string_view sceneKey);
};

}  // namespace Ostrevan
