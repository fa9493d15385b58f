#pragma once
// Notification interfaces for components: a component implements the ones it needs and receives, after
// each fixed step, the trigger and collision notifications of the colliders on its own object. Each call
// gives the other collider (its object is other.GetGameObject()). Only active and enabled components are
// notified. See PhysicsWorld for when each notification comes.

namespace platform::physics {

class Collider2D;

class ITriggerHandler {
public:
    /// The two colliders began to overlap at this step (one of them a trigger).
    virtual void OnTriggerEnter2D(Collider2D& other) { (void)other; }
    /// Every step while they overlap, the step of the enter included.
    virtual void OnTriggerStay2D(Collider2D& other) { (void)other; }
    /// They stopped overlapping because one moved (never because one was deactivated, destroyed or
    /// unloaded).
    virtual void OnTriggerExit2D(Collider2D& other) { (void)other; }

protected:
    ~ITriggerHandler() = default;
};

class ICollisionHandler {
public:
    /// Two solid colliders began to touch at this step.
    virtual void OnCollisionEnter2D(Collider2D& other) { (void)other; }
    /// They stopped touching because one moved (never because one was deactivated, destroyed or unloaded).
    virtual void OnCollisionExit2D(Collider2D& other) { (void)other; }

protected:
    ~ICollisionHandler() = default;
};

}  // namespace platform::physics
