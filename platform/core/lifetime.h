#pragma once
// Liveness tokens. An owner holds a Lifetime; timers, handlers, coroutines and stored references hold a
// LifetimeRef and skip their work once the owner's lifetime has ended.

#include <memory>

namespace platform::core {

/// A reference that reads "alive" until its Lifetime ends. An unbound reference is always alive
/// (work owned by nobody, such as a static service's).
class LifetimeRef {
public:
    LifetimeRef() = default;
    bool Alive() const { return !flag || *flag; }
    bool IsBound() const { return flag != nullptr; }

private:
    friend class Lifetime;
    explicit LifetimeRef(std::shared_ptr<const bool> flag) : flag(std::move(flag)) {}
    std::shared_ptr<const bool> flag;
};

/// The owning side: ends when End() is called or when it is destroyed.
class Lifetime {
public:
    Lifetime() : flag(std::make_shared<bool>(true)) {}
    ~Lifetime() { *flag = false; }
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;

    void End() { *flag = false; }
    bool Alive() const { return *flag; }
    LifetimeRef Ref() const { return LifetimeRef(flag); }

private:
    std::shared_ptr<bool> flag;
};

/// Implemented by anything that owns coroutines and handlers (components, and plain objects a component
/// owns, which return their component's lifetime). A coroutine that is a member function of such a class
/// belongs to it.
class HasLifetime {
public:
    virtual LifetimeRef GetLifetime() const = 0;

protected:
    ~HasLifetime() = default;
};

}  // namespace platform::core
