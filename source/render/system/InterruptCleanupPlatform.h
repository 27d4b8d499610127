#pragma once

#include <string>

/** What the interrupt cleanup's shared part (InterruptCleanup.cpp: the registry of temporary files
    and its lock) and each platform's part (install() and the file calls) give each other. */
namespace interrupt_cleanup
{

/** Takes the registry's lock for good and removes every registered file: the last thing an
    interrupted process does before it ends. */
void removeRegisteredFilesForever();

namespace platform
{
void removeFile(const std::string& path);
/** Renames from over to, replacing a file there; false with the reason kept as the platform keeps
    it (errno, GetLastError()). */
bool moveOver(const std::string& from, const std::string& to);
} // namespace platform

} // namespace interrupt_cleanup
