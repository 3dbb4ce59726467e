#pragma once

// Marks memory the program still owns but must not touch (a freed slot of a pool or an arena),
// so that AddressSanitizer reports a use of it; nothing without the sanitizer.
#if defined(__SANITIZE_ADDRESS__)
#define ZARVEL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZARVEL_ASAN 1
#endif
#endif

#ifdef ZARVEL_ASAN
#include <sanitizer/asan_interface.h>
#define ZARVEL_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define ZARVEL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define ZARVEL_POISON(p, n) ((void)(p), (void)(n))
#define ZARVEL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif
