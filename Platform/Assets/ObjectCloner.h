#pragma once

namespace zarvel {

class GameObject;

// Copies a live object with its children and components under a parent, through the field
// tables: each component is written out and read onto its copy. References into the copied
// subtree are pointed at the copies; references outside it stay as they were. Components of
// unregistered types cannot be copied: they are reported and left out. The copy is one build
// batch, so its components wake only once the whole copy exists.
class ObjectCloner {
public:
    static GameObject* Clone(GameObject* original, GameObject* parent);
};

}  // namespace zarvel
