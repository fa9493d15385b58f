#pragma once
// The bench of the scene props' tests: the shipped manifests in the catalog (durations and clip lengths
// come from them), the bare explorer avatar away from the props, a sound service with the props'
// sounds, one physics step a frame so each move of the avatar is seen at the next frame, and readings of
// what a skeleton's track plays.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "backend/dlc.h"
#include "platform/anim/skeleton_renderer.h"
#include "platform/content/asset_catalog.h"
#include "platform/media/audio_log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "scenes/shell_sounds.h"
#include "shell/audio_manager.h"
#include "state/catalogues/location_meta.h"
#include "tests/support/test_bench.h"
#include "world/testing/bodies.h"

namespace Ostrevan::world_testing {

/// The shipped manifest of the label that holds a location's assets.
inline platform::content::Manifest LocationManifest(Location location) {
    const std::string label =
        LocationMeta::IsContentBuiltIn(location) ? "Builtin" : Dlc::ContentLabel(location);
    return platform::content::Manifest::Load(testing_support::SourceRoot() / "assets" / label /
                                             "manifest.json");
}

/// The table's own row of `className` (a component keeps a reference to it, so a copy will not do).
template <class Shape>
const auto& TableRow(std::string_view className) {
    for (const auto& row : Shape::Rows())
        if (row.ClassName == className) return row;
    ADD_FAILURE() << "no row " << className;
    return Shape::Rows().front();
}

/// A parameterised test's name from its row's class name ("ArcticSeal").
template <class Row>
std::string RowName(const ::testing::TestParamInfo<Row>& info) {
    std::string name(info.param.ClassName.substr(info.param.ClassName.find("::") + 2));
    std::erase(name, ':');
    return name;
}

class PropTest : public testing_support::SceneTestBase {
protected:
    static constexpr platform::scene::Vector3 Away{40, 0, 0};
    static constexpr platform::scene::Vector3 Here{0, 0, 0};

    void SetUp() override {
        loop.SetFrameLength(platform::core::MainLoop::FixedStep);
        auto& catalog = platform::content::AssetCatalog::Current();
        catalog.LoadFolder(testing_support::SourceRoot() / "assets");
        // Test assets shadow the shipped ones of the same name.
        if (!testManifest.empty()) catalog.Add(platform::content::Manifest::Parse(testManifest));
        avatar = &MakeBareAvatar(Away);
        static constexpr std::string_view sounds[] = {"CrocodileOpen"};
        // The service's lists are set before it wakes, as a scene's are.
        auto& audioObject = platform::scene::GameObject::Create("AudioManager", nullptr, false);
        Scenes::FillShellSounds(audioObject.AddComponent<AudioManager>(), sounds);
        audioObject.SetActive(true);
        setUpLogSize = LogSize();
    }

    /// The errors logged since the set-up (the bare avatar has no drawing of its own and says so).
    std::vector<std::string> NewErrors() const {
        return testing_support::MessagesAt(LinesFrom(setUpLogSize), platform::core::LogLevel::Error);
    }

    void MoveAvatar(platform::scene::Vector3 to) {
        avatar->GetTransform().SetPosition(to);
        RunFrames(1);
    }

    /// What track 0 of the skeleton plays: "{animation} looping|once", or "none".
    static std::string Track0(const platform::anim::SkeletonRenderer& skeleton) {
        const auto entry = skeleton.GetAnimationState().GetCurrent(0);
        if (!entry) return "none";
        return entry->AnimationName() + (entry->Loop() ? " looping" : " once");
    }
    static std::string Once(std::string_view name) { return std::string(name) + " once"; }
    static std::string Looping(std::string_view name) { return std::string(name) + " looping"; }
    /// The skeleton on `object` or its child at `path`.
    static platform::anim::SkeletonRenderer& SkeletonOf(platform::scene::GameObject& object,
                                                        std::string_view path = "") {
        platform::scene::GameObject& holder =
            path.empty() ? object : object.GetTransform().Find(path)->GetGameObject();
        return *holder.GetComponent<platform::anim::SkeletonRenderer>();
    }
    static std::int64_t DurationMs(const platform::anim::SkeletonRenderer& skeleton, std::string_view name) {
        const auto* animation = skeleton.Data().FindAnimation(name);
        return animation ? static_cast<std::int64_t>(animation->Duration() * 1000 + 0.5) : -1;
    }
    static std::size_t Plays(std::string_view clip) {
        return platform::media::AudioLog::Current().CountOf(clip);
    }

    /// A manifest a fixture adds over the shipped ones before the scene is set up.
    std::string testManifest;
    platform::scene::GameObject* avatar = nullptr;
    std::size_t setUpLogSize = 0;
};

}  // namespace Ostrevan::world_testing
