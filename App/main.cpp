/*
 * Hands the command line to RunApp and returns its result.
 */
#include "App/App.h"

int main(int argc, char** argv) {
    return zarvel::RunApp(argc, argv);
}
