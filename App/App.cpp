#include "App/App.h"

#include <cstdio>

int RunApp(int, char**) {
    std::puts("zarvel");
    return 0;
}
