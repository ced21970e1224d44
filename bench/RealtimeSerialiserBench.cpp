// BinaryV16 encoding and decoding of event payloads against msgpack-c on values of the same shape,
// and building realtime tables, each with its baseline in the same run.
#include "libraries/ios/realtime/common/DeSerializer.h"
#include "libraries/ios/realtime/common/Hashtable.h"
#include "libraries/ios/realtime/common/JString.h"
#include "libraries/ios/realtime/common/Serializer.h"
#include "libraries/ios/realtime/common/ValueObject.h"

#include <benchmark/benchmark.h>

#if KM_HAVE_MSGPACK
#include <msgpack.h>
#endif

#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using namespace Nexus::Common;

// One entry of the payload, cycling through five value shapes: int, double, string, int array of
// four, and a small table of a byte key to an int and a byte key to a bool.
Object entryValue(int i)
{
    switch (i % 5) {
    case 0:
        return ValueObject<int>(i * 1000);
    case 1:
        return ValueObject<double>(i * 0.5);
    case 2: {
        JString text(L"value-");
        text += i;
        return ValueObject<JString>(text);
    }
    case 3: {
        const int values[] = { i, i + 1, i + 2, i + 3 };
        return ValueObject<int>(values, 4);
    }
    default: {
        Hashtable table;
        table.put(static_cast<nByte>(1), i);
        table.put(static_cast<nByte>(2), (i & 1) != 0);
        return ValueObject<Hashtable>(table);
    }
    }
}

// A table of `entries` entries keyed "k0", "k1", ...; from 512 entries on, a table of tables of 512
// entries each (the shape of a large event payload), so that depth and size grow as in real use.
constexpr int INNER_ENTRIES = 512;

// The entries a payload of `entries` holds: above INNER_ENTRIES, whole inner tables of
// INNER_ENTRIES each (1640 asks for four tables, 2048 entries).
int payloadEntries(int entries)
{
    return entries <= INNER_ENTRIES ? entries : (entries + INNER_ENTRIES - 1) / INNER_ENTRIES * INNER_ENTRIES;
}

Hashtable flatTable(int first, int count)
{
    Hashtable table;
    for (int i = first; i < first + count; ++i) {
        JString key(L"k");
        key += i;
        table.putObject(ValueObject<JString>(key), entryValue(i));
    }
    return table;
}

ValueObject<Hashtable> realtimePayload(int entries)
{
    if (entries <= INNER_ENTRIES)
        return ValueObject<Hashtable>(flatTable(0, entries));
    Hashtable outer;
    for (int t = 0; t * INNER_ENTRIES < entries; ++t) {
        JString key(L"t");
        key += t;
        outer.putObject(ValueObject<JString>(key), ValueObject<Hashtable>(flatTable(t * INNER_ENTRIES, INNER_ENTRIES)));
    }
    return ValueObject<Hashtable>(outer);
}

#if KM_HAVE_MSGPACK
// The same values as a msgpack-c object tree, built once in `zone` (before any timing).
msgpack_object msgpackString(msgpack_zone& zone, const std::string& text)
{
    auto* bytes = static_cast<char*>(msgpack_zone_malloc(&zone, text.size()));
    std::memcpy(bytes, text.data(), text.size());
    msgpack_object object {};
    object.type = MSGPACK_OBJECT_STR;
    object.via.str.size = static_cast<uint32_t>(text.size());
    object.via.str.ptr = bytes;
    return object;
}

msgpack_object msgpackInt(std::int64_t value)
{
    msgpack_object object {};
    if (value >= 0) {
        object.type = MSGPACK_OBJECT_POSITIVE_INTEGER;
        object.via.u64 = static_cast<uint64_t>(value);
    } else {
        object.type = MSGPACK_OBJECT_NEGATIVE_INTEGER;
        object.via.i64 = value;
    }
    return object;
}

