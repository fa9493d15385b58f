#pragma once
// SingleInstance<T>: the static instance ("inst", "Instance") of a one-per-scene component T, kept in
// the run context and read through a checked handle, so `Instance()` is null once the object has been
// removed. T derives from it beside Component and calls `RegisterInstance(*this)` from its Awake.
//
// A second live instance set up while one is registered follows the policy given as the second template
// argument (see OnDuplicate). Static operations that need the instance call `RequireInstance(operation)`:
// with none it writes T's own line `T::MissingInstanceLine` (a format with one `{}`, the operation) to
// the engine's error log and returns null.

#include <fmt/format.h>

#include <string_view>

#include "platform/core/error.h"
#include "platform/core/run_context.h"
#include "platform/scene/handle.h"

namespace platform::scene {

/// What a second live instance does when it is set up.
enum class OnDuplicate {
    /// Writes "Multiple instances detected" to the engine's error log and takes over.
    LogAndReplace,
    /// Throws an application error "Multiple instances detected"; the first instance keeps serving.
    Throw,
    /// Says nothing; the first instance keeps serving.
    KeepFirst,
};

template <class T, OnDuplicate Policy = OnDuplicate::LogAndReplace>
class SingleInstance {
public:
    /// The registered instance, or null when none was registered or it has been removed.
    static T* Instance() { return Slot().Get(); }

    static constexpr const char* DuplicateMessage = "Multiple instances detected";

protected:
    /// Registers `self` by the policy. Call from Awake.
    static void RegisterInstance(T& self) {
        InstanceSlot<T>& slot = Slot();
        if (slot.IsSet() && slot.Get() != &self) {
            switch (Policy) {
                case OnDuplicate::LogAndReplace:
                    core::RunContext::Current().Log().Error(DuplicateMessage);
                    break;
                case OnDuplicate::Throw:
                    throw core::ApplicationError(DuplicateMessage);
                case OnDuplicate::KeepFirst:
                    return;
            }
        }
        slot.Set(&self);
    }

    /// The instance, or null after writing `T::MissingInstanceLine` for `operation` to the error log.
    static T* RequireInstance(std::string_view operation) {
        T* inst = Instance();
        if (!inst)
            core::RunContext::Current().Log().Error(
                fmt::format(fmt::runtime(T::MissingInstanceLine), operation));
        return inst;
    }

private:
    static InstanceSlot<T>& Slot() { return core::RunContext::Current().Get<InstanceSlot<T>>(); }
};

}  // namespace platform::scene
