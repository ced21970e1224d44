// A small HTTP/1.1 server on 127.0.0.1 for the networking tests: it answers each request
// with what the test's handler says and records what arrived.
#pragma once

#include "tests/engine/online/LoopbackListener.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The parts of a request that tests can check. Headers are not kept, and path is the raw target
// from the request line, including any query.
struct HttpRequestSeen {
    std::string method;
    std::string path;
    std::string body;
};

struct HttpReply {
    int status = 200;
    std::string body;
    // Holds the connection open without answering until the server stops.
    bool hang = false;
};

// One thread serves one connection at a time, so a hanging reply also holds up later clients until
// stop(). The handler runs on that thread without lock_ held: it may call seen(), but it must not
// call stop(), which would make the thread join itself.
class LoopbackHttpServer {
public:
    using Handler = std::function<HttpReply(const HttpRequestSeen&)>;

    explicit LoopbackHttpServer(Handler handler)
        : handler_(std::move(handler))
    {
        // The socket listens before the thread starts, so address() has its real port and clients
        // can connect as soon as the constructor returns.
        listener_ = openLoopbackListener(port_);
        thread_ = std::thread([this] { serve(); });
    }
    ~LoopbackHttpServer() { stop(); }
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // Can be called again, as the destructor does after an explicit stop: the thread is then no
    // longer joinable and listener_ is -1. The flag is set under the lock so that a hanging reply
    // cannot miss the wake-up, and the join comes before the close so that serve() never polls a
    // closed descriptor.
    void stop()
    {
        {
            std::lock_guard<std::mutex> guard(lock_);
            stopping_ = true;
        }
        released_.notify_all();
        if (thread_.joinable())
            thread_.join();
        if (listener_ >= 0)
            ::close(listener_);
        listener_ = -1;
    }

    std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::vector<HttpRequestSeen> seen()
    {
        // Returns a copy, because the serving thread may append at the same time.
        std::lock_guard<std::mutex> guard(lock_);
        return seen_;
    }

    // A port on which nothing listens (bound once, then closed).
    static int closedPort()
    {
        int port = 0;
        ::close(openLoopbackListener(port));
        return port;
    }

private:
    bool stopping()
    {
        std::lock_guard<std::mutex> guard(lock_);
        return stopping_;
    }

    void serve()
    {
        while (!stopping()) {
            pollfd entry { listener_, POLLIN, 0 };
            // The 20 ms timeout bounds how long an idle server takes to notice stop().
            if (::poll(&entry, 1, 20) <= 0)
                continue;
            int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0)
                continue;
            // handle() leaves the socket open on every path, so the close after it is the only
            // one.
            handle(client);
            ::close(client);
        }
    }

    // Returns false when the client stays silent for 2 seconds, closes early or fails; such a
    // request is neither recorded nor answered.
    static bool readRequest(int client, HttpRequestSeen& request)
    {
        std::string data;
        char buffer[4096];
        std::size_t headerEnd = std::string::npos;
        std::size_t contentLength = 0;
        for (;;) {
            // With the blank line found at offset 40 and a length of 5, reading ends at 40 + 4 + 5
            // = 49 bytes. Without a length header the body counts as empty.
            if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + contentLength)
                break;
            pollfd entry { client, POLLIN, 0 };
            if (::poll(&entry, 1, 2000) <= 0)
                return false;
            ssize_t got = ::recv(client, buffer, sizeof(buffer), 0);
            if (got <= 0)
                return false;
            data.append(buffer, static_cast<std::size_t>(got));
            // Searches everything received so far, since the blank line may be split across two
            // reads.
            if (headerEnd == std::string::npos && (headerEnd = data.find("\r\n\r\n")) != std::string::npos) {
                std::size_t at = data.find("Content-Length: ");
                // A match beyond the headers is body text and is ignored. The 16 skips the header
                // name, colon and space.
                if (at != std::string::npos && at < headerEnd)
                    contentLength = std::stoul(data.substr(at + 16));
            }
        }
        std::size_t space = data.find(' ');
        std::size_t second = data.find(' ', space + 1);
        request.method = data.substr(0, space);
        // For "GET /x HTTP/1.1" the spaces are at 3 and 6, so the path is the 2 characters from
        // offset 4.
        request.path = data.substr(space + 1, second - space - 1);
        request.body = data.substr(headerEnd + 4, contentLength);
        return true;
    }

    void handle(int client)
    {
        HttpRequestSeen request;
        if (!readRequest(client, request))
            return;
        {
            // Recorded before the reply goes out, so a client that has its answer will find the
            // request in seen().
            std::lock_guard<std::mutex> guard(lock_);
            seen_.push_back(request);
        }
        HttpReply reply = handler_(request);
        if (reply.hang) {
            std::unique_lock<std::mutex> guard(lock_);
            // The wait gives up the lock, and the predicate covers a stop() that came first as
            // well as spurious wake-ups.
            released_.wait(guard, [this] { return stopping_; });
            return;
        }
        std::string text = "HTTP/1.1 " + std::to_string(reply.status) + " Reply\r\nContent-Length: "
            + std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n" + reply.body;
        std::size_t sent = 0;
        while (sent < text.size()) {
            // send may take only part of the text, hence the loop. MSG_NOSIGNAL turns a vanished
            // client into an error return instead of a signal that would end the test process.
            ssize_t wrote = ::send(client, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
            if (wrote <= 0)
                return;
            sent += static_cast<std::size_t>(wrote);
        }
    }

    Handler handler_;
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
    // Guards stopping_ and seen_, the state shared between the test's thread and the serving one.
    std::mutex lock_;
    std::condition_variable released_;
    bool stopping_ = false;
    std::vector<HttpRequestSeen> seen_;
};
