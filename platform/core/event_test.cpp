/*
 * Pins down the calling rules of events: what a raise does when handlers are added, removed,
 * doubled, throwing or ended, and how subscriptions take their entries out. Listeners write to a
 * shared list of calls, and the tests compare that list with the expected order.
 */
#include "platform/core/event.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace platform::core {
namespace {

// A listener whose handlers log to the shared list as name and value, such as "a:1". Two of them
// also change the event while it is being raised, using source, toRemove and toAdd, which a test
// must set first. Ending life makes the event skip the listener although its entry is still there.
struct Listener : HasLifetime {
    std::string name;
    std::vector<std::string>* calls;
    EventSource<int>* source = nullptr;
    Listener* toRemove = nullptr;
    Listener* toAdd = nullptr;
    Lifetime life;
    Listener(std::string n, std::vector<std::string>* c) : name(std::move(n)), calls(c) {}
    LifetimeRef GetLifetime() const override { return life.Ref(); }

    void On(int v) { calls->push_back(name + ":" + std::to_string(v)); }
    void RemovesOther(int v) {
        On(v);
        source->Remove(toRemove, &Listener::On);
    }
    void AddsOther(int v) {
        On(v);
        source->Add(toAdd, &Listener::On);
    }
    void Throws(int) { throw std::runtime_error("handler failed"); }
};

class EventRules : public ::testing::Test {
protected:
    std::vector<std::string> calls;
    EventSource<int> source;
    Listener a{"a", &calls}, b{"b", &calls}, c{"c", &calls};
};

TEST_F(EventRules, RemovedDuringRaiseStillCalledThenGone) {
    a.source = &source;
    a.toRemove = &b;
    source.Add(&a, &Listener::RemovesOther);
    source.Add(&b, &Listener::On);
    source.Raise(1);
    source.Raise(2);
    // b:1 is there because the first raise walks the handlers as they stood when it began; the
    // removal shows from the second raise on.
    EXPECT_EQ(calls, (std::vector<std::string>{"a:1", "b:1", "a:2"}));
}

TEST_F(EventRules, AddedDuringRaiseNotCalledUntilNextRaise) {
    a.source = &source;
    a.toAdd = &b;
    source.Add(&a, &Listener::AddsOther);
    source.Raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:1"}));
    // Taken out so that the second raise does not add b once more and log a:2.
    source.Remove(&a, &Listener::AddsOther);
    source.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:1", "b:2"}));
}

TEST_F(EventRules, ThrowingHandlerStopsTheRestAndReachesTheRaiser) {
    source.Add(&a, &Listener::On);
    source.Add(&b, &Listener::Throws);
    source.Add(&c, &Listener::On);
    EXPECT_THROW(source.Raise(1), std::runtime_error);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:1"}));
}

TEST_F(EventRules, DuplicatesAreCalledTwiceAndRemoveTakesTheLastOccurrence) {
    source.Add(&a, &Listener::On);
    source.Add(&b, &Listener::On);
    source.Add(&a, &Listener::On);
    source.Raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:1", "b:1", "a:1"}));
    calls.clear();
    // The list a, b, a becomes a, b. Had the first occurrence gone, the next raise would log b
    // before a.
    source.Remove(&a, &Listener::On);
    source.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:2", "b:2"}));
    source.Remove(&c, &Listener::On);  // absent: nothing happens
    EXPECT_EQ(source.HandlerCount(), 2u);
}

TEST_F(EventRules, HandlerOfEndedObjectIsSkipped) {
    source.Add(&a, &Listener::On);
    source.Add(&b, &Listener::On);
    a.life.End();
    source.Raise(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"b:3"}));
}

TEST_F(EventRules, SubscriptionRemovesItsOwnEntryWhenItEnds) {
    {
        Subscription first = source.Subscribe(&a, &Listener::On);
        source.Add(&b, &Listener::On);
        Subscription second = source.Subscribe(&a, &Listener::On);
        source.Raise(1);
        EXPECT_EQ(calls, (std::vector<std::string>{"a:1", "b:1", "a:1"}));
        calls.clear();
        // The list a, b, a becomes b, a here, whereas Remove with the same handler would have left
        // a, b.
        first.Reset();  // its own entry, not the last occurrence of the same handler
        EXPECT_FALSE(first.IsActive());
        source.Raise(2);
        EXPECT_EQ(calls, (std::vector<std::string>{"b:2", "a:2"}));
        calls.clear();
        // The moved-from handle must no longer own the entry, or a would be removed twice or too
        // early. The new handle ends with this scope, which leaves only b for the raise after it.
        Subscription moved = std::move(second);  // a move hands the entry on without ending it
        source.Raise(3);
        EXPECT_EQ(calls, (std::vector<std::string>{"b:3", "a:3"}));
    }
    calls.clear();
    source.Raise(4);
    EXPECT_EQ(calls, (std::vector<std::string>{"b:4"}));
}

TEST(EventSubscription, OutlivingItsEventEndsNothing) {
    std::vector<std::string> calls;
    Listener a{"a", &calls};
    // Declared outside the inner scope so that the handle is still active when the event is
    // destroyed.
    Subscription late;
    {
        EventSource<int> shortLived;
        late = shortLived.Subscribe(&a, &Listener::On);
        shortLived.Raise(1);
    }
    late.Reset();  // the event is gone: nothing to touch
    EXPECT_EQ(calls, (std::vector<std::string>{"a:1"}));
}

}  // namespace
}  // namespace platform::core
