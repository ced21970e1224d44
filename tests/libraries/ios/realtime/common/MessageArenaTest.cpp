#include "libraries/ios/realtime/common/MessageArena.h"

#include "libraries/ios/realtime/common/Hashtable.h"
#include "libraries/ios/realtime/common/MemoryManagement.h"
#include "libraries/ios/realtime/common/ValueObject.h"
#include "tests/libraries/ios/realtime/common/RealtimeTestSupport.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <set>
#include <thread>
#include <utility>
#include <vector>

using namespace Nexus::Common;
using namespace RealtimeTest;
namespace Memory = Nexus::Common::MemoryManagement;
using Memory::Internal::MessageArena;

namespace {

// The allocator of an array of allocateArray (its block starts at the count in front).
const Memory::AllocatorInterface* allocatorOfArray(const void* array)
{
    return Memory::allocatorOf(static_cast<const unsigned char*>(array) - Memory::Internal::ARRAY_COUNT_SIZE);
}

const Memory::AllocatorInterface* pools()
{
    return &Memory::AllocatorInterface::get();
}

TEST(MessageArena, BlocksOfAScopeComeFromOneArenaCreatedOnTheFirstBlock)
{
    void* outside = Memory::allocateBlock(24);
    EXPECT_EQ(Memory::allocatorOf(outside), pools());
    void* first = nullptr;
    void* nested = nullptr;
    void* foreign = nullptr;
    const MessageArena* arena = nullptr;
    {
        Memory::ArenaScope scope;
        EXPECT_EQ(Memory::Internal::currentArena(), nullptr) << "no block, no arena";
        first = Memory::allocateBlock(24);
        arena = Memory::Internal::currentArena();
        ASSERT_NE(arena, nullptr);
        EXPECT_EQ(Memory::allocatorOf(first), arena);
        {
            Memory::ArenaScope inner;
            nested = Memory::allocateBlock(100);
        }
        EXPECT_EQ(Memory::allocatorOf(nested), arena) << "nested scopes share the arena";
        EXPECT_EQ(Memory::Internal::currentArena(), arena) << "the inner scope does not close it";
        {
            Memory::ForeignCallScope call;
            foreign = Memory::allocateBlock(24);
        }
        EXPECT_EQ(Memory::allocatorOf(foreign), pools());
    }
    EXPECT_EQ(Memory::Internal::currentArena(), nullptr);
    void* after = Memory::allocateBlock(24);
    EXPECT_EQ(Memory::allocatorOf(after), pools());
    for (void* block : { outside, first, nested, foreign, after })
        Memory::deallocateBlock(block);
}

TEST(MessageArena, GrowsByDoublingChunksAndGivesLargeBlocksTheirOwn)
{
    Memory::ArenaScope scope;
    std::vector<std::pair<unsigned char*, std::size_t>> blocks;
    auto take = [&](std::size_t bytes) {
        auto* block = static_cast<unsigned char*>(Memory::allocateBlock(bytes));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 16, 0u);
        std::fill(block, block + bytes, static_cast<unsigned char>(blocks.size()));
        blocks.emplace_back(block, bytes);
    };
    take(8);
    const MessageArena* arena = Memory::Internal::currentArena();
    ASSERT_NE(arena, nullptr);
    EXPECT_EQ(arena->getChunkCount(), 1u);
    EXPECT_EQ(arena->getReservedBytes(), MessageArena::FIRST_CHUNK);
    // Blocks of 1000 bytes (1016 with the header): chunks of 4, 8, 16, ... KB up to the largest.
    std::size_t expectedReserved = MessageArena::FIRST_CHUNK;
    std::size_t chunk = MessageArena::FIRST_CHUNK;
    while (arena->getChunkCount() < 12) {
        const std::size_t before = arena->getChunkCount();
        take(1000);
        if (arena->getChunkCount() != before) {
            chunk = std::min(chunk * 2, MessageArena::MAX_CHUNK);
            expectedReserved += chunk;
            ASSERT_EQ(arena->getReservedBytes(), expectedReserved) << "chunk " << arena->getChunkCount();
        }
    }
    // A block larger than the largest chunk gets a chunk of its own size.
    const std::size_t before = arena->getReservedBytes();
    take(3 * MessageArena::MAX_CHUNK);
    EXPECT_EQ(arena->getChunkCount(), 13u);
    EXPECT_GE(arena->getReservedBytes() - before, 3 * MessageArena::MAX_CHUNK + 16);
    take(8);
    EXPECT_EQ(arena->getChunkCount(), 14u) << "the next block goes on in a new chunk";
    // Every block kept its own bytes: none overlaps another.
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const auto [block, bytes] = blocks[i];
        ASSERT_TRUE(
            std::all_of(block, block + bytes, [&](unsigned char c) { return c == static_cast<unsigned char>(i); }))
            << "block " << i;
    }
    for (const auto& block : blocks)
        Memory::deallocateBlock(block.first);
}

