#include "libraries/ios/realtime/common/BatchScope.h"

#include "libraries/ios/realtime/common/CustomTypeBase.h"
#include "libraries/ios/realtime/common/DeSerializer.h"
#include "libraries/ios/realtime/common/MemoryManagement.h"
#include "tests/libraries/ios/realtime/common/RealtimeTestSupport.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>

using namespace Nexus::Common;
using namespace Nexus::Common::MemoryManagement;
using namespace RealtimeTest;

namespace {

// Allocates and releases one block on another thread and waits for it: this only returns when
// that thread could take the pools' lock.
void allocateOnAnotherThread()
{
    std::thread other([] { deallocateBlock(allocateBlock(24)); });
    other.join();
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
    allocateOnAnotherThread();
}

TEST(BatchScope, GivesTheLockBackToWaitingThreadsAfterARunOfOperations)
{
    BatchScope batch;
    deallocateBlock(allocateBlock(8)); // the batch now keeps the lock
    std::atomic<bool> done { false };
    std::thread other([&] {
        deallocateBlock(allocateBlock(8));
        done = true;
    });
    // Keeps allocating under the batch; the other thread gets in between two runs.
    for (long i = 0; !done && i < 100000000; ++i)
        deallocateBlock(allocateBlock(8));
    other.join();
    EXPECT_TRUE(done.load());
}

TEST(BatchScope, ForeignCallsRunWithoutThePoolsLock)
{
    BatchScope batch;
    deallocateBlock(allocateBlock(8)); // the batch now keeps the lock
    {
        ForeignCallScope foreign;
        allocateOnAnotherThread();
    }
    // The batch goes on after the foreign call.
    deallocateBlock(allocateBlock(8));
}

// A log listener that waits for another thread's allocation, as application code may.
class CrossThreadListener : public BaseListener {
public:
    void onDebugOutput(int, const JString&) override
    {
        allocateOnAnotherThread();
        ++lines;
    }
    int lines = 0;
};

// Like allocateOnAnotherThread, but stops the test program with a message instead of hanging when
// the other thread cannot get the pools' lock within a few seconds.
void allocateOnAnotherThreadOrFail(const char* where)
{
    std::packaged_task<void()> task([] { deallocateBlock(allocateBlock(40)); });
    std::future<void> done = task.get_future();
    std::thread other(std::move(task));
    if (done.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        std::fprintf(stderr, "%s ran while the pools' lock was kept\n", where);
        std::_Exit(1);
    }
    other.join();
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
    resetCommonLogger();
}

} // namespace
