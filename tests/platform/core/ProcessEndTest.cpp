#include <gtest/gtest.h>

#include "platform/core/ProcessEnd.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

// What ending the process at once must keep: its exit code and what it wrote, however its threads
// and objects stand (a thread that would never end, an object whose destruction would wait for it).
TEST(ProcessEndDeathTest, EndsAtOnceWithItsCodeAndItsOutputWhateverItsThreadsDo)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            static std::mutex mutex;
            static std::condition_variable never;  // destroyed with a waiter, an exit would hang
            std::thread([] {
                std::unique_lock lock(mutex);
                never.wait(lock, [] { return false; });
            }).detach();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            std::setvbuf(stderr, nullptr, _IOFBF, 4096);
            std::fputs("the last words, still buffered", stderr);
            platform::endProcessNow(5);
        },
        testing::ExitedWithCode(5), "the last words, still buffered");
}
