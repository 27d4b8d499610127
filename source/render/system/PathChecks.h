#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <juce_core/juce_core.h>

/** Path questions for the render tool, answered by the platform (system/posix, system/windows).
    Paths are UTF-8. On POSIX they are byte strings used exactly as given: a name is never expanded
    ("~"), normalised ("a/../b") or otherwise read as anything but a path. On Windows a path is made
    full as Windows itself reads it ("/" and "\" both separate, "." and ".." are resolved), is named
    with "\", and reaches every system call as a "\\?\" path, so that no length limit applies. */
namespace path_checks
{

/** Which file a path leads to, after following symbolic links: two paths name the same file
    exactly when their identities are equal (this covers hard links, and on Windows any spelling
    of a name: case, short 8.3 names, either separator). */
struct FileIdentity
{
    std::uint64_t volume = 0; // the device (POSIX), the volume's serial number (Windows)
    std::uint64_t file = 0;   // the inode, the file's index on its volume

    bool operator==(const FileIdentity& other) const { return volume == other.volume && file == other.file; }
};

enum class Kind
{
    missing,
    regularFile,
    folder,
    other // a device, pipe or socket, or a path that cannot be examined
};

/** The path as an absolute one: a relative one is taken from the current folder. */
std::string absolutePath(const std::string& path);
inline std::string absolutePath(const juce::String& argument)
{
    return absolutePath(argument.toStdString());
}
/** The current folder, absolute. */
std::string currentFolder();

Kind kindOf(const std::string& path);
std::optional<FileIdentity> identityOf(const std::string& path);
/** The size in bytes of the file at the path, if it can be examined. */
std::optional<juce::int64> sizeOf(const std::string& path);

/** The folder part and the name part of a path ("/a/b.wav" gives "/a" and "b.wav"; on Windows
    "C:\a\b.wav" gives "C:\a" and "b.wav"). */
std::string folderOf(const std::string& path);
std::string nameOf(const std::string& path);
std::string joined(const std::string& folder, const std::string& name);
/** Whether the path ends in a separator, which names a folder. */
bool endsWithSeparator(const std::string& path);

/** The names of what a folder holds ("." and ".." left out), in no particular order; empty when it
    cannot be read. */
std::vector<std::string> namesIn(const std::string& folder);

/** Empty when new files can be created in the folder, otherwise why not ("no such folder"). */
std::string whyFolderIsNotWritable(const std::string& folder);
/** For an existing folder: empty when the platform says this process may create files in it,
    otherwise why not. */
std::string whyFilesCannotBeCreatedIn(const std::string& folder);

/** Creates the folder and any missing parents; empty on success, otherwise why not. */
std::string createFolder(const std::string& folder);
/** Creates one folder in an existing one (an existing folder there is fine); empty or why not. */
std::string makeFolder(const std::string& folder);

/** The text of a system call's error ("Permission denied"): an errno value on POSIX, a
    GetLastError() code on Windows. */
std::string systemError(int errorNumber);

} // namespace path_checks
