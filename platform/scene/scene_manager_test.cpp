// Scene loads, templates and the end-of-frame wait.

#include "platform/scene/scene_manager.h"

#include "platform/core/error.h"
#include "platform/scene/handle.h"
#include "platform/scene/scene_test_fixture.h"
#include "platform/scene/scene_world.h"

namespace platform::scene::testing {
namespace {

class SceneLoading : public SceneTest {
protected:
    // Registers scenes "One" and "Two". Each builder adds a root and a "Child" with recorders, so
    // the trace shows when building ends and hooks begin.
    void SetUp() override {
        loop.SetFrameLength(core::Milliseconds(5));
        // The builders capture name as a plain pointer. That holds because both strings are
        // literals, which live for the whole program.
        for (const char* name : {"One", "Two"})
            SceneManager::RegisterScene(name, [this, name](Scene& scene) {
                trace.push_back(std::string("build ") + scene.Name());
                GameObject& root = GameObject::Create(std::string("Root") + name);
                AddRecorder(root, name);
                AddRecorder(GameObject::Create("Child", root), std::string(name) + "/child");
                trace.push_back(std::string("built ") + name);
            });
    }
};

// Follows two loads, the first over the unnamed starting scene and the second over a populated
// one, and checks the full hook order across the swap.
TEST_F(SceneLoading, ALoadAtTheEndOfTheFrameReplacesEveryObject) {
    SceneManager::LoadScene("One");
    // LoadScene only queues the request, so the unnamed scene stays active until the frame ends.
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "");
    loop.RunFrame();
    EXPECT_EQ(Take(), (Lines{"build One", "built One", "One.Awake", "One.OnEnable", "One/child.Awake",
                             "One/child.OnEnable"}))
        << "no hook runs inside the builder";
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "One");
    // This frame uses up the new scene's Start calls, so the next trace begins directly with
    // Update.
    loop.RunFrame();
    Take();

    GameObject* oldRoot = GameObject::Find("RootOne");
    Handle<GameObject> oldHandle = oldRoot;
    // The load is requested in the middle of a frame. LateUpdate of that same frame must still
    // find the old root, with the load pending.
    oldRoot->GetComponent<Recorder>()->Actions["Update"] = [] { SceneManager::LoadScene("Two"); };
    bool oldFoundLate = false;
    oldRoot->GetComponent<Recorder>()->Actions["LateUpdate"] = [&] {
        oldFoundLate = GameObject::Find("RootOne") != nullptr && SceneManager::IsLoadPending();
    };
    loop.RunFrame();
    EXPECT_TRUE(oldFoundLate);
    // The new scene is built in full before the old one gets OnDisable and OnDestroy, and its own
    // Awake calls come only after that.
    EXPECT_EQ(Take(), (Lines{"One.Update", "One/child.Update", "One.LateUpdate", "One/child.LateUpdate",
                             "build Two", "built Two", "One.OnDisable", "One/child.OnDisable",
                             "One.OnDestroy", "One/child.OnDestroy", "Two.Awake", "Two.OnEnable",
                             "Two/child.Awake", "Two/child.OnEnable"}));
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "Two");
    // The raw oldRoot pointer dangles by now. The handle may still be tested, because the load
    // ended the object's lifetime.
    EXPECT_FALSE(oldHandle);
    EXPECT_EQ(GameObject::Find("RootOne", true), nullptr);
    loop.RunFrame();
    // The load ran at the end of the previous frame, after its Start phase, so Start arrives one
    // frame later.
    EXPECT_EQ(Only("Start"), (Lines{"Two", "Two/child"}));
}