TEST(MessageArena, ReallocationMovesTheBytesWithinTheArena)
{
    Memory::ArenaScope scope;
    unsigned char* array = Memory::allocateArray<unsigned char>(4);
    for (int i = 0; i < 4; ++i)
        array[i] = static_cast<unsigned char>(i + 1);
    unsigned char* grown = Memory::reallocateArray(array, 3000);
    EXPECT_EQ(allocatorOfArray(grown), Memory::Internal::currentArena());
    EXPECT_EQ(Memory::getArrayCount(grown), 3000u);
    EXPECT_EQ(std::vector<unsigned char>(grown, grown + 6), (std::vector<unsigned char> { 1, 2, 3, 4, 0, 0 }));
    Memory::deallocateArray(grown);
}

class ArenaValueTest : public CommonLayerTest {
protected:
    // A table of `entries` string keys to strings, tables and int arrays, written and read back.
    static Bytes written(int entries)
    {
        Hashtable table;
        for (int i = 0; i < entries; ++i) {
            JString key(L"key");
            key += i;
            if (i % 3 == 0) {
                JString text(L"text");
                text += i;
                table.put(key, text);
            } else if (i % 3 == 1) {
                Hashtable inner;
                inner.put(static_cast<nByte>(1), i);
                table.put(key, inner);
            } else {
                const int values[] = { i, -i, 2 * i };
                table.put(key, values, 3);
            }
        }
        Serializer serializer;
        EXPECT_TRUE(serializer.push(ValueObject<Hashtable>(table)));
        return Bytes(serializer.getData(), serializer.getData() + serializer.getSize());
    }
    static const Hashtable& tableOf(const Object& value) { return *static_cast<const Hashtable*>(value.getData()); }
};

TEST_F(ArenaValueTest, AReadValueLivesInOneArenaPerReadThatGrowsWithIt)
{
    const Bytes small = written(4);
    const Bytes large = written(3000);
    Object smallValue;
    Object largeValue;
    DeSerializer smallReader(small.data(), static_cast<int>(small.size()));
    DeSerializer largeReader(large.data(), static_cast<int>(large.size()));
    ASSERT_TRUE(smallReader.pop(smallValue));
    ASSERT_TRUE(largeReader.pop(largeValue));
    const auto* smallArena = dynamic_cast<const MessageArena*>(allocatorOfArray(smallValue.getData()));
    const auto* largeArena = dynamic_cast<const MessageArena*>(allocatorOfArray(largeValue.getData()));
    ASSERT_NE(smallArena, nullptr);
    ASSERT_NE(largeArena, nullptr);
    EXPECT_NE(smallArena, largeArena);
    EXPECT_EQ(smallArena->getChunkCount(), 1u);
    // Chunks double up to the largest size, then one per largest size.
    const std::size_t doublings = std::bit_width(MessageArena::MAX_CHUNK / MessageArena::FIRST_CHUNK) - 1;
    EXPECT_GT(largeArena->getChunkCount(), doublings);
    EXPECT_LE(largeArena->getChunkCount(), doublings + 1 + largeArena->getReservedBytes() / MessageArena::MAX_CHUNK);
    EXPECT_LT(largeArena->getReservedBytes(), 32 * large.size()) << "memory in proportion to the input";
    // Its strings, tables and arrays all come from it.
    const Hashtable& table = tableOf(largeValue);
    ASSERT_EQ(table.getSize(), 3000u);
    for (unsigned int i : { 0u, 1u, 2u, 2999u }) {
        EXPECT_EQ(allocatorOfArray(table.getKeys()[i].getData()), largeArena);
        EXPECT_EQ(allocatorOfArray(table.getValueAt(i).getData()), largeArena);
    }
    // A copy is an ordinary value of the pools.
    const Object copy(largeValue);
    EXPECT_EQ(allocatorOfArray(copy.getData()), pools());
    EXPECT_EQ(copy, largeValue);
}

