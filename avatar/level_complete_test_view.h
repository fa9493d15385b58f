#pragma once
// LevelCompleteTestView: a developer screen standing in for an activity that has just finished a level.
// Its "FinishButton" opens the scene's level-complete modal; choosing to play again logs
// "LevelCompleteTestView: play again {n}", counting the plays since the screen was set up.

#include "platform/scene/component.h"

namespace Ostrevan {

class LevelCompleteTestView : public platform::scene::Component {
public:
    int PlayAgainCount() const { return playAgainCount; }

protected:
    void Awake() override;

private:
    void HandleFinishClick();
    void HandlePlayAgain();

    int playAgainCount = 0;
};

}  // namespace Ostrevan
