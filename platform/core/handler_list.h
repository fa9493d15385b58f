#pragma once
// The handler list behind Event and the cloud's ReportingEvent, with C# delegate rules on one thread:
// - a handler is an (object, member function) pair or a free function, and one whose object's lifetime
//   has ended reads as not alive;
// - adding appends (a handler added twice is there twice); Remove takes out its last occurrence;
// - the list is copy-on-write, so a raise that holds a Snapshot() calls the handlers as they stood when
//   it began, whatever is added or removed meanwhile;
// - Subscribe adds and returns a Subscription that takes out exactly that entry when it ends (nothing
//   once the list is gone).
// Raising is the owner's, and is not here: each event decides when and how to call the snapshot.

#include <array>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/core/lifetime.h"
#include "platform/core/subscription.h"

namespace platform::core {

template <class... Args>
class HandlerList {
public:
    struct Handler {
        const void* object = nullptr;
        std::array<unsigned char, 2 * sizeof(void*)> key{};
        std::function<void(Args...)> call;
        LifetimeRef life;
        /// Cleared when this entry is taken out (a report already on its way checks it).
        std::shared_ptr<bool> subscribed = std::make_shared<bool>(true);
        bool SameAs(const Handler& o) const { return object == o.object && key == o.key; }
    };
    using List = std::vector<Handler>;

    HandlerList() = default;
    HandlerList(const HandlerList&) = delete;
    HandlerList& operator=(const HandlerList&) = delete;

    template <class T>
    static Handler Make(T* object, void (T::*method)(Args...)) {
        return MakeMember(object, method);
    }
    template <class T>
    static Handler Make(const T* object, void (T::*method)(Args...) const) {
        return MakeMember(object, method);
    }
    static Handler Make(void (*function)(Args...)) {
        Handler h;
        CopyKey(h, function);
        h.call = function;
        return h;
    }

    void Append(const Handler& h) {
        auto next = handlers ? std::make_shared<List>(*handlers) : std::make_shared<List>();
        next->push_back(h);
        handlers = std::move(next);
    }
    /// Takes out the last occurrence of the same handler; nothing when it is not there.
    void RemoveLast(const Handler& h) {
        if (!handlers) return;
        for (auto i = handlers->size(); i-- > 0;)
            if ((*handlers)[i].SameAs(h)) return EraseAt(i);
    }
    /// Appends `h` and returns a handle that takes out this entry (not another occurrence).
    Subscription Subscribe(const Handler& h) {
        Append(h);
        return Subscription([this, guard = alive.Ref(), entry = std::weak_ptr<bool>(h.subscribed)] {
            if (!guard.Alive()) return;
            if (const auto flag = entry.lock()) RemoveEntry(flag);
        });
    }
    void Clear() {
        if (handlers)
            for (const Handler& h : *handlers) *h.subscribed = false;
        handlers.reset();
    }

    /// The handlers as they stand now; stays unchanged while the list changes.
    std::shared_ptr<const List> Snapshot() const { return handlers; }
    std::size_t Count() const { return handlers ? handlers->size() : 0; }

private:
    template <class Ptr>
    static void CopyKey(Handler& h, const Ptr& p) {
        static_assert(sizeof(Ptr) <= sizeof(h.key), "member function pointer too large");
        std::memcpy(h.key.data(), &p, sizeof(Ptr));
    }
    template <class T, class M>
    static Handler MakeMember(T* object, M method) {
        Handler h;
        h.object = object;
        CopyKey(h, method);
        h.call = [object, method](Args... args) { (object->*method)(args...); };
        if constexpr (std::is_base_of_v<HasLifetime, std::remove_cv_t<T>>)
            h.life = static_cast<const HasLifetime*>(object)->GetLifetime();
        return h;
    }
    void RemoveEntry(const std::shared_ptr<bool>& flag) {
        if (!handlers) return;
        for (std::size_t i = 0; i < handlers->size(); ++i)
            if ((*handlers)[i].subscribed == flag) return EraseAt(i);
    }
    void EraseAt(std::size_t i) {
        *(*handlers)[i].subscribed = false;
        auto next = std::make_shared<List>(*handlers);
        next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
        handlers = next->empty() ? nullptr : std::move(next);
    }

    std::shared_ptr<const List> handlers;
    Lifetime alive;  // ends with the list, so a subscription that outlives it ends nothing
};

}  // namespace platform::core
