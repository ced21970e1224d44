#include "libraries/ios/realtime/loadbalancing/PuncherClient.h"

#include "libraries/ios/realtime/common/DeSerializer.h"
#include "libraries/ios/realtime/common/ValueObject.h"
#include "libraries/ios/realtime/loadbalancing/Client.h"

#define PUNCHER_CLIENT_LOG(level, ...)                                                                                 \
    mLogger.log(::Nexus::Common::DebugLevel::level, __FILE__, __func__, true, __LINE__, __VA_ARGS__)

namespace Nexus::LoadBalancing::Internal {

using Common::nByte;

PuncherClient::PuncherClient(Client& client, Listener& listener, const Common::Logger& logger)
    : mClient(client)
    , mListener(listener)
    , mLogger(logger)
{
}

PuncherClient::~PuncherClient() = default;

bool PuncherClient::initPuncher()
{
    // A room entry after an earlier one starts afresh: the old puncher, its socket and connections go.
    mPuncher = std::make_unique<Realtime::Punchthrough::Puncher>(*this, mLogger);
    if (mPuncher->init(this))
        PUNCHER_CLIENT_LOG(INFO, L"Puncher init OK");
    else
        PUNCHER_CLIENT_LOG(ERROR, L"Failed to init Puncher");
    return true;
}

bool PuncherClient::startPunch(int playerNumber)
{
    if (!mPuncher) {
        PUNCHER_CLIENT_LOG(ERROR, L"startPunch: puncher is not initialized");
        return false;
    }
    const bool started = mPuncher->startPunch(playerNumber);
    if (started)
        PUNCHER_CLIENT_LOG(DEBUG, L"punch started with player %d", playerNumber);
    else
        PUNCHER_CLIENT_LOG(ERROR, L"punch start failed with player %d", playerNumber);
    return started;
}

void PuncherClient::service()
{
    if (mPuncher)
        mPuncher->service();
}

bool PuncherClient::processRelayPackage(const std::vector<nByte>& bytes, int fromPlayer)
{
    return mPuncher && mPuncher->processPackage(bytes, true, nullptr, fromPlayer);
}

int PuncherClient::getLocalPlayerNumber()
{
    return mClient.getLocalPlayer().getNumber();
}

bool PuncherClient::sendRelay(const std::vector<nByte>& bytes, const Common::JVector<int>& targetPlayers)
{
    if (bytes.empty())
        return false;
    const RaiseEventOptions options(
        0, 0, targetPlayers.getSize() ? targetPlayers.begin() : nullptr, static_cast<short>(targetPlayers.getSize()));
    return mClient.getPeer().opRaiseEvent(
        true, Common::ValueObject<nByte>(bytes.data(), static_cast<int>(bytes.size())), EventCode::PUNCH, options);
}

void PuncherClient::onReceive(const std::vector<nByte>& bytes, int playerNumber, bool relayed)
{
    Common::Object message;
    Common::DeSerializer reader(bytes.data(), static_cast<int>(bytes.size()));
    if (!reader.pop(message)) {
        PUNCHER_CLIENT_LOG(ERROR, L"user data of %u bytes from player %d holds no readable value",
            static_cast<unsigned int>(bytes.size()), playerNumber);
        return;
    }
    mListener.onDirectMessage(message, playerNumber, relayed);
}

} // namespace Nexus::LoadBalancing::Internal
