#pragma once
// An event whose every new subscriber gets one report of the current state, posted to the main loop
// after it subscribes (when there is a current state to report), and then one call per raise. A raise
// is posted too and calls the handlers as they stand when it runs, in order of adding; otherwise the
// C# delegate rules of core::Event hold (a handler added twice is called twice, Remove takes out the
// last occurrence, a handler whose object's lifetime has ended is skipped, a throw stops the raise and
// goes to the exception report). A handler taken out before its first report gets none.
// Subscribing is public (ReportingEvent: Add/Remove, or Subscribe for a handle that removes its entry
// when destroyed); raising belongs to the owner (ReportingEventSource, held privately).

#include <cstddef>
#include <functional>
#include <optional>
#include <tuple>
#include <type_traits>

#include "platform/core/handler_list.h"
#include "platform/core/lifetime.h"
#include "platform/core/main_loop.h"
#include "platform/core/subscription.h"

namespace platform::cloud {

template <class... Args>
class ReportingEvent {
public:
    using Arguments = std::tuple<std::decay_t<Args>...>;

    /// `current` gives the arguments of the report a new subscriber gets, or none for no report.
    ReportingEvent(core::MainLoop& loop, core::LifetimeRef owner,
                   std::function<std::optional<Arguments>()> current)
        : loop(loop), owner(std::move(owner)), current(std::move(current)) {}
    ReportingEvent(const ReportingEvent&) = delete;
    ReportingEvent& operator=(const ReportingEvent&) = delete;

    template <class T>
    void Add(T* object, void (T::*method)(Args...)) {
        AddHandler(Handlers::Make(object, method));
    }
    void Add(void (*function)(Args...)) { AddHandler(Handlers::Make(function)); }
    template <class T>
    void Remove(T* object, void (T::*method)(Args...)) {
        handlers.RemoveLast(Handlers::Make(object, method));
    }
    void Remove(void (*function)(Args...)) { handlers.RemoveLast(Handlers::Make(function)); }

    /// Adds the handler; the returned handle removes this entry when it is destroyed.
    template <class T>
    core::Subscription Subscribe(T* object, void (T::*method)(Args...)) {
        return Subscribed(Handlers::Make(object, method));
    }
    core::Subscription Subscribe(void (*function)(Args...)) { return Subscribed(Handlers::Make(function)); }

    std::size_t HandlerCount() const { return handlers.Count(); }

protected:
    void PostRaiseImpl(Args... args) {
        loop.Post(
            [this, tuple = Arguments(args...)] {
                const auto snapshot = handlers.Snapshot();
                if (!snapshot) return;
                for (const auto& h : *snapshot)
                    if (h.life.Alive()) std::apply(h.call, tuple);
            },
            owner);
    }

private:
    using Handlers = core::HandlerList<Args...>;
    using Handler = typename Handlers::Handler;

    void AddHandler(const Handler& h) {
        handlers.Append(h);
        Report(h);
    }
    core::Subscription Subscribed(const Handler& h) {
        core::Subscription subscription = handlers.Subscribe(h);
        Report(h);
        return subscription;
    }
    void Report(const Handler& h) {
        if (auto args = current ? current() : std::nullopt) {
            loop.Post(
                [h, tuple = std::move(*args)] {
                    if (*h.subscribed && h.life.Alive()) std::apply(h.call, tuple);
                },
                owner);
        }
    }

    core::MainLoop& loop;
    core::LifetimeRef owner;
    std::function<std::optional<Arguments>()> current;
    Handlers handlers;
};

/// The owner's side of a reporting event: it alone raises.
template <class... Args>
class ReportingEventSource : public ReportingEvent<Args...> {
public:
    using ReportingEvent<Args...>::ReportingEvent;
    /// Posts a call of every handler with these arguments.
    void PostRaise(Args... args) { this->PostRaiseImpl(args...); }
};

}  // namespace platform::cloud