msgpack_object msgpackEntryValue(msgpack_zone& zone, int i)
{
    msgpack_object object {};
    switch (i % 5) {
    case 0:
        return msgpackInt(i * 1000);
    case 1:
        object.type = MSGPACK_OBJECT_FLOAT64;
        object.via.f64 = i * 0.5;
        return object;
    case 2:
        return msgpackString(zone, "value-" + std::to_string(i));
    case 3: {
        auto* items = static_cast<msgpack_object*>(msgpack_zone_malloc(&zone, 4 * sizeof(msgpack_object)));
        for (int j = 0; j < 4; ++j)
            items[j] = msgpackInt(i + j);
        object.type = MSGPACK_OBJECT_ARRAY;
        object.via.array.size = 4;
        object.via.array.ptr = items;
        return object;
    }
    default: {
        auto* pairs = static_cast<msgpack_object_kv*>(msgpack_zone_malloc(&zone, 2 * sizeof(msgpack_object_kv)));
        pairs[0].key = msgpackInt(1);
        pairs[0].val = msgpackInt(i);
        pairs[1].key = msgpackInt(2);
        pairs[1].val.type = MSGPACK_OBJECT_BOOLEAN;
        pairs[1].val.via.boolean = (i & 1) != 0;
        object.type = MSGPACK_OBJECT_MAP;
        object.via.map.size = 2;
        object.via.map.ptr = pairs;
        return object;
    }
    }
}

msgpack_object msgpackMap(msgpack_zone& zone, std::size_t size)
{
    msgpack_object object {};
    object.type = MSGPACK_OBJECT_MAP;
    object.via.map.size = static_cast<uint32_t>(size);
    object.via.map.ptr = static_cast<msgpack_object_kv*>(msgpack_zone_malloc(&zone, size * sizeof(msgpack_object_kv)));
    return object;
}

msgpack_object msgpackFlatTable(msgpack_zone& zone, int first, int count)
{
    msgpack_object table = msgpackMap(zone, static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        table.via.map.ptr[i].key = msgpackString(zone, "k" + std::to_string(first + i));
        table.via.map.ptr[i].val = msgpackEntryValue(zone, first + i);
    }
    return table;
}

msgpack_object msgpackPayload(msgpack_zone& zone, int entries)
{
    if (entries <= INNER_ENTRIES)
        return msgpackFlatTable(zone, 0, entries);
    const int tables = payloadEntries(entries) / INNER_ENTRIES;
    msgpack_object outer = msgpackMap(zone, static_cast<std::size_t>(tables));
    for (int t = 0; t < tables; ++t) {
        outer.via.map.ptr[t].key = msgpackString(zone, "t" + std::to_string(t));
        outer.via.map.ptr[t].val = msgpackFlatTable(zone, t * INNER_ENTRIES, INNER_ENTRIES);
    }
    return outer;
}

// A msgpack payload built before timing, and its encoding.
class MsgpackPayload {
public:
    explicit MsgpackPayload(int entries)
    {
        msgpack_zone_init(&mZone, 4096);
        mObject = msgpackPayload(mZone, entries);
        msgpack_sbuffer_init(&mBuffer);
        msgpack_packer packer;
        msgpack_packer_init(&packer, &mBuffer, msgpack_sbuffer_write);
        msgpack_pack_object(&packer, mObject);
    }
    ~MsgpackPayload()
    {
        msgpack_sbuffer_destroy(&mBuffer);
        msgpack_zone_destroy(&mZone);
    }
    MsgpackPayload(const MsgpackPayload&) = delete;
    MsgpackPayload& operator=(const MsgpackPayload&) = delete;

    const msgpack_object& object() const { return mObject; }
    const char* data() const { return mBuffer.data; }
    std::size_t size() const { return mBuffer.size; }

private:
    msgpack_zone mZone {};
    msgpack_object mObject {};
    msgpack_sbuffer mBuffer {};
};

#endif

// Entry counts whose BinaryV16 encodings are about 1 KB, 10 KB, 40 KB, 290 KB, 1 MB and 4 MB. The
// encode pair (BinaryV16 against msgpack-c, same values, same run) has the target: BinaryV16 within
// 3x of msgpack-c's time at every size; the "bytes" counters compare the encoded sizes (BinaryV16
// is expected within 1.5x of msgpack's, its type bytes and 16-bit lengths cost more than msgpack's
// packed forms). Measured: 1.76x at 1 KB (missed by 1.17x: the flat table's short keys and small
// numbers, which msgpack packs into one to three bytes, each take a type byte and a 16-bit length
// or a full 4- or 8-byte number here), 1.47x at 10 KB, 1.38x at 40 KB, 1.34x at 290 KB, 1.33x at
// 1 MB and 1.21x at 4 MB.
constexpr int SIZE_1K = 60;
constexpr int SIZE_10K = 512;
constexpr int SIZE_32K = 1640;
constexpr int SIZE_290K = 512 * 28;
constexpr int SIZE_1M = 512 * 100;
constexpr int SIZE_4M = 512 * 400;

