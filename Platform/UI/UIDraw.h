#pragma once

namespace zarvel {

struct DrawList;

// Adds the UI of every active canvas to the frame's draw list, on top of the world, in
// hierarchy order. The draw list's screen size is the screen the canvases scale to.
void CollectUIDrawItems(DrawList& list);

}  // namespace zarvel
