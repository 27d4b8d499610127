#include "WidePaths.h"

#include <windows.h>

#include <cwchar>

namespace wide_paths
{

std::wstring toWide(const std::string& utf8)
{
    if (utf8.empty())
        return {};
    const auto length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), (int) utf8.size(), nullptr, 0);
    std::wstring wide((size_t) length, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), (int) utf8.size(), wide.data(), length);
    return wide;
}

std::string toUtf8(const std::wstring& wide)
{
    if (wide.empty())
        return {};
    const auto length =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), (int) wide.size(), nullptr, 0, nullptr, nullptr);
    std::string utf8((size_t) length, '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), (int) wide.size(), utf8.data(), length, nullptr, nullptr);
    return utf8;
}

namespace
{
std::wstring fullWidePath(const std::wstring& path)
{
    if (path.empty())
        return path;
    // Asked twice: the first answer is the length, which a long path needs.
    auto length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    while (length > 0)
    {
        std::wstring full((size_t) length, L'\0');
        const auto written = GetFullPathNameW(path.c_str(), length, full.data(), nullptr);
        if (written < length)
        {
            full.resize(written);
            return full;
        }
        length = written;
    }
    return path;
}

bool startsWith(const std::wstring& text, const wchar_t* prefix)
{
    return text.compare(0, std::wcslen(prefix), prefix) == 0;
}
} // namespace

std::string fullPath(const std::string& path)
{
    return toUtf8(fullWidePath(toWide(path)));
}

std::wstring forSystem(const std::string& path)
{
    const auto full = fullWidePath(toWide(path));
    if (startsWith(full, L"\\\\?\\") || startsWith(full, L"\\\\.\\"))
        return full;
    if (startsWith(full, L"\\\\"))
        return L"\\\\?\\UNC\\" + full.substr(2);
    if (full.size() >= 3 && full[1] == L':')
        return L"\\\\?\\" + full;
    return full;
}

} // namespace wide_paths
