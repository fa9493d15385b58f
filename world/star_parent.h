#pragma once
// StarParent: the location's free stars of a scene, grouped under one object (one per scene; a second
// logs "Multiple instances detected" and replaces the first). The statics act on the live instance and do
// nothing without one. The stars implement the instance's side behind these operations.

#include "platform/scene/component.h"
#include "platform/scene/single_instance.h"

namespace Ostrevan {

class LocationData;

class StarParent : public platform::scene::Component, public platform::scene::SingleInstance<StarParent> {
public:
    /// Shows each star whose flag in `locationData.Stars` is set and hides the others.
    static void Init(LocationData& locationData) {
        if (StarParent* inst = Instance()) inst->Bind(locationData);
    }

protected:
    virtual void Bind(LocationData& locationData) = 0;
};

}  // namespace Ostrevan
