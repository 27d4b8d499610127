#pragma once

#include <optional>
#include <string>
#include <vector>

#include <juce_core/juce_core.h>

/** The paths of a file list (--files-from): one a line (ended by LF or CR LF), or each ended by a
    NUL byte for names that hold line breaks (find -print0). Empty entries are skipped; a relative
    path is taken from the current folder; the bytes of a name are otherwise used exactly as they
    are. "-" reads standard input. */
namespace file_list
{

/** Returns nothing when the list cannot be read, or holds NUL bytes without nulSeparated, with
    error set to one line. */
std::optional<std::vector<std::string>> read(const std::string& listPath, bool nulSeparated,
                                             juce::String& error);

} // namespace file_list