TEST_F(SceneLoading, LoadsThatCannotHappenFailClearly) {
    SceneManager::LoadScene("One");
    loop.RunFrame();
    Take();

    // LoadScene throws at the call for an unknown name, while LoadSceneAsync returns a task that
    // is already faulted.
    try {
        SceneManager::LoadScene("Nowhere");
        ADD_FAILURE() << "an unknown scene must not queue";
    } catch (const SceneLoadException& e) {
        EXPECT_EQ(e.Message(), "Scene 'Nowhere' is not registered");
    }
    EXPECT_TRUE(SceneManager::LoadSceneAsync("Nowhere").IsFaulted());

    // A builder that throws leaves the active scene untouched.
    SceneManager::RegisterScene("Broken", [this](Scene&) {
        AddRecorder(GameObject::Create("Partial"), "partial");
        throw core::ApplicationError("missing sprite 'Logo'");
    });
    // Queuing succeeds because the name is registered. The failure appears only when the builder
    // runs at the end of the frame.
    core::Task<> broken = SceneManager::LoadSceneAsync("Broken");
    loop.RunFrame();
    ASSERT_TRUE(broken.IsFaulted());
    EXPECT_EQ(
        core::FullText(broken.Exception()),
        "SceneLoadException: Scene 'Broken' failed to load ---> ApplicationException: missing sprite 'Logo'");
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "One");
    EXPECT_EQ(Only("OnDisable"), Lines{});
    // "Partial" was created before the throw, so it must be discarded. Searching inactive objects
    // too rules out a hidden leftover.
    EXPECT_EQ(GameObject::Find("Partial", true), nullptr);

    // The last request of a frame wins; the earlier one ends cancelled, with a warning naming both.
    context.Log().Clear();
    core::Task<> first = SceneManager::LoadSceneAsync("Two");
    core::Task<> second = SceneManager::LoadSceneAsync("One");
    // The earlier task is cancelled at the moment of the second request, before any frame runs.
    EXPECT_TRUE(first.IsCanceled());
    loop.RunFrame();
    EXPECT_TRUE(second.IsCompletedSuccessfully());
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "One");
    EXPECT_EQ(context.Log().Texts(core::LogLevel::Warning),
              Lines{"Scene load 'Two' superseded by 'One', requested in the same frame"});
    SceneManager::LoadScene("Two");
    SceneManager::LoadScene("Two");
    loop.RunFrame();
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "Two");
    // A repeated request for the same scene also supersedes the pending one: one warning from
    // "Two" then "One", plus one from "Two" twice, makes 2.
    EXPECT_EQ(context.Log().Texts(core::LogLevel::Warning).size(), 2u);
}

// The gate runs on each accepted name when the load is requested, and an exception from it reaches
// the caller unchanged.
TEST_F(SceneLoading, TheLoadGateSeesLabelsAndCanRefuse) {
    SceneManager::RegisterScene(
        "City/CityScene", [](Scene&) { GameObject::Create("Street"); }, "CityAll");
    std::vector<std::string> asked;
    bool present = false;
    SceneManager::SetLoadGate([&](const SceneInfo& info) {
        asked.push_back(info.Name + ":" + info.Label);
        if (!info.Label.empty() && !present)
            throw core::ApplicationError("Content '" + info.Label + "' is absent");
    });
    EXPECT_EQ(SceneManager::FindScene("City/CityScene")->Label, "CityAll");
    EXPECT_THROW(SceneManager::LoadScene("City/CityScene"), core::ApplicationError);
    // The gate throws before anything is queued, so a refusal leaves no pending load behind.
    EXPECT_FALSE(SceneManager::IsLoadPending());
    present = true;
    SceneManager::LoadScene("City/CityScene");
    SceneManager::LoadScene("One");
    loop.RunFrame();
    // Three requests give three gate calls: the refused one, the allowed one, and "One", whose
    // empty label leaves nothing after the colon. The last request also replaces the pending city
    // load.
    EXPECT_EQ(asked, (Lines{"City/CityScene:CityAll", "City/CityScene:CityAll", "One:"}));
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "One");
}

// ---- templates ----

class Templates : public SceneTest {
protected:
    void SetUp() override {
        SceneManager::RegisterPrefab("Card", [this](GameObject& root) {
            trace.push_back("build Card");
            AddRecorder(root, "card");
            AddRecorder(GameObject::Create("Icon", root), "icon");
            AddRecorder(GameObject::Create("Hidden", root, false), "hidden");
            root.GetTransform().SetLocalPosition({1, 2, 0});
        });
        holder = &GameObject::Create("Holder");
        // Takes sibling index 0, so the first copy placed under the holder must land at index 1.
        GameObject::Create("Existing", *holder);
        // The offset keeps local and world positions apart, so a test can tell which of the two
        // was applied.
        holder->GetTransform().SetLocalPosition({100, 0, 0});
    }
    GameObject* holder = nullptr;
};

