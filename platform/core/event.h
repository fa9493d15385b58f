#pragma once
// Event<Args...> with C# delegate rules on one thread:
// - a raise calls the handlers as they stood when it began, in order of adding (copy-on-write list);
// - a handler that throws stops the rest and the exception reaches the raiser;
// - a handler added twice is called twice; Remove takes out its last occurrence;
// - a handler is an (object, member function) pair or a free function; one whose object's lifetime has
//   ended is skipped.
// Subscribing is public (Event); raising belongs to the owner (EventSource, held privately).

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/core/lifetime.h"

namespace platform::core {

template <class... Args>
class Event {
public:
    template <class T>
    void Add(T* object, void (T::*method)(Args...)) {
        Append(MakeHandler(object, method));
    }
    template <class T>
    void Add(const T* object, void (T::*method)(Args...) const) {
        Append(MakeHandler(object, method));
    }
    void Add(void (*function)(Args...)) { Append(MakeFree(function)); }

    template <class T>
    void Remove(T* object, void (T::*method)(Args...)) {
        RemoveLast(MakeHandler(object, method));
    }
    template <class T>
    void Remove(const T* object, void (T::*method)(Args...) const) {
        RemoveLast(MakeHandler(object, method));
    }
    void Remove(void (*function)(Args...)) { RemoveLast(MakeFree(function)); }

    std::size_t HandlerCount() const { return handlers ? handlers->size() : 0; }
    bool Empty() const { return HandlerCount() == 0; }

protected:
    struct Handler {
        const void* object = nullptr;
        std::array<unsigned char, 2 * sizeof(void*)> key{};
        std::function<void(Args...)> call;
        LifetimeRef life;
        bool SameAs(const Handler& o) const { return object == o.object && key == o.key; }
    };
    using List = std::vector<Handler>;

    void RaiseImpl(Args... args) const {
        const std::shared_ptr<const List> snapshot = handlers;
        if (!snapshot) return;
        for (const Handler& h : *snapshot) {
            if (!h.life.Alive()) continue;
            h.call(args...);
        }
    }
    void ClearImpl() { handlers.reset(); }

private:
    template <class Ptr>
    static void CopyKey(Handler& h, const Ptr& p) {
        static_assert(sizeof(Ptr) <= sizeof(h.key), "member function pointer too large");
        std::memcpy(h.key.data(), &p, sizeof(Ptr));
    }
    template <class T, class M>
    static Handler MakeHandler(T* object, M method) {
        Handler h;
        h.object = object;
        CopyKey(h, method);
        h.call = [object, method](Args... args) { (object->*method)(args...); };
        if constexpr (std::is_base_of_v<HasLifetime, std::remove_cv_t<T>>)
            h.life = static_cast<const HasLifetime*>(object)->GetLifetime();
        return h;
    }
    static Handler MakeFree(void (*function)(Args...)) {
        Handler h;
        CopyKey(h, function);
        h.call = function;
        return h;
    }
    void Append(Handler h) {
        auto next = handlers ? std::make_shared<List>(*handlers) : std::make_shared<List>();
        next->push_back(std::move(h));
        handlers = std::move(next);
    }
    void RemoveLast(const Handler& h) {
        if (!handlers) return;
        for (auto i = handlers->size(); i-- > 0;) {
            if ((*handlers)[i].SameAs(h)) {
                auto next = std::make_shared<List>(*handlers);
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                handlers = next->empty() ? nullptr : std::move(next);
                return;
            }
        }
    }

    std::shared_ptr<const List> handlers;
};

/// The owner's side of an event: it may raise and clear.
template <class... Args>
class EventSource : public Event<Args...> {
public:
    void Raise(Args... args) const { this->RaiseImpl(args...); }
    void Clear() { this->ClearImpl(); }
};

}  // namespace platform::core
