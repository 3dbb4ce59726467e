#pragma once

namespace zarvel {

class GameObject;
class RectTransform;

// Layout rebuilds on demand, for code that reads positions in the same frame it changed rows.
class LayoutRebuilder {
public:
    // Every layout group at or under the rectangle's object, outermost first, so that nested
    // layouts see the sizes their parents gave them.
    static void ForceRebuildLayoutImmediate(RectTransform* rect);
    // True when a layout moved or resized anything.
    static bool Rebuild(GameObject* root);
};

}  // namespace zarvel
