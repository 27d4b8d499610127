#pragma once

#include <functional>
#include <string>

/** Keeps the render tool's temporary files from outliving an interrupted run. On POSIX, install()
    blocks SIGINT, SIGTERM and SIGHUP in every thread and starts a watcher thread that takes them;
    on Windows it installs a console control handler for Ctrl-C, Ctrl-Break, a closed console
    window, a log-off and a shut-down. Either removes every registered file and then ends the
    process as the interrupt would have (the same signal; STATUS_CONTROL_C_EXIT on Windows), so
    that the shell still sees an interrupted command. Registration and renames share one lock with
    the cleanup, so a file is either renamed into place whole or removed, never left half-written. */
namespace interrupt_cleanup
{

/** Call once, first thing in main, before any other thread exists. */
void install();

/** Runs create, which makes a new file and returns its path (empty when it could not, with the
    reason kept where the platform keeps it: errno, GetLastError()), and registers the file, in one
    step for the cleanup, so that an interrupt between the two cannot leave the file behind.
    Returns create's path. */
std::string createRegistered(const std::function<std::string()>& create);
/** Removes the file and forgets it. */
void discard(const std::string& temporaryPath);

/** Renames a registered file over the destination, then forgets it; on failure the reason is kept
    as for createRegistered. On Windows the rename replaces an existing file and reaches the disk
    before it returns (MoveFileExW, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH). */
bool renameIntoPlace(const std::string& temporaryPath, const std::string& destination);

} // namespace interrupt_cleanup
