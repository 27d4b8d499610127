#pragma once

#include <cstdio>

/** Keeps what the audio libraries print on their own (mpg123's notes on damaged frames, for one)
    off the terminal, so that a failed file stays one line. The libraries write to standard error's
    descriptor, as the tool's own messages did: install() gives the tool's messages a descriptor of
    their own onto the same terminal or file (std::cerr and messages()), and points descriptor 2 at
    /dev/null. Anything else written to descriptor 2, a sanitizer's report included, goes with the
    libraries' notes: --verbose, which leaves everything as it was, shows it. */
namespace quiet_libraries
{
/** Call once, first thing, before any other thread starts. */
void install();

/** Where the tool's own messages go: standard error as the tool was started with it. */
std::FILE* messages();
} // namespace quiet_libraries
