#pragma once
// A tracing aid the scene author attaches to objects: it writes "<object name> - <Step>()" straight to the
// engine's information log when it is set up, when the scene starts and each time its object becomes
// active.

#include "platform/scene/component.h"

namespace Ostrevan {

class Logger : public platform::scene::Component {
protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;

private:
    void Trace(const char* step) const;
};

}  // namespace Ostrevan
