#pragma once
// The run context: the one owner of all run-long state. It owns the main loop, the clocks, the engine log
// and exception report, the random source and one slot per service type (every platform stand-in and
// every static service of the game keeps its state in a slot). No other mutable static exists.
//
// One context is current at a time. Destroying it destroys its pending coroutine frames without resuming
// them, then its services in reverse order of creation.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/engine_log.h"
#include "platform/core/main_loop.h"
#include "platform/core/random.h"

namespace platform::core {

namespace detail {
/// One address per type, also for types of unnamed namespaces (which type_info may confuse across
/// translation units).
template <class T>
struct TypeKey {
    static constexpr char id = 0;
};
class PromiseBase;
void RegisterFrame(PromiseBase* promise);
void UnregisterFrame(PromiseBase* promise);
}  // namespace detail

struct RunOptions {
    MainLoopSettings Loop;
    std::uint64_t Seed = 1;
};

class RunContext {
public:
    explicit RunContext(RunOptions options = {});
    ~RunContext();
    RunContext(const RunContext&) = delete;
    RunContext& operator=(const RunContext&) = delete;

    /// The current context; throws when there is none.
    static RunContext& Current();
    static RunContext* TryCurrent() { return current; }

    MainLoop& Loop() { return loop; }
    EngineLog& Log() { return log; }
    ExceptionReport& Exceptions() { return exceptions; }
    Random& Rand() { return random; }
    const RunOptions& Options() const { return options; }
    std::uint64_t Id() const { return id; }
    bool IsShuttingDown() const { return shuttingDown; }

    /// The service of type T, created on first use (from `RunContext&` when T takes it, else by default).
    template <class T>
    T& Get() {
        if (T* found = Find<T>()) return *found;
        if constexpr (std::is_constructible_v<T, RunContext&>)
            return Emplace<T>(*this);
        else
            return Emplace<T>();
    }
    template <class T>
    T* Find() const {
        auto it = index.find(&detail::TypeKey<T>::id);
        return it == index.end() ? nullptr : static_cast<T*>(it->second);
    }
    /// Creates (or replaces) the service of type T.
    template <class T, class... A>
    T& Emplace(A&&... args) {
        auto holder = std::make_unique<Holder<T>>(std::forward<A>(args)...);
        T* raw = &holder->value;
        const void* key = &detail::TypeKey<T>::id;
        if (index.count(key)) Remove<T>();
        services.push_back(std::move(holder));
        index[key] = raw;
        return *raw;
    }
    template <class T>
    void Remove() {
        auto it = index.find(&detail::TypeKey<T>::id);
        if (it == index.end()) return;
        for (auto s = services.begin(); s != services.end(); ++s)
            if ((*s)->Address() == it->second) {
                auto doomed = std::move(*s);
                services.erase(s);
                index.erase(it);
                doomed.reset();
                return;
            }
    }

    /// Number of coroutine frames still pending.
    std::size_t PendingCoroutines() const { return frameCount; }

private:
    friend void detail::RegisterFrame(detail::PromiseBase*);
    friend void detail::UnregisterFrame(detail::PromiseBase*);

    struct HolderBase {
        virtual ~HolderBase() = default;
        virtual void* Address() = 0;
    };
    template <class T>
    struct Holder final : HolderBase {
        template <class... A>
        explicit Holder(A&&... args) : value(std::forward<A>(args)...) {}
        void* Address() override { return &value; }
        T value;
    };

    void DestroyFrames();

    static RunContext* current;
    static std::uint64_t lastId;

    RunOptions options;
    std::uint64_t id;
    bool shuttingDown = false;
    EngineLog log;
    ExceptionReport exceptions;
    Random random;
    MainLoop loop;
    std::vector<std::unique_ptr<HolderBase>> services;
    std::unordered_map<const void*, void*> index;
    detail::PromiseBase* frames = nullptr;
    std::size_t frameCount = 0;
};

}  // namespace platform::core
