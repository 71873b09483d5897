// Game-data server client: main-loop time per frame while a loopback exchange is in flight, and the text
// cipher on a 4 KiB request.

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "game/server/Encoder.h"
#include "game/server/HttpClient.h"
#include "game/server/ReplyReader.h"
#include "game/server/ServerManager.h"
#include "game/server/ToServer.h"

using namespace brisvane;

namespace {

// A minimal keep-alive HTTP/1.1 responder on 127.0.0.1, one thread per connection; every request gets the
// same JSON reply. Enough for curl, and free of anything the client under test would share.
class ReplyServer {
public:
    explicit ReplyServer(std::string body = R"({"code":0,"data":{}})") : _body(std::move(body)) {
        _listen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(_listen, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        socklen_t length = sizeof(address);
        getsockname(_listen, reinterpret_cast<sockaddr*>(&address), &length);
        _port = ntohs(address.sin_port);
        listen(_listen, 16);
        _acceptor = std::thread([this] { Accept(); });
    }
    ~ReplyServer() {
        _stop = true;
        shutdown(_listen, SHUT_RDWR);
        _acceptor.join();
        for (std::thread& t : _connections) t.join();
        close(_listen);
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port) + "/api"; }

private:
    void Accept() {
        while (!_stop) {
            int fd = accept(_listen, nullptr, nullptr);
            if (fd < 0) return;
            _connections.emplace_back([this, fd] { Serve(fd); });
        }
    }
    // Reads requests (headers, then Content-Length bytes of body) and answers each.
    void Serve(int fd) {
        const std::string& body = _body;
        const std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                                  std::to_string(body.size()) + "\r\n\r\n" + body;
        std::string buffer;
        char chunk[8192];
        while (!_stop) {
            size_t end = buffer.find("\r\n\r\n");
            if (end != std::string::npos) {
                size_t contentLength = 0;
                size_t at = buffer.find("Content-Length:");
                if (at == std::string::npos) at = buffer.find("content-length:");
                if (at != std::string::npos && at < end) contentLength = std::stoul(buffer.substr(at + 15));
                if (buffer.size() >= end + 4 + contentLength) {
                    buffer.erase(0, end + 4 + contentLength);
                    if (send(fd, reply.data(), reply.size(), MSG_NOSIGNAL) < 0) break;
                    continue;
                }
            }
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            ssize_t got = recv(fd, chunk, sizeof(chunk), 0);
            if (got <= 0) break;
            buffer.append(chunk, static_cast<size_t>(got));
        }
        close(fd);
    }

