// BinaryV16 encoding and decoding of event payloads against msgpack-c on values of the same shape,
// and building realtime tables, each with its baseline in the same run.
#include "libraries/ios/realtime/common/DeSerializer.h"
#include "libraries/ios/realtime/common/Hashtable.h"
#include "libraries/ios/realtime/common/JString.h"
#include "libraries/ios/realtime/common/Serializer.h"
#include "libraries/ios/realtime/common/ValueObject.h"

#include <benchmark/benchmark.h>

#include <msgpack.h>

#include <cstdio>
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

ValueObject<Hashtable> realtimePayload(int entries)
{
    Hashtable table;
    for (int i = 0; i < entries; ++i) {
        JString key(L"k");
        key += i;
        table.putObject(ValueObject<JString>(key), entryValue(i));
    }
    return ValueObject<Hashtable>(table);
}

void packMsgpack(msgpack_packer& packer, int entries)
{
    msgpack_pack_map(&packer, static_cast<size_t>(entries));
    char text[32];
    for (int i = 0; i < entries; ++i) {
        const int keyLength = std::snprintf(text, sizeof(text), "k%d", i);
        msgpack_pack_str(&packer, static_cast<size_t>(keyLength));
        msgpack_pack_str_body(&packer, text, static_cast<size_t>(keyLength));
        switch (i % 5) {
        case 0:
            msgpack_pack_int(&packer, i * 1000);
            break;
        case 1:
            msgpack_pack_double(&packer, i * 0.5);
            break;
        case 2: {
            const int length = std::snprintf(text, sizeof(text), "value-%d", i);
            msgpack_pack_str(&packer, static_cast<size_t>(length));
            msgpack_pack_str_body(&packer, text, static_cast<size_t>(length));
            break;
        }
        case 3:
            msgpack_pack_array(&packer, 4);
            for (int j = 0; j < 4; ++j)
                msgpack_pack_int(&packer, i + j);
            break;
        default:
            msgpack_pack_map(&packer, 2);
            msgpack_pack_unsigned_char(&packer, 1);
            msgpack_pack_int(&packer, i);
            msgpack_pack_unsigned_char(&packer, 2);
            if (i & 1)
                msgpack_pack_true(&packer);
            else
                msgpack_pack_false(&packer);
            break;
        }
    }
}

// Entry counts whose BinaryV16 encodings are about 1 KB and 32 KB.
constexpr int SMALL = 60;
constexpr int LARGE = 1640;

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
BENCHMARK(BM_BinaryV16Encode)->Arg(SMALL)->Arg(LARGE);

void BM_MsgpackEncodeBaseline(benchmark::State& state)
{
    const int entries = static_cast<int>(state.range(0));
    size_t size = 0;
    for (auto _ : state) {
        msgpack_sbuffer buffer;
        msgpack_sbuffer_init(&buffer);
        msgpack_packer packer;
        msgpack_packer_init(&packer, &buffer, msgpack_sbuffer_write);
        packMsgpack(packer, entries);
        size = buffer.size;
        benchmark::DoNotOptimize(buffer.data);
        msgpack_sbuffer_destroy(&buffer);
    }
    state.counters["bytes"] = static_cast<double>(size);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}
BENCHMARK(BM_MsgpackEncodeBaseline)->Arg(SMALL)->Arg(LARGE);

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
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_BinaryV16Decode)->Arg(SMALL)->Arg(LARGE);

void BM_MsgpackDecodeBaseline(benchmark::State& state)
{
    msgpack_sbuffer buffer;
    msgpack_sbuffer_init(&buffer);
    msgpack_packer packer;
    msgpack_packer_init(&packer, &buffer, msgpack_sbuffer_write);
    packMsgpack(packer, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        msgpack_unpacked result;
        msgpack_unpacked_init(&result);
        size_t offset = 0;
        msgpack_unpack_next(&result, buffer.data, buffer.size, &offset);
        benchmark::DoNotOptimize(result.data.via.map.size);
        msgpack_unpacked_destroy(&result);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * buffer.size));
    msgpack_sbuffer_destroy(&buffer);
}
BENCHMARK(BM_MsgpackDecodeBaseline)->Arg(SMALL)->Arg(LARGE);

// Building a table key by key (the realtime client's Hashtable keeps insertion order and finds
// keys through a hash index); baseline: a standard unordered map of the same keys and values.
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
