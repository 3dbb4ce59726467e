#pragma once

namespace zarvel {

// Registers the UI's component types under the names data files use ("Canvas", "Button", ...).
void RegisterUITypes();

}  // namespace zarvel
