#pragma once

/** The tool's own text (std::cout, std::cerr) shown as what it is: UTF-8. A POSIX terminal takes
    its bytes as they are, and install() changes nothing there. On Windows a console is written in
    UTF-16 (WriteConsoleW), and anything else (a file, a pipe) gets the UTF-8 bytes; standard input
    and output carry bytes as they are (binary mode), for file lists and JSON lines. */
namespace console_text
{
/** Call once, first thing in main, before quiet_libraries::install(). */
void install();
} // namespace console_text
