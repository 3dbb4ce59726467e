#pragma once

namespace zarvel {

// Registers every game component and asset type with the scene loader. Called once at start-up.
void RegisterGameComponents();

}  // namespace zarvel
