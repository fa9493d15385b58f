#pragma once
// Test-only: a skeleton asset every animation test shares, and a recorder of notifications.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/anim/animation_state.h"
#include "platform/content/asset_catalog.h"
#include "platform/core/run_context.h"

namespace platform::anim::testing {

// "idle" loops in the tests, "jump" and "wave" play once; "blink" and "step" are keyed in "idle".
constexpr const char* kManifest = R"({
  "label": "Builtin",
  "skeletons": { "Cub": {
      "skins": ["baseSkeleton", "face", "Head/boy1", "Head/girl6", "Body/safari", "Hat/safari2"],
      "slots": [ { "name": "hairFront", "color": "#FFFFFF" }, { "name": "headBase", "color": "#E4BF9A80" } ],
      "animations": [
        { "name": "idle", "duration": 1.0, "events": [ { "name": "step", "time": 0.75 }, { "name": "blink", "time": 0.25 } ] },
        { "name": "jump", "duration": 2.0, "events": [ { "name": "land", "time": 2.0 } ] },
        { "name": "wave", "duration": 0.5, "events": [ { "name": "hand", "time": 0 } ] },
        { "name": "walk", "duration": 0.4 },
        { "name": "blip", "duration": 0.1 } ] } }
})";

inline void AddTestAssets() {
    content::AssetCatalog::Current().Add(content::Manifest::Parse(kManifest));
}

/// Records every notification it is subscribed to as "kind:animation" ("event:idle:blink").
class Notes {
public:
    Notes() = default;
    /// Writes into another recorder's lines, each prefixed (to tell entry from state handlers apart).
    Notes(Notes& shared, std::string prefix) : out(&shared.Lines), prefix(std::move(prefix)) {}

    std::vector<std::string> Lines;

    void OnStart(TrackEntry& e) { Write("start:" + e.AnimationName()); }
    void OnEnd(TrackEntry& e) { Write("end:" + e.AnimationName()); }
    void OnComplete(TrackEntry& e) { Write("complete:" + e.AnimationName()); }
    void OnEvent(TrackEntry& e, const EventData& event) {
        Write("event:" + e.AnimationName() + ":" + event.Name);
    }

    void Watch(AnimationState& state) {
        state.Start().Add(this, &Notes::OnStart);
        state.End().Add(this, &Notes::OnEnd);
        state.Complete().Add(this, &Notes::OnComplete);
        state.KeyedEvent().Add(this, &Notes::OnEvent);
    }
    void Watch(TrackEntry& entry) {
        entry.Start().Add(this, &Notes::OnStart);
        entry.End().Add(this, &Notes::OnEnd);
        entry.Complete().Add(this, &Notes::OnComplete);
        entry.KeyedEvent().Add(this, &Notes::OnEvent);
    }
    std::vector<std::string> Take() { return std::exchange(Lines, {}); }

private:
    void Write(std::string line) { (out ? *out : Lines).push_back(prefix + line); }
    std::vector<std::string>* out = nullptr;
    std::string prefix;
};

using Lines = std::vector<std::string>;

}  // namespace platform::anim::testing
