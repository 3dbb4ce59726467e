#include "Game/GameComponents.h"

void RegisterGameComponents() {}