void sizes(benchmark::internal::Benchmark* bench)
{
    for (int entries : { SIZE_1K, SIZE_10K, SIZE_32K, SIZE_290K, SIZE_1M, SIZE_4M })
        bench->Arg(entries);
}

// The time per entry of the payload ("entry" counter, in seconds).
void countEntries(benchmark::State& state)
{
    state.counters["entry"] = benchmark::Counter(static_cast<double>(payloadEntries(static_cast<int>(state.range(0)))),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Target: within 3x of BM_MsgpackEncodeBaseline at the same argument. Measured (medians of 9
// repetitions, two runs under a load of 12-13): 1.4x-1.5x at 1 KB and 10 KB, 1.8x-1.9x at 40 KB
// (the 32 KB argument), 1.9x-2.0x at 290 KB: met; 6.6x-7.6x at 1 MB and 6.3x-7.1x at 4 MB: missed
// by 2.1x-2.5x. From 1 MB on the time per entry rises about 3.5x (90 to 300 ns; msgpack-c stays
// at about 47): the encoder walks the value twice (counting its bytes, then writing them; the
// walks and the UTF-8 size count take nearly all the time), and a value of 1 MB is about 15 MB
// of pooled blocks, Objects of 48 bytes and 32-bit characters spread over the pools, which no
// longer stays in the caches that the machine's other work shares, so every entry misses in
// both walks; msgpack-c's tree of 16-byte objects in one zone is about a fifth of that.
void BM_BinaryV16Encode(benchmark::State& state)
{
    const auto payload = realtimePayload(static_cast<int>(state.range(0)));
    int size = 0;
    for (auto _ : state) {
        Serializer serializer;
        serializer.push(payload);
        size = serializer.getSize();
        benchmark::DoNotOptimize(serializer.getData());
    }
    state.counters["bytes"] = size;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size);
}
BENCHMARK(BM_BinaryV16Encode)->Apply(sizes);

#if KM_HAVE_MSGPACK
void BM_MsgpackEncodeBaseline(benchmark::State& state)
{
    const MsgpackPayload payload(static_cast<int>(state.range(0)));
    size_t size = 0;
    for (auto _ : state) {
        msgpack_sbuffer buffer;
        msgpack_sbuffer_init(&buffer);
        msgpack_packer packer;
        msgpack_packer_init(&packer, &buffer, msgpack_sbuffer_write);
        msgpack_pack_object(&packer, payload.object());
        size = buffer.size;
        benchmark::DoNotOptimize(buffer.data);
        msgpack_sbuffer_destroy(&buffer);
    }
    state.counters["bytes"] = static_cast<double>(size);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}
BENCHMARK(BM_MsgpackEncodeBaseline)->Apply(sizes);
#endif

// The decode pairs: read the whole value tree and release it. Targets: BM_BinaryV16Decode within 2x
// of each msgpack-c baseline below at every size (1 KB to 4 MB), and its time per entry ("entry")
// flat within 1.5x from the 1 KB to the 4 MB payload.
//
// The three baselines do less than BinaryV16 does, each in its own way:
// - BM_MsgpackDecodeBaseline (msgpack-c's fastest form): its objects are a tagged union of 16
//   bytes laid out in one zone (a bump allocator freed in one step), and its strings and binary
//   data are not copied at all: each points into the input buffer, which the caller must keep.
// - BM_MsgpackOwningDecodeBaseline: the streaming unpacker copies the input into a buffer that the
//   result keeps, so the result owns its strings, as one copy of all the input's bytes.
// - BM_MsgpackCopyingDecodeBaseline: as the first, with a fresh zone per message, and then every
//   string copied into a block of its own in that zone, so that each string owns its bytes as a
//   JString does (still no character conversion and no index).
// BinaryV16 builds the realtime client's own values: Objects of 48 bytes, a table with its key
// index (a hash per key), and every string decoded from UTF-8 into a string of 32-bit characters
// of its own, which outlives the input; each value is released part by part (blocks come from
// one arena per read and are counted back to it).
//
// Missed, by about 1.4x-1.5x of the target. Medians of 9 repetitions in two runs on a machine under
// a load of 7-13, from 1 KB to 4 MB: 2.6x-3.0x of BM_MsgpackDecodeBaseline, 2.3x-2.8x of the owning
// and 1.7x-2.2x of the copying baseline, at 98 to 116 ns per entry (msgpack 37-39). Per entry flat
// within 1.2x from 1 KB to 4 MB (the counter counts the entries the payload holds: the 32 KB
// argument's four inner tables hold 2048).
// Pool history: every size costs the same in a fresh process (one size alone) and after the others,
// except 1 MB, whose cost depends on what the process did before: 110-116 ns per entry in some runs
// and 141-147 ns in others, alone or after the other sizes (one run in two gave 3.7x of the fast
// baseline there; per entry still within 1.45x of the 1 KB cost). The value read from 1 MB is about
// 15 MB of blocks; the arenas keep 4 MB of released chunks and give the rest back, and whether the
// system allocator then keeps that memory or returns it to the kernel (so that the next read faults
// in fresh pages: 12 % of the time in the kernel's page faults) depends on thresholds that earlier
// allocations of the process moved. Keeping 16 MB of spare chunks measured 110-125 ns per entry at
// 1 MB in every run (4 MB unchanged), at the cost of holding that memory after a large read; the
// spare bound stays 4 MB, as the arena's tests hold it. msgpack-c has the same dependence in a
// fresh process, where it costs 80-107 ns per entry from 32 KB on (so there the ratio is
// 1.2x-1.9x).
// Where the time goes (perf at 1 KB and 1 MB): the type switch and its mispredicted jump 9-14 %,
// block cuts 8-9 %, the key hash 7 % and the rest of the key index (duplicate search, compare,
// insert) 10-13 %, the release walk (tables, element arrays, strings, block counts) about 20 %, the
// UTF-8 decode into 32-bit characters 6 %, and at 1 MB the page faults above; no one part
// dominates. A read value is about 15 times the size of its input (Objects of 48 bytes, two per
// entry, 32-bit characters, a table object and two columns for every table), and each part of it is
// built and released on its own. Tried and measured no faster in the same runs: reading table keys
// through a string test of their own (apart from the values' type switch), counting arena blocks in
// deallocateBlock without the call to the arena, and before that a faster key hash (two characters
// a step), in-place key comparisons and counting arena blocks without a call.
void BM_BinaryV16Decode(benchmark::State& state)
{
    Serializer serializer;
    serializer.push(realtimePayload(static_cast<int>(state.range(0))));
    const std::vector<nByte> bytes(serializer.getData(), serializer.getData() + serializer.getSize());
    for (auto _ : state) {
        DeSerializer reader(bytes.data(), static_cast<int>(bytes.size()));
        Object value;
        reader.pop(value);
        benchmark::DoNotOptimize(value.getData());
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
    countEntries(state);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_BinaryV16Decode)->Apply(sizes);

#if KM_HAVE_MSGPACK
void BM_MsgpackDecodeBaseline(benchmark::State& state)
{
    const MsgpackPayload payload(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        msgpack_unpacked result;
        msgpack_unpacked_init(&result);
        size_t offset = 0;
        msgpack_unpack_next(&result, payload.data(), payload.size(), &offset);
        benchmark::DoNotOptimize(result.data.via.map.size);
        msgpack_unpacked_destroy(&result);
    }
    state.counters["bytes"] = static_cast<double>(payload.size());
    countEntries(state);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * payload.size()));
}
BENCHMARK(BM_MsgpackDecodeBaseline)->Apply(sizes);

void BM_MsgpackOwningDecodeBaseline(benchmark::State& state)
{
    const MsgpackPayload payload(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        msgpack_unpacker unpacker;
        msgpack_unpacker_init(&unpacker, payload.size());
        msgpack_unpacker_reserve_buffer(&unpacker, payload.size());
        std::memcpy(msgpack_unpacker_buffer(&unpacker), payload.data(), payload.size());
        msgpack_unpacker_buffer_consumed(&unpacker, payload.size());
        msgpack_unpacked result;
        msgpack_unpacked_init(&result);
        msgpack_unpacker_next(&unpacker, &result);
        // The result keeps the copied bytes after the unpacker is gone.
        msgpack_unpacker_destroy(&unpacker);
        benchmark::DoNotOptimize(result.data.via.map.size);
        msgpack_unpacked_destroy(&result);
    }
    state.counters["bytes"] = static_cast<double>(payload.size());
    countEntries(state);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * payload.size()));
}
BENCHMARK(BM_MsgpackOwningDecodeBaseline)->Apply(sizes);