TEST_F(ArenaValueTest, PartsOfAReadValueOutliveItInAnyOrderAndOnAnyThread)
{
    const Bytes bytes = written(600);
    Object value;
    DeSerializer reader(bytes.data(), static_cast<int>(bytes.size()));
    ASSERT_TRUE(reader.pop(value));
    Object expected(value);
    // Take two entries' values out, release the rest of the value first, then the parts on
    // another thread: every part keeps its contents until it goes.
    Object text = tableOf(value).getValueAt(300);
    Object inner(std::move(const_cast<Object&>(tableOf(value).getValueAt(301))));
    EXPECT_EQ(allocatorOfArray(inner.getData()), allocatorOfArray(value.getData())) << "moved, not copied";
    value = Object();
    EXPECT_EQ(ValueObject<JString>(text).getDataCopy(), JString(L"text300"));
    const Hashtable& innerTable = tableOf(inner);
    ASSERT_EQ(innerTable.getSize(), 1u);
    EXPECT_EQ(ValueObject<int>(innerTable.getValueAt(0)).getDataCopy(), 301);
    std::thread([&] {
        inner = Object();
        text = Object();
    }).join();
    // Reading the same bytes again gives the same value.
    Object again;
    DeSerializer second(bytes.data(), static_cast<int>(bytes.size()));
    ASSERT_TRUE(second.pop(again));
    EXPECT_EQ(again, expected);
}

TEST_F(ArenaValueTest, ReleasedChunksServeTheNextReadsUpToABound)
{
    MessageArena::releaseSpareChunks();
    const Bytes bytes = written(1000);
    std::size_t reserved = 0;
    {
        Object value;
        DeSerializer reader(bytes.data(), static_cast<int>(bytes.size()));
        ASSERT_TRUE(reader.pop(value));
        reserved = dynamic_cast<const MessageArena*>(allocatorOfArray(value.getData()))->getReservedBytes();
        EXPECT_EQ(MessageArena::getSpareBytes(), 0u);
    }
    EXPECT_EQ(MessageArena::getSpareBytes(), reserved) << "every chunk of the released value is kept";
    {
        Object value;
        DeSerializer reader(bytes.data(), static_cast<int>(bytes.size()));
        ASSERT_TRUE(reader.pop(value));
        EXPECT_EQ(MessageArena::getSpareBytes(), 0u) << "the same value takes the same chunks again";
    }
    // Many values released together: the spare chunks stay within their bound.
    const Bytes large = written(6000);
    {
        std::vector<Object> values(8);
        for (Object& value : values) {
            DeSerializer reader(large.data(), static_cast<int>(large.size()));
            ASSERT_TRUE(reader.pop(value));
        }
    }
    EXPECT_LE(MessageArena::getSpareBytes(), std::size_t { 4 } << 20);
    EXPECT_GT(MessageArena::getSpareBytes(), reserved);
    MessageArena::releaseSpareChunks();
    EXPECT_EQ(MessageArena::getSpareBytes(), 0u);
}

TEST_F(ArenaValueTest, AReadThatAllocatesNothingCreatesNoArenaAndARefusedOneLeavesNull)
{
    const Bytes number = hex("69 00 00 03 E8");
    Helpers::DeSerializerImplementation reader(number.data(), static_cast<int>(number.size()));
    Object value;
    ASSERT_TRUE(reader.readObject(value));
    EXPECT_EQ(Memory::Internal::currentArena(), nullptr);
    // A table whose last entry is cut off: refused, logged, null; the blocks read so far go back.
    Bytes cut = written(50);
    cut.resize(cut.size() - 3);
    Helpers::DeSerializerImplementation cutReader(cut.data(), static_cast<int>(cut.size()));
    EXPECT_FALSE(cutReader.readObject(value));
    EXPECT_EQ(value.getType(), TypeCode::EG_NULL);
    EXPECT_FALSE(listener.lines.empty());
}

