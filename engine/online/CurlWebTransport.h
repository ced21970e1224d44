// CurlWebTransport: the web transport over libcurl, with TLS verification always on.
#pragma once

#include "engine/online/IWebTransport.h"

// Each transfer uses its own easy handle: only http and https, no redirects followed, the
// peer's certificate and host name verified, the time-out applied to the whole transfer,
// the body capped, and a cancel check at every progress call-back so that a quit ends a
// transfer in flight within about a second. Form fields are encoded here and sent as the
// body of a POST; nothing of them goes into the address. Bodies for a file go to a temporary
// file beside it that is renamed over it only after a complete 2xx reply.
class CurlWebTransport : public IWebTransport {
public:
    CurlWebTransport();
    WebTransferResult perform(const WebTransfer& transfer, const std::atomic<bool>& cancelled) override;
};
