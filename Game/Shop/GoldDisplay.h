#pragma once

#include <string>

#include "Platform/Core/Component.h"

namespace zarvel {

template <class T>
class FieldTable;
class Text;

// The balance on the menu's top bar, so the player sees their gold without opening the shop.
// Follows the gold manager's change event; waits for the manager when it comes later.
class GoldDisplay final : public Component {
public:
    Ref<Text> goldText;
    std::string format = "{0:N0}";

    static void Describe(FieldTable<GoldDisplay>& t);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Routine WaitForGold();
    void Bind();
    void Show(int gold);
    int _listener = 0;
    Ref<Object> _boundTo;
};

}  // namespace zarvel
