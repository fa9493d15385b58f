#pragma once
// An event whose every new subscriber gets one report of the current state, posted to the main loop
// after it subscribes (when there is a current state to report), and then one call per raise. A raise
// is posted too and calls the handlers as they stand when it runs, in order of adding; otherwise the
// C# delegate rules of core::Event hold (a handler added twice is called twice, Remove takes out the
// last occurrence, a handler whose object's lifetime has ended is skipped, a throw stops the raise and
// goes to the exception report).

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
#include <vector>

#include "platform/core/lifetime.h"
#include "platform/core/main_loop.h"

namespace platform::cloud {

template <class... Args>
class ReportingEvent {
public:
    /// `current` gives the arguments of the report a new subscriber gets, or none for no report.
    ReportingEvent(core::MainLoop& loop, core::LifetimeRef owner,
                   std::function<std::optional<std::tuple<std::decay_t<Args>...>>()> current)
        : loop(loop), owner(std::move(owner)), current(std::move(current)) {}

    template <class T>
    void Add(T* object, void (T::*method)(Args...)) {
        Append(Make(object, method));
    }
    void Add(void (*function)(Args...)) { Append(MakeFree(function)); }
    template <class T>
    void Remove(T* object, void (T::*method)(Args...)) {
        RemoveLast(Make(object, method));
    }
    void Remove(void (*function)(Args...)) { RemoveLast(MakeFree(function)); }
    std::size_t HandlerCount() const { return handlers ? handlers->size() : 0; }

    /// Posts a call of every handler with these arguments (the owner's side).
    void PostRaise(Args... args) {
        loop.Post(
            [this, tuple = std::tuple<std::decay_t<Args>...>(args...)] {
                const auto snapshot = handlers;
                if (!snapshot) return;
                for (const auto& h : *snapshot)
                    if (h.life.Alive()) std::apply(h.call, tuple);
            },
            owner);
    }

private:
    struct Handler {
        const void* object = nullptr;
        std::array<unsigned char, 2 * sizeof(void*)> key{};
        std::function<void(Args...)> call;
        core::LifetimeRef life;
        std::shared_ptr<bool> subscribed = std::make_shared<bool>(true);
        bool SameAs(const Handler& o) const { return object == o.object && key == o.key; }
    };

    template <class Ptr>
    static void CopyKey(Handler& h, const Ptr& p) {
        static_assert(sizeof(Ptr) <= sizeof(h.key), "member function pointer too large");
        std::memcpy(h.key.data(), &p, sizeof(Ptr));
    }
    template <class T>
    static Handler Make(T* object, void (T::*method)(Args...)) {
        Handler h;
        h.object = object;
        CopyKey(h, method);
        h.call = [object, method](Args... args) { (object->*method)(args...); };
        if constexpr (std::is_base_of_v<core::HasLifetime, T>)
            h.life = static_cast<const core::HasLifetime*>(object)->GetLifetime();
        return h;
    }
    static Handler MakeFree(void (*function)(Args...)) {
        Handler h;
        CopyKey(h, function);
        h.call = function;
        return h;
    }
    void Append(Handler h) {
        auto next = handlers ? std::make_shared<std::vector<Handler>>(*handlers)
                             : std::make_shared<std::vector<Handler>>();
        next->push_back(h);
        handlers = std::move(next);
        if (auto args = current ? current() : std::nullopt) {
            loop.Post(
                [h, tuple = std::move(*args)] {
                    if (*h.subscribed && h.life.Alive()) std::apply(h.call, tuple);
                },
                owner);
        }
    }
    void RemoveLast(const Handler& h) {
        if (!handlers) return;
        for (auto i = handlers->size(); i-- > 0;) {
            if (!(*handlers)[i].SameAs(h)) continue;
            *(*handlers)[i].subscribed = false;
            auto next = std::make_shared<std::vector<Handler>>(*handlers);
            next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
            handlers = next->empty() ? nullptr : std::move(next);
            return;
        }
    }

    core::MainLoop& loop;
    core::LifetimeRef owner;
    std::function<std::optional<std::tuple<std::decay_t<Args>...>>()> current;
    std::shared_ptr<const std::vector<Handler>> handlers;
};

}  // namespace platform::cloud
