// A TLS server on 127.0.0.1 with a freshly made self-signed certificate (valid for the
// address), for the test that TLS verification stays on.
#pragma once

#include "tests/engine/online/LoopbackListener.h"

#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

// Serves one connection at a time on its own thread. The two flags belong together: served()
// without handshakeCompleted() means that a client did connect but the handshake failed, which
// differs from a client that never came.
class SelfSignedTlsServer {
public:
    SelfSignedTlsServer()
    {
        key_ = EVP_EC_gen("P-256");
        certificate_ = X509_new();
        // The version field counts from zero, so 2 means X.509 version 3, which extensions
        // require.
        X509_set_version(certificate_, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(certificate_), 1);
        // Valid from one minute ago until one hour from now.
        X509_gmtime_adj(X509_getm_notBefore(certificate_), -60);
        X509_gmtime_adj(X509_getm_notAfter(certificate_), 3600);
        X509_set_pubkey(certificate_, key_);
        X509_NAME* name = X509_get_subject_name(certificate_);
        X509_NAME_add_entry_by_txt(
            name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // Issuer equals subject, and the certificate is signed with its own key below, which makes
        // it self-signed.
        X509_set_issuer_name(certificate_, name);
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        X509V3_set_ctx(&context, certificate_, certificate_, nullptr, nullptr, 0);
        // Clients match an IP address against this extension, so the address fits and only the
        // missing trust is left to object to. X509_add_ext stores a copy, hence the free.
        if (X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name, "IP:127.0.0.1")) {
            X509_add_ext(certificate_, san, -1);
            X509_EXTENSION_free(san);
        }
        // Signing comes last because the signature covers all the fields set above.
        X509_sign(certificate_, key_, EVP_sha256());
        tls_ = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate(tls_, certificate_);
        SSL_CTX_use_PrivateKey(tls_, key_);

        listener_ = openLoopbackListener(port_);
        thread_ = std::thread([this] { serve(); });
    }
    ~SelfSignedTlsServer()
    {
        // The thread uses tls_ and listener_, so it has to be joined before either is released.
        stopping_ = true;
        if (thread_.joinable())
            thread_.join();
        ::close(listener_);
        SSL_CTX_free(tls_);
        X509_free(certificate_);
        EVP_PKEY_free(key_);
    }
    SelfSignedTlsServer(const SelfSignedTlsServer&) = delete;
    SelfSignedTlsServer& operator=(const SelfSignedTlsServer&) = delete;

    std::string address() const { return "https://127.0.0.1:" + std::to_string(port_); }
    bool served() const { return served_.load(); }
    bool handshakeCompleted() const { return handshakeCompleted_.load(); }

private:
    void serve()
    {
        while (!stopping_) {
            pollfd entry { listener_, POLLIN, 0 };
            if (::poll(&entry, 1, 20) <= 0)
                continue;
            int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0)
                continue;
            SSL* connection = SSL_new(tls_);
            SSL_set_fd(connection, client);
            // Set before the handshake, so a client that refuses the certificate is still counted.
            served_ = true;
            if (SSL_accept(connection) == 1) {
                handshakeCompleted_ = true;
                const char reply[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
                // The size leaves out the literal's terminating zero.
                SSL_write(connection, reply, sizeof(reply) - 1);
                SSL_shutdown(connection);
            }
            // SSL_set_fd does not hand over the socket, so it still needs its own close.
            SSL_free(connection);
            ::close(client);
        }
    }

    EVP_PKEY* key_ = nullptr;
    X509* certificate_ = nullptr;
    SSL_CTX* tls_ = nullptr;
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
    // The flags cross between the test's thread and the serving one without a lock, hence atomics.
    std::atomic<bool> stopping_ { false };
    std::atomic<bool> served_ { false };
    std::atomic<bool> handshakeCompleted_ { false };
};
