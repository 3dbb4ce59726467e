#pragma once

struct DrawList;

// Fills the frame's draw list from the scene's renderers and main camera, for the window until
// the shared draw list builder is in place: tiles, lines, labels, then the UI.
void BuildLocalDrawList(DrawList& list, int screenWidth, int screenHeight);
