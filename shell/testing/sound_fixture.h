#pragma once
// Test fixture of the sound services: a run whose asset catalog holds a handful of sounds with known
// lengths, frames of one millisecond, and helpers that make a service with its lists set before it wakes
// and read what a listener would have heard (the audio log) and when.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/content/asset_catalog.h"
#include "platform/core/run_context.h"
#include "platform/media/audio_log.h"
#include "platform/scene/game_object.h"
#include "tests/support/test_bench.h"

namespace Ostrevan::testing {

inline constexpr const char* SoundManifest = R"({"label": "Builtin", "sounds": {
    "Music": {"length": 10}, "MusicShared": {"length": 8}, "Logo": {"length": 2.5}, "Tap": {"length": 0.25},
    "Confirm1": {"length": 0.5}, "Confirm2": {"length": 0.75}, "Feedback1": {"length": 1},
    "Feedback2": {"length": 1.5}, "Fact": {"length": 2}, "Shared": {"length": 4},
    "BadgeReward1": {"length": 1.5}, "BadgeReward2": {"length": 2.25}, "CardReward1": {"length": 1},
    "CardReward2": {"length": 1}, "OutfitReward1": {"length": 0.5}, "OutfitReward2": {"length": 0.5},
    "Step1": {"length": 0.5}, "Step2": {"length": 0.5}, "Step3": {"length": 0.5}}})";

using testing_support::Ms;
using testing_support::NowMs;

class SoundTest : public testing_support::SceneTestBase {
protected:
    void SetUp() override {
        SetFrameMs(1);
        platform::content::AssetCatalog::Current().Add(platform::content::Manifest::Parse(SoundManifest));
    }

    /// A service of type T on an object of its own: `fill` sets its lists before it wakes.
    template <class T>
    T& Make(const std::string& name, const std::function<void(T&)>& fill) {
        auto& object = platform::scene::GameObject::Create(name, nullptr, false);
        T& service = object.AddComponent<T>();
        fill(service);
        object.SetActive(true);
        return service;
    }

    /// The plays so far as "{ms} {clip} on {source}".
    static std::vector<std::string> Plays() {
        std::vector<std::string> out;
        for (const auto& play : platform::media::AudioLog::Current().Plays())
            out.push_back(std::to_string(Ms(play.StartsAt)) + " " + play.Clip + " on " + play.Source);
        return out;
    }
};

}  // namespace Ostrevan::testing
