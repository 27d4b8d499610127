#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include <juce_core/juce_core.h>

/** Plain POSIX path questions for the render tool. Paths are byte strings used exactly as given:
    a name is never expanded ("~"), normalised ("a/../b") or otherwise read as anything but a path. */
namespace path_checks
{

/** Which file a path leads to, after following symbolic links: two paths name the same file
    exactly when their identities are equal (this covers hard links too). */
struct FileIdentity
{
    dev_t device = 0;
    ino_t inode = 0;

    bool operator==(const FileIdentity& other) const
    {
        return device == other.device && inode == other.inode;
    }
};

enum class Kind
{
    missing,
    regularFile,
    folder,
    other // a device, pipe or socket, or a path that cannot be examined
};

/** The argument as an absolute path: relative ones are taken from the current folder. */
std::string absolutePath(const juce::String& argument);

Kind kindOf(const std::string& path);
std::optional<FileIdentity> identityOf(const std::string& path);

/** The folder part and the name part of a path ("/a/b.wav" gives "/a" and "b.wav"). */
std::string folderOf(const std::string& path);
std::string nameOf(const std::string& path);
std::string joined(const std::string& folder, const std::string& name);

/** Empty when new files can be created in the folder, otherwise why not ("no such folder"). */
std::string whyFolderIsNotWritable(const std::string& folder);

/** Creates the folder and any missing parents; empty on success, otherwise why not. */
std::string createFolder(const std::string& folder);

/** The last error of a system call as text ("Permission denied"). */
std::string systemError(int errorNumber);

} // namespace path_checks
