#pragma once

#include <string>

#include "Platform/Core/Component.h"

namespace zarvel {

template <class T>
class FieldTable;
class Button;
class Text;

// The level's speed button: 1×, 2× or 3×, each a number of the frame's steps per drawn frame.
// The time scale stays with the pause button and the result popup, so pausing stops a fast game
// and resuming returns to its speed.
class GameSpeedController final : public Component {
public:
    // 基础配置
    Ref<Button> speedButton;
    Ref<Text> speedLabel;

    static void Describe(FieldTable<GameSpeedController>& t);

    // 1, 2 or 3 (others are clamped); what the keys 1, 2 and 3 call.
    void SetSpeed(int speed);
    // 1× → 2× → 3× → 1×: the button.
    void CycleSpeed();
    int Speed() const;
    static std::string LabelOf(int speed);

protected:
    void Start() override;
    void Update() override;

private:
    void UpdateLabel();
};

}  // namespace zarvel
