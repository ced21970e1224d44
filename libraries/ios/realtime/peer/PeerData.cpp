/*
 * Fills in the settings a peer starts with, above all the fixed head of the init message, whose
 * SDK id byte is agreed once per process through one atomic.
 */
#include "libraries/ios/realtime/peer/PeerData.h"

#include <openssl/crypto.h>

#include <atomic>
#include <cstdlib>

namespace Nexus::Realtime::Internal {

namespace {
std::atomic<int>& fixedSdkId()
{
    static std::atomic<int> id { -1 };
    return id;
}
} // namespace

Common::nByte sdkId(Common::nByte selector)
{
    int expected = -1;
    // Succeeds only while the id is still -1, so the first selector wins: after sdkId(0) has
    // stored 3, sdkId(1) returns 3 as well.
    fixedSdkId().compare_exchange_strong(expected, selector ? SDK_ID_SELECTED : SDK_ID);
    return static_cast<Common::nByte>(fixedSdkId().load());
}

void resetSdkId()
{
    fixedSdkId().store(-1);
}

PeerData::PeerData(RealtimeListener& peerListener, Common::Logger& peerLogger, Common::nByte selector)
    : listener(&peerListener)
    , logger(&peerLogger)
    , sdkSelector(selector)
{
    std::srand(static_cast<unsigned>(Common::getTimeMs()));
    initMessage[0] = 0xF3;
    initMessage[1] = 0x00;
    initMessage[2] = 0x01;
    initMessage[3] = 0x06;
    initMessage[INIT_SDK_ID_OFFSET] = sdkId(selector);
    initMessage[INIT_VERSION_OFFSET] = INIT_VERSION;
    initMessage[6] = 12;
}

void PeerData::clearKey()
{
    // The bytes are wiped before reset() ends their lifetime; unlike a plain memset,
    // OPENSSL_cleanse is not optimised away.
    if (encryptionKey)
        OPENSSL_cleanse(encryptionKey->data(), encryptionKey->size());
    encryptionKey.reset();
    isEncryptionAvailable = false;
    keyDerivedByPeer = false;
}

} // namespace Nexus::Realtime::Internal
