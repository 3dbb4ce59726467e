#pragma once

namespace zarvel {

// Parses the command line and runs the game (window or headless). Returns the exit code.
int RunApp(int argc, char** argv);

}  // namespace zarvel
