#pragma once
// Checked references to scene objects. A Handle<T> refers to a component, a transform, a game object, or
// anything else with a Lifetime (an interface a component implements included) and reads empty once
// that object has been removed at the end of a frame. Statics, stored callbacks and fields that outlive
// a frame hold Handles, never raw pointers.
//
// InstanceSlot<T> is the static instance ("inst", "Instance") of a single scene service: it reads as
// absent once its object is removed. One-instance components keep theirs through SingleInstance
// (single_instance.h), which holds the slot in the run context.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "platform/core/error.h"
#include "platform/core/lifetime.h"

namespace platform::scene {

/// A readable name of a type, for messages.
std::string TypeName(const std::type_info& type);

/// Thrown when an empty handle is dereferenced.
class MissingReferenceException : public core::Exception {
public:
    explicit MissingReferenceException(const std::string& type)
        : core::Exception(
              "The object of type '" + type + "' has been destroyed but you are still trying to access it.",
              nullptr, "MissingReferenceException") {}
};

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}  // NOLINT: implicit, like a null reference
    /// Refers to `object`, which must have a lifetime (throws std::invalid_argument otherwise).
    Handle(T* object) : target(object) {  // NOLINT: implicit, as references are assigned in game code
        if (!object) return;
        if constexpr (std::is_base_of_v<core::HasLifetime, T>) {
            life = static_cast<const core::HasLifetime*>(object)->GetLifetime();
        } else {
            const auto* owner = dynamic_cast<const core::HasLifetime*>(object);
            if (!owner) throw std::invalid_argument("Handle: the object has no lifetime");
            life = owner->GetLifetime();
        }
    }
    Handle(T& object) : Handle(&object) {}  // NOLINT
    /// Refers to `object` for as long as `lifetime` lasts.
    Handle(T* object, core::LifetimeRef lifetime) : target(object), life(std::move(lifetime)) {}

    /// The object, or null when empty or removed.
    T* Get() const { return target && life.Alive() ? target : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsEmpty() const { return Get() == nullptr; }
    /// Throws MissingReferenceException when empty or removed.
    T& operator*() const { return Checked(); }
    T* operator->() const { return &Checked(); }
    void Reset() { *this = Handle(); }

    friend bool operator==(const Handle& a, const Handle& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Handle& a, const T* b) { return a.Get() == b; }

private:
    T& Checked() const {
        T* p = Get();
        if (!p) throw MissingReferenceException(TypeName(typeid(T)));
        return *p;
    }
    T* target = nullptr;
    core::LifetimeRef life;
};

template <class T>
class InstanceSlot {
public:
    /// The registered instance, or null when none is set or it has been removed.
    T* Get() const { return handle.Get(); }
    bool IsSet() const { return handle.Get() != nullptr; }
    void Set(T* instance) { handle = Handle<T>(instance); }
    void Clear() { handle.Reset(); }
    /// Clears the slot only when it holds `instance` (for an OnDestroy that unregisters itself).
    void ClearIf(const T* instance) {
        if (handle.Get() == instance) handle.Reset();
    }

private:
    Handle<T> handle;
};

}  // namespace platform::scene
