#pragma once
// WelcomeView: the screen the portrait sign-in closes into after a sign-up. Each opening waits 500 ms,
// plays "Celebration" and "Welcome" together, waits 8000 ms more and takes the cub route.

#include "platform/core/task.h"
#include "platform/scene/component.h"
#include "platform/scene/single_instance.h"
#include "shell/view_interfaces.h"

namespace Ostrevan {

class WelcomeView : public platform::scene::Component,
                    public platform::scene::SingleInstance<WelcomeView>,
                    public IViewOpen {
public:
    static constexpr int CelebrationMs = 500;
    static constexpr int RouteMs = 8000;

    void OnViewOpen(ViewArgsPtr args) override;

protected:
    void Awake() override;

private:
    platform::core::Task<> Run();
};

}  // namespace Ostrevan
