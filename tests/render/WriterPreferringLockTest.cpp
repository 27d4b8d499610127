// The reference meter's lock: a waiting writer keeps new readers out, so that readers that keep
// coming cannot hold it off.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "WriterPreferringLock.h"

TEST(WriterPreferringLock, AWaitingWriterGoesBeforeNewReaders)
{
    WriterPreferringLock lock;
    lock.lock_shared(); // a reader inside
    std::atomic<bool> written{false};
    std::thread writer(
        [&]
        {
            lock.lock();
            written = true;
            lock.unlock();
        });

    // Once the writer waits, no new reader gets in, though a reader is still inside.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (lock.try_lock_shared())
    {
        lock.unlock_shared();
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the writer never waited";
        std::this_thread::yield();
    }
    EXPECT_FALSE(written);

    // The reader inside leaves: the writer goes, and readers come in after it.
    lock.unlock_shared();
    writer.join();
    EXPECT_TRUE(written);
    ASSERT_TRUE(lock.try_lock_shared());
    EXPECT_TRUE(lock.try_lock_shared()) << "readers share it";
    lock.unlock_shared();
    lock.unlock_shared();
}