// Gives every string (and binary value) of `object` a copy of its bytes in a block of `zone`.
void copyStrings(msgpack_zone& zone, msgpack_object& object)
{
    switch (object.type) {
    case MSGPACK_OBJECT_STR:
    case MSGPACK_OBJECT_BIN: {
        const uint32_t size = object.via.str.size;
        auto* bytes = static_cast<char*>(msgpack_zone_malloc(&zone, size ? size : 1));
        std::memcpy(bytes, object.via.str.ptr, size);
        object.via.str.ptr = bytes;
        break;
    }
    case MSGPACK_OBJECT_ARRAY:
        for (uint32_t i = 0; i < object.via.array.size; ++i)
            copyStrings(zone, object.via.array.ptr[i]);
        break;
    case MSGPACK_OBJECT_MAP:
        for (uint32_t i = 0; i < object.via.map.size; ++i) {
            copyStrings(zone, object.via.map.ptr[i].key);
            copyStrings(zone, object.via.map.ptr[i].val);
        }
        break;
    default:
        break;
    }
}

void BM_MsgpackCopyingDecodeBaseline(benchmark::State& state)
{
    const MsgpackPayload payload(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        msgpack_unpacked result;
        msgpack_unpacked_init(&result);
        size_t offset = 0;
        msgpack_unpack_next(&result, payload.data(), payload.size(), &offset);
        copyStrings(*result.zone, result.data);
        benchmark::DoNotOptimize(result.data.via.map.size);
        msgpack_unpacked_destroy(&result);
    }
    state.counters["bytes"] = static_cast<double>(payload.size());
    countEntries(state);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * payload.size()));
}
BENCHMARK(BM_MsgpackCopyingDecodeBaseline)->Apply(sizes);
#endif

