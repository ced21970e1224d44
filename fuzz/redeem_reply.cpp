// Feeds arbitrary text as a redeem reply through the data-tree reader into the currencies'
// redeem handler.
#include "engine/core/Object.h"
#include "engine/online/INetworking.h"
#include "engine/resources/Data.h"
#include "game/data/GameCurrency.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    resetCurrenciesForTests();
    registerCurrency("minerals", "Minerals", "", "", 0, -1);
    registerCurrency("rare_minerals", "Rare Minerals", "", "", 0, -1);
    Data& reply = INetworking::instance().replyData();
    reply = Data::fromJson(text);
    INetworking::instance().dispatch(INetworking::REDEEM_SUCCEEDED, &reply);
    // Redeemed amounts are never negative.
    if (getPlayerCurrency("minerals", -1) < 0 || getPlayerCurrency("rare_minerals", -1) < 0)
        __builtin_trap();
    resetCurrenciesForTests();
    Object::runPendingDeletions();
    return 0;
}
