#include "Platform/UI/UIDraw.h"

#include "Platform/UI/UISystem.h"

namespace zarvel {

void CollectUIDrawItems(DrawList& list) {
    // Also keeps the UI's screen size in step with the frame's, for the next touches.
    UISystem::Current().Collect(list);
}

}  // namespace zarvel
