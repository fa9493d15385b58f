#pragma once
// CutsceneModal: the host's cutscene of a location scene, opened by the director after the tenth
// hotspot visit of a stay (one per scene; a second logs "Multiple instances detected" and replaces the
// first). `OpenModal` acts on the live instance; without one it logs an error and opens nothing.

#include <functional>
#include <utility>

#include "platform/scene/component.h"
#include "platform/scene/single_instance.h"

namespace Ostrevan {

class CutsceneModal : public platform::scene::Component,
                      public platform::scene::SingleInstance<CutsceneModal> {
public:
    /// Opens the cutscene; `onKeepExploring` runs when the child chooses to keep exploring.
    static void OpenModal(std::function<void()> onKeepExploring) {
        if (CutsceneModal* inst = RequireInstance("OpenModal")) inst->Open(std::move(onKeepExploring));
    }

protected:
    virtual void Open(std::function<void()> onKeepExploring) = 0;

private:
    friend class platform::scene::SingleInstance<CutsceneModal>;
    static constexpr const char* MissingInstanceLine = "CutsceneModal.{}() no cutscene in the scene";
};

}  // namespace Ostrevan