    std::string _body;
    int _listen = -1;
    int _port = 0;
    std::atomic<bool> _stop{false};
    std::thread _acceptor;
    std::vector<std::thread> _connections;
};

std::string FolderFor(const char* name) {
    std::string folder = (std::filesystem::temp_directory_path() / name).string();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// One iteration is one frame with a request in flight (a new one is sent, on the main loop and timed,
// whenever the last one was answered). Between frames the loop idles as a paced game would, untimed.
void BM_FrameWithLoopbackRequestInFlight(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    std::string folder = FolderFor("brisvane-bench-server");
    engine::Platform::Settings settings;
    settings.dataFolder = folder;
    settings.headless = true;
    engine::Platform::Configure(settings);
    engine::Time::Reset();
    // The reply line is still built; only its terminal write, which depends on where stderr goes, is left
    // out.
    engine::LogLevel threshold = engine::Log::Threshold();
    engine::Log::SetThreshold(engine::LogLevel::Error);
    ReplyServer server;
    int64_t exchanges = 0;
    int64_t frames = 0;
    double timed = 0;
    {
        engine::App app;
        ServerManager* manager = ServerManager::GetSharedInstance();
        manager->SetConnectURL(server.Url());
        app.Frame(1 / 60.f);
        for (auto _ : state) {
            auto start = Clock::now();
            if (!manager->GetIsProtocol()) {
                manager->Send(std::make_unique<WebProtocol::ToServer::Test>(),
                              [&exchanges](WebProtocol::Response& response) {
                                  if (response.code == 0) ++exchanges;
                              });
            }
            app.Frame(1 / 60.f);
            double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            state.SetIterationTime(seconds);
            timed += seconds;
            ++frames;
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    }
    engine::Log::SetThreshold(threshold);
    if (frames > 100 && exchanges == 0) state.SkipWithError("no exchange completed");
    state.counters["frames_per_exchange"] = exchanges ? static_cast<double>(frames) / exchanges : 0.0;
    // Main-loop microseconds of one whole exchange, summed over its frames.
    state.counters["us_per_exchange"] = exchanges ? timed * 1e6 / exchanges : 0.0;
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_FrameWithLoopbackRequestInFlight)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A reply just under the size bound: an object of small objects, the costliest shape to parse and free.
std::string Reply1MiB() {
    std::string text = R"({"code":0,"data":{)";
    for (int i = 0; text.size() < HttpClient::MaxReplyBytes - 64; ++i)
        text += (i ? "," : "") +
                ("\"key" + std::to_string(i) + "\":{\"v\":" + std::to_string(i) + R"(,"s":"abc"})");
    return text + "}}";
}

// One iteration is one whole exchange with a 1 MiB reply; its time is the longest main-loop frame of the
// exchange (worst_frame_ms: the longest of all). The counter read_ms is what reading the reply alone costs,
// which one frame used to carry.
void BM_LongestFrameOfA1MiBReply(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    std::string folder = FolderFor("brisvane-bench-server-large");
    engine::Platform::Settings settings;
    settings.dataFolder = folder;
    settings.headless = true;
    engine::Platform::Configure(settings);
    engine::Time::Reset();
    engine::LogLevel threshold = engine::Log::Threshold();
    engine::Log::SetThreshold(engine::LogLevel::Error);
    const std::string body = Reply1MiB();
    ReplyServer server(body);
    double readSeconds = 0;
    {
        auto start = Clock::now();
        benchmark::DoNotOptimize(WebProtocol::ReadReply(body));
        readSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    }
    int64_t failures = 0;
    double worst = 0;
    {
        engine::App app;
        ServerManager* manager = ServerManager::GetSharedInstance();
        manager->SetConnectURL(server.Url());
        app.Frame(1 / 60.f);
        for (auto _ : state) {
            bool answered = false;
            manager->Send(std::make_unique<WebProtocol::ToServer::Test>(),
                          [&](WebProtocol::Response& response) {
                              answered = true;
                              if (response.code != 0) ++failures;
                          });
            double longest = 0;
            while (!answered) {
                auto start = Clock::now();
                app.Frame(1 / 60.f);
                longest = std::max(longest, std::chrono::duration<double>(Clock::now() - start).count());
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
            state.SetIterationTime(longest);
            worst = std::max(worst, longest);
        }
        // The freed tree goes on the background thread; let it finish before the next benchmark.
        for (int i = 0; i < 100; ++i) {
            app.Frame(1 / 60.f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    engine::Log::SetThreshold(threshold);
    if (failures) state.SkipWithError("a large reply was not read");
    state.counters["read_ms"] = readSeconds * 1e3;
    state.counters["worst_frame_ms"] = worst * 1e3;
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LongestFrameOfA1MiBReply)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

std::string RequestText4KiB() {
    std::string text = R"({"api":"authorize","unique_id":")";
    while (text.size() < 4096 - 2) text += static_cast<char>('a' + text.size() % 26);
    return text + "\"}";
}

void BM_EncryptRequest4KiB(benchmark::State& state) {
    Encoder::Configure("0123456789abcdef0123456789abcdef", "fedcba9876543210");
    const std::string text = RequestText4KiB();
    for (auto _ : state) benchmark::DoNotOptimize(Encoder::AES_encrypt(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_EncryptRequest4KiB)->Unit(benchmark::kMicrosecond);

void BM_DecryptRequest4KiB(benchmark::State& state) {
    Encoder::Configure("0123456789abcdef0123456789abcdef", "fedcba9876543210");
    const std::string cipher = Encoder::AES_encrypt(RequestText4KiB());
    for (auto _ : state) benchmark::DoNotOptimize(Encoder::AES_decrypt(cipher));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * 4096));
}
BENCHMARK(BM_DecryptRequest4KiB)->Unit(benchmark::kMicrosecond);

}  // namespace
