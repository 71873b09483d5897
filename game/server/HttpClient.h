#pragma once
// Non-blocking HTTP on libcurl's multi interface. Transfers advance only when the owner of the main loop
// polls, once a frame; nothing here waits or starts a thread of its own.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

typedef void CURL;
typedef void CURLM;
struct curl_slist;

namespace brisvane {

// What came back from one transfer.
struct HttpReply {
    bool done = false;      // the transfer ended, well or not
    std::string error;      // transport error text; empty when the exchange succeeded
    bool tooLarge = false;  // the body passed the size bound and the transfer was cut off
    long status = 0;        // HTTP status code, 0 when none arrived
    std::vector<std::pair<std::string, std::string>> headers;  // in arrival order, names in upper case
    std::string body;

    // True when the transfer ended without error.
    bool Succeeded() const { return done && error.empty(); }
    // Value of the first header of that name (any case), or null.
    const std::string* Header(std::string_view name) const;
};

class HttpClient;

// One exchange in flight or finished; destroying it aborts it.
class HttpTransfer {
public:
    ~HttpTransfer();
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;

    // The reply so far; complete once IsDone().
    const HttpReply& Reply() const { return _reply; }
    // True once the transfer ended (success, error or cut off).
    bool IsDone() const { return _reply.done; }

private:
    friend class HttpClient;
    HttpTransfer() = default;
    static size_t OnBody(char* data, size_t size, size_t count, void* self);
    static size_t OnHeader(char* data, size_t size, size_t count, void* self);
    void Fail(std::string error);
    void Finish(int result);

    CURL* _easy = nullptr;
    curl_slist* _headerList = nullptr;
    bool _inMulti = false;
    bool _keepBody = true;
    size_t _limit = 0;
    std::string _postFields;
    std::vector<char> _errorBuffer;
    HttpReply _reply;
};

// Process-wide driver of every transfer; main thread only.
class HttpClient {
public:
    // Largest reply body kept; a longer one ends the transfer as invalid.
    static constexpr size_t MaxReplyBytes = size_t{1} << 20;

    // The driver, created on first use.
    static HttpClient& Shared();

    // Starts a form post (application/x-www-form-urlencoded) of fields with extra request headers.
    std::unique_ptr<HttpTransfer> PostForm(const std::string& url,
                                           const std::vector<std::pair<std::string, std::string>>& fields,
                                           const std::map<std::string, std::string>& headers);
    // Starts a GET whose body is thrown away; only success or failure matters. Gives up after timeoutSeconds.
    std::unique_ptr<HttpTransfer> Probe(const std::string& url, long timeoutSeconds);

    // Advances every transfer without blocking and completes those that ended.
    void Poll();
    // Polls at most once per frame number, however many owners ask in that frame.
    void PollFrame(std::int64_t frame);
    // Transfers started and not yet ended.
    int InFlight() const { return _inFlight; }

private:
    friend class HttpTransfer;
    HttpClient();
    std::unique_ptr<HttpTransfer> Create(const std::string& url);
    void Start(HttpTransfer& transfer);
    void Remove(HttpTransfer& transfer);

    CURLM* _multi = nullptr;
    int _inFlight = 0;
    std::int64_t _lastFrame = -1;
};

}  // namespace brisvane
