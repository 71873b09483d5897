#pragma once
// Test servers on 127.0.0.1 at an ephemeral port: a real HTTP server on its own thread that records what
// arrives and answers with a replaceable handler, and a socket that accepts connections and never answers.

#include <httplib.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace brisvane::test {

class LoopbackServer {
public:
    // One request as it arrived.
    struct Received {
        std::string path;
        std::string contentType;
        std::string form;    // the "request" form field
        std::string cookie;  // the Cookie request header
    };
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    LoopbackServer() {
        // One request per connection, so that stopping never waits on an idle kept-alive connection.
        _server.set_keep_alive_max_count(1);
        auto handle = [this](const httplib::Request& request, httplib::Response& response) {
            Handler handler;
            {
                std::lock_guard<std::mutex> lock(_mutex);
                _received.push_back({request.path, request.get_header_value("Content-Type"),
                                     request.get_param_value("request"), request.get_header_value("Cookie")});
                handler = _handler;
            }
            if (handler) handler(request, response);
        };
        _server.Post(".*", handle);
        _server.Get(".*", handle);
        _port = _server.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { _server.listen_after_bind(); });
        // stop() before the accept loop runs would be lost and the join would never end.
        while (!_server.is_running()) std::this_thread::yield();
    }
    ~LoopbackServer() {
        _server.stop();
        _thread.join();
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    std::string Url(const std::string& path = "/api") const {
        return "http://127.0.0.1:" + std::to_string(_port) + path;
    }
    // Answers every later request with handler.
    void SetHandler(Handler handler) {
        std::lock_guard<std::mutex> lock(_mutex);
        _handler = std::move(handler);
    }
    // Answers with this JSON body (status 200) and optional headers.
    void SetReply(std::string body, httplib::Headers headers = {}) {
        SetHandler([body = std::move(body), headers = std::move(headers)](const httplib::Request&,
                                                                          httplib::Response& response) {
            for (const auto& [name, value] : headers) response.set_header(name, value);
            response.set_content(body, "application/json");
        });
    }
    std::vector<Received> Requests() const {
        std::lock_guard<std::mutex> lock(_mutex);
        return _received;
    }
    size_t Hits() const {
        std::lock_guard<std::mutex> lock(_mutex);
        return _received.size();
    }

private:
    httplib::Server _server;
    int _port = 0;
    std::thread _thread;
    mutable std::mutex _mutex;
    std::vector<Received> _received;
    Handler _handler;
};

// Accepts TCP connections (through the listen backlog) and never reads or answers.
class SilentServer {
public:
    SilentServer();
    ~SilentServer();
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port) + "/api"; }

private:
    int _socket = -1;
    int _port = 0;
};

// An address on loopback where nothing listens.
std::string RefusingUrl();

}  // namespace brisvane::test
