#include "Platform/UI/UIDraw.h"

#include "Platform/Render/DrawList.h"

void CollectUIDrawItems(DrawList& /*list*/) {}
