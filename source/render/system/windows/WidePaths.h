#pragma once

#include <string>

/** The render tool's UTF-8 paths as Windows' wide system calls take them. */
namespace wide_paths
{

std::wstring toWide(const std::string& utf8);
std::string toUtf8(const std::wstring& wide);

/** The path made full as Windows reads it (GetFullPathNameW: either separator, "." and ".."
    resolved, named with "\"), UTF-8; the path itself when it cannot be. */
std::string fullPath(const std::string& path);

/** The path for a system call: full and "\\?\"-prefixed ("\\?\UNC\" for a share), so that paths
    longer than 260 characters work. Device names ("\\.\NUL") and paths already prefixed pass as
    they are. */
std::wstring forSystem(const std::string& path);

} // namespace wide_paths
