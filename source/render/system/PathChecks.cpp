#include "PathChecks.h"

namespace path_checks
{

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
