#include "PathChecks.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace path_checks
{

std::string absolutePath(const std::string& path)
{
    if (!path.empty() && path.front() == '/')
        return path;
    return joined(currentFolder(), path);
}

std::string currentFolder()
{
    return juce::File::getCurrentWorkingDirectory().getFullPathName().toStdString();
}

Kind kindOf(const std::string& path)
{
    struct stat info
    {
    };
    if (::stat(path.c_str(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? Kind::missing : Kind::other;
    if (S_ISREG(info.st_mode))
        return Kind::regularFile;
    return S_ISDIR(info.st_mode) ? Kind::folder : Kind::other;
}

std::optional<FileIdentity> identityOf(const std::string& path)
{
    struct stat info
    {
    };
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return FileIdentity{(std::uint64_t) info.st_dev, (std::uint64_t) info.st_ino};
}

std::optional<juce::int64> sizeOf(const std::string& path)
{
    struct stat info
    {
    };
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return (juce::int64) info.st_size;
}

std::string folderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string joined(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    return endsWithSeparator(folder) ? folder + name : folder + "/" + name;
}

bool endsWithSeparator(const std::string& path)
{
    return !path.empty() && path.back() == '/';
}

std::vector<std::string> namesIn(const std::string& folder)
{
    std::vector<std::string> names;
    if (auto* listing = ::opendir(folder.c_str()))
    {
        while (const auto* entry = ::readdir(listing))
        {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        ::closedir(listing);
    }
    return names;
}

std::string whyFilesCannotBeCreatedIn(const std::string& folder)
{
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return systemError(errno);
    return {};
}

std::string makeFolder(const std::string& folder)
{
    if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST)
        return systemError(errno);
    return {};
}

std::string systemError(int errorNumber)
{
    return std::strerror(errorNumber);
}

} // namespace path_checks