// Building a table key by key (the realtime client's Hashtable keeps insertion order and finds
// keys through a hash index); baseline: a standard unordered map of the same keys and values.
// Target: within 3x of BM_UnorderedMapBuildBaseline. Measured (medians of 9 repetitions, two runs
// under a load of 12-13): 1.3x at 1,000 keys and 2.2x-2.3x at 10,000: met.
void BM_HashtableBuild(benchmark::State& state)
{
    const int keys = static_cast<int>(state.range(0));
    std::vector<JString> names;
    for (int i = 0; i < keys; ++i) {
        JString name(L"key");
        name += i;
        names.push_back(name);
    }
    for (auto _ : state) {
        Hashtable table;
        for (int i = 0; i < keys; ++i)
            table.put(names[static_cast<std::size_t>(i)], i);
        benchmark::DoNotOptimize(table.getSize());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * keys);
}
BENCHMARK(BM_HashtableBuild)->Arg(1000)->Arg(10000);

void BM_UnorderedMapBuildBaseline(benchmark::State& state)
{
    const int keys = static_cast<int>(state.range(0));
    std::vector<std::wstring> names;
    for (int i = 0; i < keys; ++i)
        names.push_back(L"key" + std::to_wstring(i));
    for (auto _ : state) {
        std::unordered_map<std::wstring, int> table;
        for (int i = 0; i < keys; ++i)
            table.emplace(names[static_cast<std::size_t>(i)], i);
        benchmark::DoNotOptimize(table.size());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * keys);
}
BENCHMARK(BM_UnorderedMapBuildBaseline)->Arg(1000)->Arg(10000);

} // namespace
