// The lifetime rule: work bound to a removed component never runs; static services' work lives on.

#include "platform/core/delay.h"
#include "platform/core/error.h"
#include "platform/scene/handle.h"
#include "platform/scene/scene_test_fixture.h"

namespace platform::scene::testing {
namespace {

// Its coroutines are members of a component, so they are bound to that component and end with it.
// Each writes one line before its wait and one after, which shows whether it was resumed.
class Worker : public Component {
public:
    explicit Worker(std::vector<std::string>* trace) : trace(trace) {}
    core::Task<> WorkAfterDelay() {
        trace->push_back("work started");
        co_await core::Delay(100);
        trace->push_back("work resumed");
    }
    core::Task<> WorkAtEndOfFrame() {
        trace->push_back("work started");
        // These waits complete after the frame's deferred destroys, so a component destroyed in
        // this frame is gone before its own wait could resume it.
        co_await WaitForEndOfFrame();
        trace->push_back("work resumed");
    }

private:
    // Borrowed from the fixture, so the lines can still be read once the component has been
    // removed.
    std::vector<std::string>* trace;
};

// A static coroutine belongs to no component, so it outlives the removed worker and can record how
// the awaited task ended.
struct Watcher {
    static core::Task<> Watch(core::Task<> inner, std::vector<std::string>* trace) {
        try {
            co_await inner;
            trace->push_back("watch: done");
        } catch (const core::OperationCanceledException&) {
            trace->push_back("watch: cancelled");
        }
    }
};

// Static for the same reason: no component owns this work, so neither a destroy nor a scene load
// cancels it.
struct Service {
    static core::Task<> Run(std::vector<std::string>* trace) {
        co_await WaitForSeconds(0.05f);
        // The scene name is read after the wait, so it tells which scene is active on resumption.
        trace->push_back("service: after delay in scene " + SceneManager::GetActiveScene().Name());
        co_await WaitForEndOfFrame();
        trace->push_back("service: after end of frame");
    }
};

class Lifetimes : public SceneTest {
protected:
    void SetUp() override {
        SceneManager::RegisterScene("Next", [](Scene&) { GameObject::Create("Fresh"); });
    }
};

TEST_F(Lifetimes, AMemberCoroutineOfARemovedComponentNeverResumesAndItsAwaiterSeesCancellation) {
    enum class Removal { DestroyComponent, DestroyObject, DestroyParent, SceneLoad };
    struct Case {
        const char* name;
        Removal removal;
        bool atEndOfFrame;
    };
    const Case cases[] = {
        {"component destroyed, awaiting a delay", Removal::DestroyComponent, false},
        {"object destroyed, awaiting a delay", Removal::DestroyObject, false},
        {"parent destroyed, awaiting a delay", Removal::DestroyParent, false},
        {"scene loaded, awaiting a delay", Removal::SceneLoad, false},
        {"object destroyed, awaiting the end of this frame", Removal::DestroyObject, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        GameObject& parent = GameObject::Create("Parent");
        GameObject& object = GameObject::Create("Holder", parent);
        Worker& worker = object.AddComponent<Worker>(&trace);
        // The work runs up to its wait before anything is removed, which is why "work started" is
        // in the trace for every case.
        core::Task<> work = k.atEndOfFrame ? worker.WorkAtEndOfFrame() : worker.WorkAfterDelay();
        core::Task<> watch = Watcher::Watch(work, &trace);
        switch (k.removal) {
            case Removal::DestroyComponent:
                Destroy(worker);
                break;
            case Removal::DestroyObject:
                Destroy(object);
                break;
            case Removal::DestroyParent:
                Destroy(parent);
                break;
            case Removal::SceneLoad:
                SceneManager::LoadScene("Next");
                break;
        }
        // Runs on well past the removal, so a missing "work resumed" means the work was cancelled
        // and not just still waiting.
        loop.RunFor(core::Milliseconds(200));
        EXPECT_EQ(Take(), (Lines{"work started", "watch: cancelled"}));
        EXPECT_TRUE(work.IsCanceled());
        // The cancelled coroutine must also be let go, not left suspended for good.
        EXPECT_EQ(context.PendingCoroutines(), 0u);
        // Destroying only the component or the holder leaves Parent behind. It is removed here,
        // and the extra frame carries out the deferred destroy, so that the next case starts
        // without it.
        if (GameObject* left = GameObject::Find("Parent")) Destroy(*left);
        loop.RunFrame();
    }
}

TEST_F(Lifetimes, AStaticServiceCoroutineLivesOnAcrossASceneLoad) {
    GameObject::Create("Screen");
    core::Task<> service = Service::Run(&trace);
    SceneManager::LoadScene("Next");
    loop.RunFor(core::Milliseconds(100));
    // The load takes effect at the end of the first frame, before the 50 ms wait is over, so the
    // service resumes in "Next".
    EXPECT_EQ(Take(), (Lines{"service: after delay in scene Next", "service: after end of frame"}));
    EXPECT_TRUE(service.IsCompletedSuccessfully());
}

// Has no lifetime of its own. Being polymorphic lets Handle<IView> find the implementing
// component's lifetime by dynamic_cast.
struct IView {
    virtual ~IView() = default;
};
class View : public Component, public IView {};

TEST_F(Lifetimes, HandlesAndInstanceSlotsReadEmptyOnceTheirObjectIsRemoved) {
    GameObject& object = GameObject::Create("View");
    View& view = object.AddComponent<View>();
    Handle<GameObject> toObject = &object;
    Handle<View> toView = view;
    // Takes the handle's dynamic_cast branch, unlike the handles above, yet must empty at the same
    // moment as they do.
    Handle<IView> toInterface = static_cast<IView*>(&view);
    Handle<Transform> toTransform = &object.GetTransform();
    InstanceSlot<View> slot;
    slot.Set(&view);
    InstanceSlot<View> other;
    other.Set(&view);
    other.ClearIf(nullptr);
    EXPECT_TRUE(other.IsSet()) << "ClearIf leaves another instance alone";

    Destroy(object);
    EXPECT_TRUE(toView && toInterface && toTransform && slot.IsSet()) << "marked, not yet removed";
    EXPECT_TRUE(toView->IsDestroyed());
    loop.RunFrame();
    EXPECT_FALSE(toObject);
    EXPECT_FALSE(toView);
    EXPECT_FALSE(toInterface);
    EXPECT_FALSE(toTransform);
    EXPECT_EQ(slot.Get(), nullptr);
    EXPECT_FALSE(slot.IsSet());
    // A try block instead of EXPECT_THROW, because the message is checked too: it has to carry the
    // demangled name of the handle's type.
    try {
        (void)toView->Enabled();
        ADD_FAILURE() << "an empty handle must not be dereferenced";
    } catch (const MissingReferenceException& e) {
        EXPECT_EQ(e.FullText(),
                  "MissingReferenceException: The object of type 'platform::scene::testing::(anonymous "
                  "namespace)::View' has been destroyed but you are still trying to access it.");
    }
    // The virtual destructor lets the handle's dynamic_cast compile. The cast then yields null,
    // and the constructor throws.
    struct NoLifetime {
        virtual ~NoLifetime() = default;
    } plain;
    EXPECT_THROW(Handle<NoLifetime>{&plain}, std::invalid_argument);
}

// ---- timed calls ----

class Ticker : public Component {
public:
    explicit Ticker(std::vector<core::Duration>* ticks) : ticks(ticks) {}
    // Records the loop's own time, so the checks can demand exact instants.
    void Tick() { ticks->push_back(core::RunContext::Current().Loop().Now()); }

private:
    std::vector<core::Duration>* ticks;
};

TEST_F(Lifetimes, RepeatingCallsRunOnScheduleOnlyWhileActiveAndEnabledAndEndWithTheComponent) {
    using core::Milliseconds;
    std::vector<core::Duration> ticks;
    GameObject& object = GameObject::Create("Train");
    Ticker& ticker = object.AddComponent<Ticker>(&ticks);
    ticker.InvokeRepeating(&Ticker::Tick, 0, 0.1f);
    EXPECT_TRUE(ticker.IsInvoking(&Ticker::Tick));
    loop.RunFor(Milliseconds(250));
    EXPECT_EQ(ticks, (std::vector<core::Duration>{Milliseconds(0) + loop.FrameLength(), Milliseconds(100),
                                                  Milliseconds(200)}))
        << "the first call falls in the first frame's timer phase, then exactly on the interval";

    // About 250 ms have passed. The next two stretches cover the calls due at 300 and 400 ms, and
    // the last covers 500 ms. Skipped calls are not made up later, and the schedule does not
    // shift.
    ticks.clear();
    object.SetActive(false);
    loop.RunFor(Milliseconds(100));  // the call due at 300 ms is skipped
    object.SetActive(true);
    ticker.SetEnabled(false);
    loop.RunFor(Milliseconds(100));  // and the one at 400 ms
    ticker.SetEnabled(true);
    loop.RunFor(Milliseconds(100));
    EXPECT_EQ(ticks, (std::vector<core::Duration>{Milliseconds(500)}));

    ticker.CancelInvoke(&Ticker::Tick);
    EXPECT_FALSE(ticker.IsInvoking());
    // The -1 cannot be a loop time, so it would stand out in the ticks if this call ever ran.
    const InvokeId once = ticker.Invoke([&] { ticks.push_back(Milliseconds(-1)); }, 0.05f);
    ticker.InvokeRepeating([&] { ticks.push_back(loop.Now()); }, 0.02f, 0.02f);
    EXPECT_TRUE(ticker.IsInvoking(once));
    // Both calls would fall due within the 200 ms that follow, at 50 ms and from 20 ms on, so
    // unchanged ticks prove they were dropped.
    Destroy(object);
    loop.RunFor(Milliseconds(200));
    EXPECT_EQ(ticks, (std::vector<core::Duration>{Milliseconds(500)})) << "nothing runs once destroyed";
    EXPECT_EQ(loop.TimerCount(), 0u) << "removal cancels the component's timers";
    // A repeat interval of zero is refused.
    EXPECT_THROW(GameObject::Create("X").AddComponent<Ticker>(&ticks).InvokeRepeating([] {}, 0, 0),
                 std::invalid_argument);
}

}  // namespace
}  // namespace platform::scene::testing
