#pragma once
// Test-only: a scene test whose component records every hook it receives.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/scene/game_object.h"
#include "platform/scene/scene_manager.h"
#include "tests/support/test_bench.h"

namespace platform::scene::testing {

/// Records "label.Hook" for each hook into a shared trace, then runs the action set for that hook.
class Recorder : public Component {
public:
    Recorder(std::vector<std::string>* trace, std::string label) : trace(trace), label(std::move(label)) {}

    /// Runs after the hook of that name ("Update", "Awake", ...) has been recorded.
    std::map<std::string, std::function<void()>> Actions;
    const std::string& Label() const { return label; }

protected:
    void Awake() override { Record("Awake"); }
    void OnEnable() override { Record("OnEnable"); }
    void Start() override { Record("Start"); }
    void FixedUpdate() override { Record("FixedUpdate"); }
    void Update() override { Record("Update"); }
    void LateUpdate() override { Record("LateUpdate"); }
    void OnDisable() override { Record("OnDisable"); }
    void OnDestroy() override { Record("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Record(paused ? "Pause" : "Resume"); }

private:
    void Record(const std::string& hook) {
        trace->push_back(label + "." + hook);
        if (auto it = Actions.find(hook); it != Actions.end()) it->second();
    }
    std::vector<std::string>* trace;
    std::string label;
};

class SceneTest : public testing_support::SceneTestBase {
protected:
    Recorder& AddRecorder(GameObject& object, const std::string& label) {
        return object.AddComponent<Recorder>(&trace, label);
    }
    /// The labels of the entries of one hook, in order ("Update" -> {"a", "b"}).
    std::vector<std::string> Only(const std::string& hook) const {
        std::vector<std::string> out;
        const std::string suffix = "." + hook;
        for (const auto& line : trace)
            if (line.size() > suffix.size() &&
                line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0)
                out.push_back(line.substr(0, line.size() - suffix.size()));
        return out;
    }
};

using Lines = std::vector<std::string>;

}  // namespace platform::scene::testing
