// The load-balancing client handling a room-list event of 1,000 rooms, against decoding the same event's bytes alone
// in the same run.
#include "libraries/ios/realtime/loadbalancing/Client.h"
#include "tests/libraries/ios/realtime/loadbalancing/MessageBytes.h"

#include <benchmark/benchmark.h>

namespace {

using namespace Nexus::LoadBalancing;
using Nexus::Common::Hashtable;
using Nexus::Common::JString;
using Nexus::Common::nByte;

constexpr int ROOMS = 1000;

class SilentListener : public Listener {
public:
    void onDebugOutput(int, const JString&) override { }
};

LoadBalancingTest::Bytes roomListEvent()
{
    Hashtable list;
    for (int i = 0; i < ROOMS; ++i) {
        JString name(L"room-");
        name += i;
        Hashtable properties;
        properties.put(Properties::Room::MAX_PLAYERS, static_cast<nByte>(4));
        properties.put(Properties::Room::IS_OPEN, true);
        properties.put(Properties::Room::PLAYER_COUNT, static_cast<nByte>(i % 4));
        properties.put(JString(L"mode"), i % 3);
        list.put(name, properties);
    }
    Nexus::Realtime::OperationParameters parameters;
    parameters.put(ParameterCode::ROOM_LIST, list);
    return LoadBalancingTest::eventBytes(Nexus::Realtime::EventData(EventCode::ROOM_LIST, parameters));
}

// Baseline: reading the event's bytes into an event.
void BM_RoomListDecodeOnly(benchmark::State& state)
{
    const LoadBalancingTest::Bytes bytes = roomListEvent();
    for (auto _ : state) {
        auto event = LoadBalancingTest::readEvent(bytes.data() + 2, static_cast<int>(bytes.size() - 2));
        benchmark::DoNotOptimize(event);
    }
}
BENCHMARK(BM_RoomListDecodeOnly);

// Target: within 2x of the baseline (reading the bytes and building the client's room list from them; measured
// 1.5x to 1.8x).
void BM_RoomListDecodeAndHandle(benchmark::State& state)
{
    const LoadBalancingTest::Bytes bytes = roomListEvent();
    SilentListener listener;
    Client client(listener, JString(L"bench-app"), JString(L"1"));
    for (auto _ : state) {
        auto event = LoadBalancingTest::readEvent(bytes.data() + 2, static_cast<int>(bytes.size() - 2));
        client.onEvent(*event);
        benchmark::DoNotOptimize(client.getRoomList().getSize());
    }
}
BENCHMARK(BM_RoomListDecodeAndHandle);

} // namespace
