#include "libraries/ios/realtime/common/BatchScope.h"

#include "libraries/ios/realtime/common/MemoryManagement.h"
#include "tests/libraries/ios/realtime/common/RealtimeTestSupport.h"

#include <atomic>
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
        for(void*& block : blocks)
            block = allocateBlock(40);
        EXPECT_EQ(allocatorOf(blocks[0]), &pools);
        for(void* block : blocks)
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
    std::atomic<bool> done{false};
    std::thread other([&] {
        deallocateBlock(allocateBlock(8));
        done = true;
    });
    // Keeps allocating under the batch; the other thread gets in between two runs.
    for(long i = 0; !done && i < 100000000; ++i)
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
class CrossThreadListener : public BaseListener
{
public:
    void onDebugOutput(int, const JString&) override
    {
        allocateOnAnotherThread();
        ++lines;
    }
    int lines = 0;
};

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
