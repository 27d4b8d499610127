#pragma once

#include <string>

/** Keeps the render tool's temporary files from outliving an interrupted run. install() blocks
    SIGINT, SIGTERM and SIGHUP in every thread and starts a watcher thread that takes them: it
    removes every registered file and then ends the process with the same signal, so the shell
    still sees an interrupted command. Registration and renames share one lock with the watcher,
    so a file is either renamed into place whole or removed, never left half-written. */
namespace interrupt_cleanup
{

/** Call once, first thing in main, before any other thread exists. */
void install();

/** mkostemp(3): creates a file from the pattern (its XXXXXX replaced in place) and registers it,
    in one step for the watcher, so that an interrupt between the two cannot leave the file
    behind. Returns the descriptor, or -1 with errno set. */
int createRegistered(char* pattern, int flags);
/** Removes the file and forgets it. */
void discard(const std::string& temporaryPath);

/** rename(2) of a registered file into place, then forgets it; errno is kept on failure. */
bool renameIntoPlace(const std::string& temporaryPath, const std::string& destination);

} // namespace interrupt_cleanup
