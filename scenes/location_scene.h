#pragma once
// Every location scene "{0}/{0}Scene", built by one builder from the location's row. A scene holds its
// configuration, main camera and sounds; the navigator with the HUD "LocationView" (its start view), the
// cub's screens over it, the fade and the location transitions; the director "LocationManager" with its
// animator and the three virtual cameras; the explorer avatar "Player1"; the map under it all and the map
// border; under "Hotspots" one hotspot per valid hotspot of the location (its `LocationConstraints` list,
// in that order), their popup pictures, and the 24 free stars; the host (the director's `LocationHost`,
// named like its class's last segment: "Anteater", "Narwhal"); the cutscene "Canvas/CutsceneModal" with
// the host's lines; and under "Members" the location's creatures and props. Every name the scene uses is
// in its location's manifest or the built-in one.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/vector.h"
#include "scenes/cutscene_parts.h"
#include "state/enums.h"

namespace Ostrevan::Scenes {

/// A family member (creature or prop) a scene places: its registered class, where it stands, the
/// skeleton a contact prop draws (the other families name theirs in their rows), for an attractor the
/// hotspot it stands beside (at the hotspot's place, which carries it), and a footstep area's extent.
struct SceneMember {
    std::string_view ClassName;
    platform::scene::Vector3 Position{};
    std::string_view Skeleton{};
    std::optional<Hotspot> Beside{};
    platform::scene::Vector2 Size{};
};

/// The host as the cutscene draws it, and its lines there.
struct CutsceneRow {
    std::string_view HostSkeleton;
    std::string_view IdleAnimation;
    std::string_view MouthAnimation;
    std::array<std::string_view, 2> Lines;
    std::string_view Instruction;
};

/// One location's scene.
struct LocationSceneRow {
    Ostrevan::Location Location;
    std::string_view MapSprite;
    /// The host's registered class ("Ostrevan::Arctic::Narwhal") and where it stands; clear of the
    /// avatar's start, so the first frame finds the avatar outside the host's zone.
    std::string_view HostClass;
    platform::scene::Vector3 HostPosition;
    platform::scene::Vector3 AvatarStart;
    /// One position per valid hotspot, in the order of the location's `LocationConstraints` list.
    std::span<const platform::scene::Vector3> HotspotPositions;
    /// The location's free stars, one per flag of `LocationData.Stars`.
    std::span<const platform::scene::Vector3> StarPositions;
    /// The decorative pickups ("{location}Pickup"), back at every load.
    std::span<const platform::scene::Vector3> PickupPositions;
    CutsceneRow Cutscene;
    /// Sounds of this scene besides those every location scene has (`LocationSceneSoundNames`).
    std::span<const std::string_view> Sounds;
    std::span<const SceneMember> Members;
};

/// The sounds every location scene lists, before its hotspots' voice-overs ("Hotspot{hotspot}") and its
/// row's own: its music, the host's touch line and the first visit's tutorial, and what the HUD and the
/// cub's screens over it play (the hub's music, the stars' pickup, the reward view's star count-up, the
/// buttons' punch-in).
inline constexpr std::array<std::string_view, 12> LocationSceneSoundNames = {"Music",
                                                                             "HostKeepExploring",
                                                                             "Tunnel-01-MyNameIs",
                                                                             "Tunnel-02-YouAreNowIn",
                                                                             "Tunnel-03-TapTheMap",
                                                                             "Tunnel-04-FindTheHotspots",
                                                                             "Tunnel-05-CollectingStars",
                                                                             "Tunnel-06-LearnAbout",
                                                                             "MusicUI",
                                                                             "StarPickup",
                                                                             "StarReveal",
                                                                             "RevealBoing"};

/// One row per location that has a scene, in `Location` order (Galapagos, coming soon, has none).
std::span<const LocationSceneRow> LocationSceneRows();
/// The row of `location`, or none.
const LocationSceneRow* FindLocationSceneRow(Location location);

/// The scene's own sounds: the common ones, its hotspots' voice-overs, then the row's.
std::vector<std::string> LocationSceneSounds(const LocationSceneRow& row);
/// The scene's cutscene: its host and lines.
CutsceneModalContent LocationCutscene(const LocationSceneRow& row);

/// Builds the scene of `row` into the scene being loaded.
void BuildLocationScene(const LocationSceneRow& row);
/// Places one family member under `parent`, by its class's family; an attractor is placed with its
/// hotspot instead, and a class of no family is logged and skipped.
void PlaceSceneMember(platform::scene::GameObject& parent, const SceneMember& member);

/// Registers every row's scene under "{0}/{0}Scene": by name when the location is built in, else with
/// content delivery under its content label.
void RegisterLocationScenes();

}  // namespace Ostrevan::Scenes
