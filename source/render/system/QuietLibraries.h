#pragma once

/** Keeps what the audio libraries print on their own (mpg123's notes on damaged frames, for one)
    off the terminal, so that a failed file stays one line. The libraries write to standard error's
    descriptor, as the tool's own messages did: install() gives the tool's messages (std::cerr) a
    descriptor of their own onto the same terminal or file, and points descriptor 2 at /dev/null
    (NUL on Windows). Anything else written to descriptor 2, a sanitizer's report included, goes
    with the libraries' notes: --verbose, which leaves everything as it was, shows it. */
namespace quiet_libraries
{
/** Call once, first thing (after console_text::install()), before any other thread starts. */
void install();

/** Whether the tool's own messages reach a terminal (a console on Windows), installed or not. */
bool messagesOnTerminal();
} // namespace quiet_libraries