// A string read on its own keeps its characters in its own block, right behind it. Moving it out
// copies the characters (the block goes with the value), growing it leaves the block alone, and
// every part keeps its text once the value is gone.
TEST_F(ArenaValueTest, AStringReadOnItsOwnSharesItsBlockAndMovesOutByCopy)
{
    // "a", e acute, "b": 4 bytes of UTF-8, 3 characters.
    const Bytes bytes = hex("73 00 04 61 C3 A9 62");
    const JString expected(L"a\u00E9b");
    Object value;
    DeSerializer reader(bytes.data(), static_cast<int>(bytes.size()));
    ASSERT_TRUE(reader.pop(value));
    auto& text = *const_cast<JString*>(static_cast<const JString*>(value.getData()));
    EXPECT_EQ(text, expected);
    EXPECT_EQ(text.length(), 3u);
    EXPECT_EQ(text.capacity(), 4u) << "as fromUtf8 gives";
    EXPECT_EQ(text.cstr(), reinterpret_cast<const EG_CHAR*>(&text + 1)) << "characters behind the string";
    EXPECT_EQ(text.cstr()[3], 0);
    EXPECT_EQ(ValueObject<JString>(value).getDataCopy(), expected);

    JString moved(std::move(text));
    EXPECT_EQ(moved, expected);
    EXPECT_NE(moved.cstr(), reinterpret_cast<const EG_CHAR*>(&moved + 1));
    EXPECT_EQ(text.length(), 0u);
    // The emptied string takes text again; then grows in place within its capacity, then beyond it.
    text = JString(L"xy");
    text += L"z";
    text += L"-longer than before";
    EXPECT_EQ(text, JString(L"xyz-longer than before"));
    JString assigned(L"old");
    value = Object();
    ASSERT_TRUE(DeSerializer(bytes.data(), static_cast<int>(bytes.size())).pop(value));
    auto& again = *const_cast<JString*>(static_cast<const JString*>(value.getData()));
    again += L"!";
    EXPECT_EQ(again.cstr(), reinterpret_cast<const EG_CHAR*>(&again + 1)) << "room for one more in place";
    assigned = std::move(again);
    again += L"?";
    value = Object();
    EXPECT_EQ(moved, expected);
    EXPECT_EQ(assigned, JString(L"a\u00E9b!"));
    assigned += L" and more";
    EXPECT_EQ(assigned, JString(L"a\u00E9b! and more"));

    // An empty string read on its own is the empty string.
    const Bytes empty = hex("73 00 00");
    ASSERT_TRUE(DeSerializer(empty.data(), static_cast<int>(empty.size())).pop(value));
    EXPECT_EQ(ValueObject<JString>(value).getDataCopy(), JString());
}

// Values that read as null still give back every block their read cut: once the reads end, each
// arena has gone back to the spare chunks.
TEST_F(ArenaValueTest, ValuesReadAsNullGiveTheirArenaBack)
{
    struct Case {
        const char* name;
        const char* bytes;
        bool read;
    };
    const Case cases[] = {
        { "array of arrays of an unregistered custom type", "79 00 01 79 00 01 63 09 00 02 AA BB", true },
        { "two such sub-arrays", "79 00 02 79 00 01 63 09 00 01 AA 00 01 63 09 00 01 BB", true },
        { "sub-arrays of different shapes", "79 00 02 79 00 01 69 00 00 00 01 00 01 63 09 00 01 BB", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageArena::releaseSpareChunks();
        const Bytes bytes = hex(c.bytes);
        {
            Helpers::DeSerializerImplementation reader(bytes.data(), static_cast<int>(bytes.size()));
            Object value;
            EXPECT_EQ(reader.readObject(value), c.read);
            EXPECT_EQ(value.getType(), TypeCode::EG_NULL);
        }
        EXPECT_EQ(MessageArena::getSpareBytes(), MessageArena::FIRST_CHUNK) << "the arena went back";
    }
    MessageArena::releaseSpareChunks();
}

} // namespace
