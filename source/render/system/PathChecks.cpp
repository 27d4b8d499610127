#include "PathChecks.h"

namespace path_checks
{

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
    return whyFilesCannotBeCreatedIn(folder);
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
    if (auto problem = makeFolder(folder); !problem.empty())
        return problem;
    return kindOf(folder) == Kind::folder ? std::string() : "not a folder";
}

} // namespace path_checks
