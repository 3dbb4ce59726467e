#pragma once

#include <string>
#include <string_view>

namespace zarvel {

// A value from a file or the command line as a message repeats it: whole up to MAX_ECHO_BYTES,
// longer ones cut there (never inside a UTF-8 character) and ended with "…", so that a hostile
// 100 KB value cannot flood the log or the console. Control characters are shown as escapes
// ("\n", "\t", "\r", "\x1B", "\u009B"), so that a terminal escape in a value cannot drive the
// console that prints the message.
constexpr size_t MAX_ECHO_BYTES = 200;
std::string EchoValue(std::string_view value);

}  // namespace zarvel
