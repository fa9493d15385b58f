#pragma once
// UiEvent<Args...>: the listener list of a user-interface event (a button's click, a list's change).
// Listeners are functions, optionally owned (skipped once their owner's lifetime ends), or (object,
// member function) pairs, owned by their object when it has a lifetime. Invoke calls the listeners as
// they stood when it began, in order of adding; a listener that throws stops the rest and the exception
// reaches the invoker (the pointer router reports it and carries on).

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/lifetime.h"

namespace platform::ui {

template <class... Args>
class UiEvent {
public:
    using ListenerId = std::uint64_t;

    ListenerId AddListener(std::function<void(Args...)> fn, core::LifetimeRef owner = {}) {
        return Append(std::move(fn), std::move(owner), nullptr, {});
    }
    template <class T>
    ListenerId AddListener(T* object, void (T::*method)(Args...)) {
        core::LifetimeRef owner;
        if constexpr (std::is_base_of_v<core::HasLifetime, T>)
            owner = static_cast<const core::HasLifetime*>(object)->GetLifetime();
        return Append([object, method](Args... args) { (object->*method)(args...); }, std::move(owner),
                      object, KeyOf(method));
    }
    void RemoveListener(ListenerId id) {
        Edit([id](std::vector<Listener>& list) {
            std::erase_if(list, [id](const Listener& l) { return l.id == id; });
        });
    }
    /// Removes the last listener added for this (object, member function) pair.
    template <class T>
    void RemoveListener(T* object, void (T::*method)(Args...)) {
        const std::vector<unsigned char> key = KeyOf(method);
        Edit([&](std::vector<Listener>& list) {
            for (auto i = list.size(); i-- > 0;)
                if (list[i].object == object && list[i].key == key) {
                    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                    return;
                }
        });
    }
    void RemoveAllListeners() { listeners.reset(); }
    std::size_t ListenerCount() const { return listeners ? listeners->size() : 0; }

    void Invoke(Args... args) const {
        const std::shared_ptr<const std::vector<Listener>> snapshot = listeners;
        if (!snapshot) return;
        for (const Listener& l : *snapshot)
            if (l.owner.Alive()) l.fn(args...);
    }

private:
    struct Listener {
        ListenerId id = 0;
        std::function<void(Args...)> fn;
        core::LifetimeRef owner;
        const void* object = nullptr;
        std::vector<unsigned char> key;
    };

    template <class M>
    static std::vector<unsigned char> KeyOf(M method) {
        std::vector<unsigned char> bytes(sizeof(M));
        std::memcpy(bytes.data(), &method, sizeof(M));
        return bytes;
    }
    ListenerId Append(std::function<void(Args...)> fn, core::LifetimeRef owner, const void* object,
                      std::vector<unsigned char> key) {
        const ListenerId id = ++lastId;
        Edit([&](std::vector<Listener>& list) {
            list.push_back(Listener{id, std::move(fn), std::move(owner), object, std::move(key)});
        });
        return id;
    }
    template <class F>
    void Edit(F&& change) {
        auto next = listeners ? std::make_shared<std::vector<Listener>>(*listeners)
                              : std::make_shared<std::vector<Listener>>();
        change(*next);
        if (next->empty())
            listeners.reset();
        else
            listeners = std::move(next);
    }

    std::shared_ptr<const std::vector<Listener>> listeners;
    ListenerId lastId = 0;
};

}  // namespace platform::ui