TEST_F(Templates, InstantiateBuildsACopyUnderItsParentAndWakesItBeforeReturning) {
    GameObject& copy = Instantiate("Card", *holder);
    // "hidden" is missing because its object was created inactive, and an inactive object's
    // components are not woken.
    EXPECT_EQ(Take(), (Lines{"build Card", "card.Awake", "card.OnEnable", "icon.Awake", "icon.OnEnable"}));
    EXPECT_EQ(copy.Name(), "Card(Clone)");
    EXPECT_EQ(copy.Parent(), holder);
    EXPECT_EQ(copy.GetTransform().GetSiblingIndex(), 1u);
    EXPECT_EQ(copy.GetTransform().LocalPosition(), (Vector3{1, 2, 0})) << "the template's local values";
    // World x is the holder's 100 plus the template's 1, which gives 101.
    EXPECT_EQ(copy.GetTransform().Position(), (Vector3{101, 2, 0}));
    loop.RunFrame();
    EXPECT_EQ(Only("Start"), (Lines{"card", "icon"}));

    // A position passed to Instantiate is a world position and replaces the template's own,
    // despite the holder's offset.
    GameObject& placed = Instantiate("Card", Vector3{5, 5, 0}, 0, *holder);
    EXPECT_EQ(placed.GetTransform().Position(), (Vector3{5, 5, 0}));
    // This template carries its own builder, so "Tile" needs no registration. The typed call
    // returns the root's Recorder rather than the object.
    Recorder& inline_ =
        Instantiate<Recorder>(Prefab("Tile", [this](GameObject& r) { AddRecorder(r, "tile"); }));
    EXPECT_EQ(inline_.Name(), "Tile(Clone)");
    EXPECT_EQ(inline_.GetGameObject().Parent(), nullptr);
}

TEST_F(Templates, TemplatesInsideABuilderWakeWithTheWholeTree) {
    SceneManager::RegisterScene("WithCards", [this](Scene&) {
        GameObject& list = GameObject::Create("List");
        AddRecorder(list, "list");
        Instantiate("Card", list);
        trace.push_back("built");
    });
    SceneManager::LoadScene("WithCards");
    loop.RunFrame();
    EXPECT_EQ(Only("Awake"), (Lines{"list", "card", "icon"}));
    EXPECT_EQ(trace.front(), "build Card");
    // "built" directly after "build Card" proves that no Awake ran inside the scene builder,
    // although Instantiate had already returned.
    EXPECT_EQ(trace[1], "built");
}

TEST_F(Templates, ATemplateThatCannotBeBuiltFailsAndLeavesNothing) {
    const std::size_t before = SceneWorld::Current().ObjectCount();
    EXPECT_THROW(Instantiate(Prefab()), core::Exception);
    EXPECT_THROW(Instantiate("Unknown"), core::Exception);
    // Creates a child before throwing, so both the root and "Part" must vanish for the object
    // count to match.
    SceneManager::RegisterPrefab("Bad", [](GameObject& root) {
        GameObject::Create("Part", root);
        throw core::ApplicationError("no art");
    });
    try {
        Instantiate("Bad", *holder);
        ADD_FAILURE();
    } catch (const core::Exception& e) {
        EXPECT_EQ(e.FullText(),
                  "Exception: Template 'Bad' failed to build ---> ApplicationException: no art");
    }
    EXPECT_EQ(SceneWorld::Current().ObjectCount(), before);
    // The builder succeeds here. The call throws because the result has no Recorder to return.
    EXPECT_THROW(Instantiate<Recorder>(Prefab("Empty", [](GameObject&) {})), core::Exception);
}

// ---- the end-of-frame wait ----

struct Waiter {
    // The trace and the handle are parameters, which a coroutine copies into its frame, so they
    // stay usable after each suspension.
    static core::Task<> WaitTwice(std::vector<std::string>* trace, Handle<GameObject> doomed) {
        trace->push_back("waiting");
        co_await WaitForEndOfFrame();
        trace->push_back(std::string("first wait: doomed ") + (doomed ? "present" : "gone") + ", scene " +
                         SceneManager::GetActiveScene().Name());
        // Requested while the first batch of waits is completing, so it belongs to the next frame.
        co_await WaitForEndOfFrame();
        trace->push_back("second wait");
    }
};

TEST_F(SceneLoading, TheEndOfFrameWaitCompletesAfterDestroysAndTheLoadThenNextFrame) {
    GameObject& doomed = GameObject::Create("Doomed");
    AddRecorder(doomed, "doomed");
    Destroy(doomed);
    SceneManager::LoadScene("One");
    Take();
    core::Task<> waiting = Waiter::WaitTwice(&trace, &doomed);
    loop.RunFrame();
    // "doomed" has no Start entry: it was marked for destruction before the Start phase, which
    // skips marked components.
    EXPECT_EQ(Take(), (Lines{"waiting", "doomed.OnDisable", "doomed.OnDestroy", "build One", "built One",
                             "One.Awake", "One.OnEnable", "One/child.Awake", "One/child.OnEnable",
                             "first wait: doomed gone, scene One"}));
    loop.RunFrame();
    EXPECT_EQ(Take(), (Lines{"One.Start", "One/child.Start", "One.Update", "One/child.Update",
                             "One.LateUpdate", "One/child.LateUpdate", "second wait"}));
    EXPECT_TRUE(waiting.IsCompletedSuccessfully());
}

}  // namespace
}  // namespace platform::scene::testing
