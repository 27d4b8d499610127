#pragma once

#include <condition_variable>
#include <mutex>

/** A shared lock (SharedMutex: std::shared_lock and std::unique_lock take it) that lets no new
    reader in while a writer waits: readers already inside finish and leave, and the writer goes
    next, however many other readers keep asking. std::shared_mutex promises no order (glibc's
    prefers readers, Windows' SRWLOCK is documented as neither fair nor FIFO), so this one keeps
    the count of waiting writers itself, the same on every platform. */
class WriterPreferringLock
{
public:
    void lock();
    void unlock();
    void lock_shared();
    /** False while a writer holds or waits for the lock, as lock_shared() would wait then. */
    bool try_lock_shared();
    void unlock_shared();

private:
    std::mutex guard;
    std::condition_variable changed;
    int readers = 0;        // inside; guarded by guard
    int waitingWriters = 0; // asking; guarded by guard
    bool writing = false;   // guarded by guard
};
