#include "WriterPreferringLock.h"

void WriterPreferringLock::lock()
{
    std::unique_lock<std::mutex> held(guard);
    ++waitingWriters;
    changed.wait(held, [this] { return !writing && readers == 0; });
    --waitingWriters;
    writing = true;
}

void WriterPreferringLock::unlock()
{
    {
        const std::lock_guard<std::mutex> held(guard);
        writing = false;
    }
    changed.notify_all();
}

void WriterPreferringLock::lock_shared()
{
    std::unique_lock<std::mutex> held(guard);
    changed.wait(held, [this] { return !writing && waitingWriters == 0; });
    ++readers;
}

bool WriterPreferringLock::try_lock_shared()
{
    const std::lock_guard<std::mutex> held(guard);
    if (writing || waitingWriters > 0)
        return false;
    ++readers;
    return true;
}

void WriterPreferringLock::unlock_shared()
{
    bool last = false;
    {
        const std::lock_guard<std::mutex> held(guard);
        last = --readers == 0;
    }
    if (last)
        changed.notify_all();
}
