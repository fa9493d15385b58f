#pragma once
// The hotspot modal's fixed data: per hotspot, the activity scene its submit opens and the title it shows.
// A hotspot has rows for particular locations and one row (no location) for every other location, so each
// table answers every hotspot in every location. In a row's text "{0}" is the location's member name; a
// row's error line is logged (Log.Error) whenever the row is used, "{1}" there being the hotspot's name.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "state/enums.h"

namespace Ostrevan {

struct HotspotModalRow {
    Ostrevan::Hotspot Hotspot;
    /// The location of the row; none for every location without a row of its own.
    std::optional<Ostrevan::Location> Location;
    /// The scene key or the title; an empty scene key means the hotspot has no scene there.
    std::string_view Text;
    /// Logged as an error when the row is used; empty for none.
    std::string_view Error = {};
    /// Scene rows: the scene opens with a `VideoViewArgs` of the hotspot.
    bool VideoArgs = false;
    /// Scene rows: an analytics event sent before "Hotspot_Opened_{0}"; empty for none.
    std::string_view Event = {};
};

/// The activity scene a submit opens.
struct HotspotModalScene {
    std::string Key;
    bool VideoArgs = false;
    /// Sent before "Hotspot_Opened_{0}" when not empty.
    std::string Event;
};

class HotspotModalTables {
public:
    static std::span<const HotspotModalRow> SceneRows();
    static std::span<const HotspotModalRow> TitleRows();

    /// The location's own row for the hotspot, else the hotspot's row for every other location; none for
    /// a value that is no hotspot.
    static const HotspotModalRow* Find(std::span<const HotspotModalRow> rows, Ostrevan::Location location,
                                       Ostrevan::Hotspot hotspot);
    /// The scene `hotspot` opens in `location`, after its row's error line; none when it has no scene.
    static std::optional<HotspotModalScene> Scene(Ostrevan::Location location, Ostrevan::Hotspot hotspot);
    /// The title of `hotspot` in `location`, after its row's error line.
    static std::string Title(Ostrevan::Location location, Ostrevan::Hotspot hotspot);
};

}  // namespace Ostrevan
