#include "InterruptCleanup.h"

#include <mutex>
#include <set>

#include "InterruptCleanupPlatform.h"

namespace interrupt_cleanup
{
namespace
{
std::mutex& registryLock()
{
    static std::mutex lock;
    return lock;
}

// Guarded by registryLock().
std::set<std::string>& registeredFiles()
{
    static std::set<std::string> files;
    return files;
}
} // namespace

void removeRegisteredFilesForever()
{
    // The lock stays held: no file is registered or renamed from here on.
    registryLock().lock();
    for (const auto& path : registeredFiles())
        platform::removeFile(path);
}

std::string createRegistered(const std::function<std::string()>& create)
{
    const std::lock_guard<std::mutex> lock(registryLock());
    auto path = create();
    if (!path.empty())
        registeredFiles().insert(path);
    return path;
}

void discard(const std::string& temporaryPath)
{
    const std::lock_guard<std::mutex> lock(registryLock());
    platform::removeFile(temporaryPath);
    registeredFiles().erase(temporaryPath);
}

bool renameIntoPlace(const std::string& temporaryPath, const std::string& destination)
{
    const std::lock_guard<std::mutex> lock(registryLock());
    if (!platform::moveOver(temporaryPath, destination))
        return false;
    registeredFiles().erase(temporaryPath);
    return true;
}

} // namespace interrupt_cleanup
