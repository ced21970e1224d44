#include "libraries/ios/realtime/common/BatchScope.h"

#include "libraries/ios/realtime/common/CustomTypeBase.h"
#include "libraries/ios/realtime/common/DeSerializer.h"
#include "libraries/ios/realtime/common/MemoryManagement.h"
#include "tests/libraries/ios/realtime/common/RealtimeTestSupport.h"

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

using namespace Nexus::Common;
using namespace Nexus::Common::MemoryManagement;
using namespace RealtimeTest;

namespace {

// How long another thread may take for one allocation before the test counts the pools' lock as
// kept: far above any real wait, so only a fault reaches it.
constexpr auto LOCK_WAIT_LIMIT = std::chrono::seconds(5);

// Allocates and releases one block on another thread. finishedInTime() waits for it with a limit,
// so a lock kept by this thread fails the test instead of hanging it. A thread that did not finish
// in time is let go (it finishes once the lock is given back) instead of joined.
class OtherThreadAllocation {
public:
    OtherThreadAllocation()
    {
        std::packaged_task<void()> task([] { deallocateBlock(allocateBlock(24)); });
        mDone = task.get_future();
        mThread = std::thread(std::move(task));
    }
    ~OtherThreadAllocation()
    {
        if (finishedInTime())
            mThread.join();
        else
            mThread.detach();
    }
    OtherThreadAllocation(const OtherThreadAllocation&) = delete;
    OtherThreadAllocation& operator=(const OtherThreadAllocation&) = delete;

    bool finishedInTime()
    {
        if (!mFinished && !mGivenUp)
            (mDone.wait_for(LOCK_WAIT_LIMIT) == std::future_status::ready ? mFinished : mGivenUp) = true;
        return mFinished;
    }

private:
    std::future<void> mDone;
    std::thread mThread;
    bool mFinished = false;
    bool mGivenUp = false;
};

// True when another thread could allocate within the limit, with nothing of this thread's kept.
bool allocatesOnAnotherThread()
{
    OtherThreadAllocation other;
    return other.finishedInTime();
}

TEST(BatchScope, BlocksOfABatchAreOrdinaryPoolBlocks)
{
    Internal::MemoryPoolManager& pools = AllocatorInterface::get();
    const std::size_t allocations = pools.getAllocationCount();
    const std::size_t inUse = pools.getBytesInUse();
    {
        BatchScope batch;
        void* blocks[200];
        for (void*& block : blocks)
            block = allocateBlock(40);
        EXPECT_EQ(allocatorOf(blocks[0]), &pools);
        for (void* block : blocks)
            deallocateBlock(block);
    }
    EXPECT_EQ(pools.getAllocationCount(), allocations + 200);
    EXPECT_EQ(pools.getBytesInUse(), inUse);
    // The batch has ended: nothing keeps the lock.
    EXPECT_TRUE(allocatesOnAnotherThread());
}

TEST(BatchScope, GivesTheLockBackToWaitingThreadsAfterARunOfOperations)
{
    std::atomic<bool> done { false };
    std::thread other;
    bool doneDuringBatch = false;
    {
        BatchScope batch;
        deallocateBlock(allocateBlock(8)); // the batch now keeps the lock
        other = std::thread([&] {
            deallocateBlock(allocateBlock(8));
            done = true;
        });
        // Keeps allocating under the batch; the other thread gets in between two runs.
        const auto deadline = std::chrono::steady_clock::now() + LOCK_WAIT_LIMIT;
        while (!done && std::chrono::steady_clock::now() < deadline)
            deallocateBlock(allocateBlock(8));
        doneDuringBatch = done;
    }
    // The batch has ended, so the other thread finishes in any case.
    other.join();
    EXPECT_TRUE(doneDuringBatch);
}

TEST(BatchScope, ForeignCallsRunWithoutThePoolsLock)
{
    BatchScope batch;
    deallocateBlock(allocateBlock(8)); // the batch now keeps the lock
    {
        ForeignCallScope foreign;
        EXPECT_TRUE(allocatesOnAnotherThread());
    }
    // The batch goes on after the foreign call.
    const std::size_t allocations = AllocatorInterface::get().getAllocationCount();
    deallocateBlock(allocateBlock(8));
    EXPECT_EQ(AllocatorInterface::get().getAllocationCount(), allocations + 1);
}

// A log listener that waits for another thread's allocation, as application code may.
class CrossThreadListener : public BaseListener {
public:
    void onDebugOutput(int, const JString&) override
    {
        ++lines;
        if (allocatesOnAnotherThread())
            ++linesWithoutLock;
    }
    int lines = 0;
    int linesWithoutLock = 0;
};

// Records a failure naming `where` when another thread cannot allocate meanwhile.
void allocateOnAnotherThreadOrFail(const char* where)
{
    if (!allocatesOnAnotherThread())
        ADD_FAILURE() << where << " ran while the pools' lock was kept";
}

// A custom value class whose callbacks wait for another thread's allocation, as application code
// may: reading, copying and releasing such values must not keep the pools' lock around them.
class WaitingValue : public Base {
public:
    using ToString::toString;
    static constexpr nByte CUSTOM_TYPE_CODE = 11;

    WaitingValue() = default;
    WaitingValue(const WaitingValue&) = default;
    WaitingValue& operator=(const WaitingValue&)
    {
        allocateOnAnotherThreadOrFail("a custom value's copy");
        return *this;
    }
    ~WaitingValue() override
    {
        if (mRead)
            allocateOnAnotherThreadOrFail("a custom value's destructor");
    }
    bool operator==(const WaitingValue&) const { return true; }
    int serialize(std::span<nByte>) const { return 0; }
    bool deserialize(std::span<const nByte>)
    {
        allocateOnAnotherThreadOrFail("a custom value's deserialize");
        mRead = true;
        return true;
    }
    JString& toString(JString& retStr, bool = false) const override { return retStr; }

private:
    bool mRead = false;
};

TEST(BatchScope, CustomTypeCallbacksRunWithoutThePoolsLock)
{
    CustomTypeBase::unregisterFactory(WaitingValue::CUSTOM_TYPE_CODE);
    ASSERT_TRUE(CustomTypeBase::registerType<WaitingValue>());
    {
        // A table of strings and then an array of two custom values: the reader's batch keeps the
        // lock from the strings on when the custom values are read.
        const Bytes bytes = hex("68 00 03 62 01 73 00 01 61 62 02 73 00 01 62 62 03 79 00 02 63 0B 00 00 00 00");
        DeSerializer reader(bytes.data(), static_cast<int>(bytes.size()));
        Object value;
        ASSERT_TRUE(reader.pop(value));
        Object copy = value;
        // Releasing the tables (one batch each) destroys the custom values.
    }
    CustomTypeBase::unregisterFactory(WaitingValue::CUSTOM_TYPE_CODE);
}

TEST(BatchScope, ARefusedReadLogsWithoutHoldingThePoolsLock)
{
    resetCommonLogger();
    CrossThreadListener listener;
    commonLogger().setListener(&listener);
    // A table of three string entries whose last value is cut off.
    const Bytes bytes = hex("68 00 03 73 00 01 61 73 00 01 62 73 00 01 63 73 00 01 64 73 00 01 65 73 00 05 66");
    DeSerializer reader(bytes.data(), static_cast<int>(bytes.size()));
    Object value;
    EXPECT_FALSE(reader.pop(value));
    EXPECT_GE(listener.lines, 1);
    EXPECT_EQ(listener.linesWithoutLock, listener.lines);
    resetCommonLogger();
}

} // namespace
