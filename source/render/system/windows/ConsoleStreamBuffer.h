#pragma once

#include <windows.h>

#include <streambuf>
#include <string>

/** A stream buffer of UTF-8 text onto a Windows handle: to a console as UTF-16 (WriteConsoleW, so
    that any script shows as it should whatever the console's code page), to anything else as the
    UTF-8 bytes. A character split between two writes waits for its last byte. */
class ConsoleStreamBuffer : public std::streambuf
{
public:
    explicit ConsoleStreamBuffer(HANDLE destination);

protected:
    int_type overflow(int_type character) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

private:
    bool writePending();

    HANDLE handle;
    bool console;
    std::string pending;
};
