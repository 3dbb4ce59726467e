#pragma once

namespace zarvel {

// Registers the platform's component and asset types under the names data files use
// ("MeshRenderer", "Material", ...). Safe to call more than once.
void RegisterPlatformTypes();

}  // namespace zarvel
