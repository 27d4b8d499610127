#include "PathChecks.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace path_checks
{

std::string absolutePath(const juce::String& argument)
{
    const auto path = argument.toStdString();
    if (!path.empty() && path.front() == '/')
        return path;
    return joined(juce::File::getCurrentWorkingDirectory().getFullPathName().toStdString(), path);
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
    return FileIdentity{info.st_dev, info.st_ino};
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
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string whyFolderIsNotWritable(const std::string& folder)
{
    switch (kindOf(folder))
    {
        case Kind::missing:
            return "no such folder";
        case Kind::regularFile:
        case Kind::other:
            return "not a folder";
        case Kind::folder:
            break;
    }
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return systemError(errno);
    return {};
}

std::string createFolder(const std::string& folder)
{
    const auto kind = kindOf(folder);
    if (kind == Kind::folder)
        return {};
    if (kind != Kind::missing)
        return "not a folder";

    const auto parent = folderOf(folder);
    if (parent != folder)
        if (auto problem = createFolder(parent); !problem.empty())
            return problem;
    if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST)
        return systemError(errno);
    return kindOf(folder) == Kind::folder ? std::string() : "not a folder";
}

std::string systemError(int errorNumber)
{
    return std::strerror(errorNumber);
}

} // namespace path_checks
