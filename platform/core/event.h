#pragma once
// Event<Args...> with C# delegate rules on one thread (see handler_list.h):
// - a raise calls the handlers as they stood when it began, in order of adding;
// - a handler that throws stops the rest and the exception reaches the raiser;
// - a handler added twice is called twice; Remove takes out its last occurrence;
// - a handler is an (object, member function) pair or a free function; one whose object's lifetime has
//   ended is skipped.
// Subscribing is public (Event): Add/Remove, or Subscribe for a handle that removes its entry when it
// is destroyed. Raising belongs to the owner (EventSource, held privately).

#include <cstddef>

#include "platform/core/handler_list.h"
#include "platform/core/subscription.h"

namespace platform::core {

template <class... Args>
class Event {
public:
    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    template <class T>
    void Add(T* object, void (T::*method)(Args...)) {
        handlers.Append(Handlers::Make(object, method));
    }
    template <class T>
    void Add(const T* object, void (T::*method)(Args...) const) {
        handlers.Append(Handlers::Make(object, method));
    }
    void Add(void (*function)(Args...)) { handlers.Append(Handlers::Make(function)); }

    template <class T>
    void Remove(T* object, void (T::*method)(Args...)) {
        handlers.RemoveLast(Handlers::Make(object, method));
    }
    template <class T>
    void Remove(const T* object, void (T::*method)(Args...) const) {
        handlers.RemoveLast(Handlers::Make(object, method));
    }
    void Remove(void (*function)(Args...)) { handlers.RemoveLast(Handlers::Make(function)); }

    /// Adds the handler; the returned handle removes this entry when it is destroyed.
    template <class T>
    Subscription Subscribe(T* object, void (T::*method)(Args...)) {
        return handlers.Subscribe(Handlers::Make(object, method));
    }
    template <class T>
    Subscription Subscribe(const T* object, void (T::*method)(Args...) const) {
        return handlers.Subscribe(Handlers::Make(object, method));
    }
    Subscription Subscribe(void (*function)(Args...)) { return handlers.Subscribe(Handlers::Make(function)); }

    std::size_t HandlerCount() const { return handlers.Count(); }
    bool Empty() const { return HandlerCount() == 0; }

protected:
    void RaiseImpl(Args... args) const {
        const auto snapshot = handlers.Snapshot();
        if (!snapshot) return;
        for (const auto& h : *snapshot) {
            if (!h.life.Alive()) continue;
            h.call(args...);
        }
    }
    void ClearImpl() { handlers.Clear(); }

private:
    using Handlers = HandlerList<Args...>;
    Handlers handlers;
};

/// The owner's side of an event: it may raise and clear.
template <class... Args>
class EventSource : public Event<Args...> {
public:
    void Raise(Args... args) const { this->RaiseImpl(args...); }
    void Clear() { this->ClearImpl(); }
};

}  // namespace platform::core
