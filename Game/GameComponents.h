#pragma once

// Registers every game component and asset type with the scene loader. Called once at start-up.
void RegisterGameComponents();
