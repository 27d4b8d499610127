#include "ConsoleStreamBuffer.h"

#include "WidePaths.h"

namespace
{
constexpr size_t writeAtBytes = 1 << 16;

/** How much of the text is whole UTF-8 characters: all but a last, unfinished one. */
size_t wholeCharacters(const std::string& text)
{
    auto start = text.size();
    for (int back = 0; back < 4 && start > 0; ++back)
    {
        const auto byte = (unsigned char) text[start - 1];
        if ((byte & 0xc0) != 0x80)
        {
            // The lead byte of the last character: is the character complete?
            const auto length = byte < 0x80 ? 1 : (byte & 0xe0) == 0xc0 ? 2 : (byte & 0xf0) == 0xe0 ? 3 : 4;
            return back + 1 >= length ? text.size() : start - 1;
        }
        --start;
    }
    return text.size(); // not UTF-8 there: passed on as it is
}
} // namespace

ConsoleStreamBuffer::ConsoleStreamBuffer(HANDLE destination)
    : handle(destination)
{
    DWORD mode = 0;
    console = GetConsoleMode(handle, &mode) != 0;
}

ConsoleStreamBuffer::int_type ConsoleStreamBuffer::overflow(int_type character)
{
    if (traits_type::eq_int_type(character, traits_type::eof()))
        return traits_type::not_eof(character);
    const auto byte = traits_type::to_char_type(character);
    return xsputn(&byte, 1) == 1 ? character : traits_type::eof();
}

std::streamsize ConsoleStreamBuffer::xsputn(const char* text, std::streamsize count)
{
    pending.append(text, (size_t) count);
    if (pending.size() >= writeAtBytes && !writePending())
        return 0;
    return count;
}

int ConsoleStreamBuffer::sync()
{
    return writePending() ? 0 : -1;
}

bool ConsoleStreamBuffer::writePending()
{
    if (console)
    {
        const auto whole = wholeCharacters(pending);
        const auto wide = wide_paths::toWide(pending.substr(0, whole));
        pending.erase(0, whole);
        for (size_t done = 0; done < wide.size();)
        {
            DWORD written = 0;
            if (WriteConsoleW(handle, wide.data() + done, (DWORD) (wide.size() - done), &written, nullptr) ==
                    0 ||
                written == 0)
                return false;
            done += written;
        }
        return true;
    }

    size_t done = 0;
    while (done < pending.size())
    {
        DWORD written = 0;
        if (WriteFile(handle, pending.data() + done, (DWORD) (pending.size() - done), &written, nullptr) ==
                0 ||
            written == 0)
        {
            pending.clear();
            return false;
        }
        done += written;
    }
    pending.clear();
    return true;
}
