#include "game/server/ReplyReader.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <mutex>
#include <thread>

#include "engine/core/Log.h"
#include "game/server/Response.h"

namespace brisvane::WebProtocol {

namespace {

constexpr const char* InvalidResponseData = "invalid response data";

std::string DataText(const nlohmann::json& data) {
    if (data.is_string()) return data.get<std::string>();
    return data.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The integer "code" of a reply; false when it is missing, not an integer or out of range.
bool ReadCode(const nlohmann::json& json, int& code) {
    auto it = json.find("code");
    if (it == json.end()) return false;
    if (it->is_number_unsigned()) {
        auto value = it->get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
        code = static_cast<int>(value);
        return true;
    }
    if (!it->is_number_integer()) return false;
    auto value = it->get<std::int64_t>();
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return false;
    code = static_cast<int>(value);
    return true;
}

// One thread running posted jobs in order.
class Worker {
public:
    // Lives as long as the process, like the HTTP driver: readings held by scene objects may be dropped
    // at exit after statics are gone.
    static Worker& Shared() {
        static Worker* worker = new Worker();
        return *worker;
    }

    void Post(std::function<void()> job) {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _jobs.push_back(std::move(job));
        }
        _wake.notify_one();
    }

private:
    Worker() : _thread([this] { Run(); }) {}

    [[noreturn]] void Run() {
        while (true) {
            std::function<void()> job;
            {
                std::unique_lock<std::mutex> lock(_mutex);
                _wake.wait(lock, [this] { return !_jobs.empty(); });
                job = std::move(_jobs.front());
                _jobs.pop_front();
            }
            job();
        }
    }

    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<std::function<void()>> _jobs;
    std::thread _thread;  // last, so that it starts after the members it uses
};

}  // namespace

bool NestsDeeperThan(std::string_view text, int depth) {
    int level = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;  // the escaped character, a quote included, never ends the string
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++level > depth) return true;
        } else if ((c == ']' || c == '}') && level > 0) {
            --level;
        }
    }
    return false;
}

ReplyContent ReadReply(std::string_view text) {
    ReplyContent content;
    // Checked before the parse: the parser itself does not recurse, but every copy and dump of its tree does.
    if (NestsDeeperThan(text, MaxReplyDepth)) {
        content.tooDeep = true;
        return content;
    }
    // JSON text holds no NUL byte, not even in a string; the parser would take one as the end of the text
    // and accept what comes before it.
    if (text.find('\0') != std::string_view::npos) return content;
    nlohmann::json json = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (!json.is_object()) return content;
    auto data = json.find("data");
    int code = 0;
    if (data == json.end() || !ReadCode(json, code)) return content;
    content.valid = true;
    content.code = code;
    content.data = std::move(*data);
    if (code != 0) content.errorText = DataText(content.data);
    return content;
}

void DeliverReply(Response& response, bool receivesCookie, const HttpReply& reply, const std::string& text,
                  const ReplyContent& content) {
    engine::Log::Info("[[ProcessResponse]] ( " + response.GetName() + " ) received! : " + text);
    if (!content.valid) {
        if (content.tooDeep)
            engine::Log::Warning("[[ProcessResponse]] reply nested deeper than " +
                                 std::to_string(MaxReplyDepth) + " levels dropped");
        response.code = -1;
        response.message = InvalidResponseData;
        return;
    }
    if (receivesCookie) response.ProcessWWW(reply);
    response.code = content.code;
    if (content.code == 0) {
        // Both branches are lvalues, so the data is passed as it is, not copied.
        const nlohmann::json none;
        response.ProcessResponse(content.data.is_object() ? content.data : none);
    } else {
        engine::Log::Error("[[ProcessResponse]] protocol error message : " + content.errorText);
    }
}

std::shared_ptr<const ReplyReader::Reading> ReplyReader::Start(std::string text) {
    auto reading = std::make_shared<Reading>();
    reading->_text = std::move(text);
    Worker::Shared().Post([reading] {
        try {
            reading->_content = ReadReply(reading->_text);
        } catch (...) {
            // Out of memory while building the tree: the reply is answered as invalid data.
            reading->_content = ReplyContent();
        }
        reading->_done.store(true, std::memory_order_release);
    });
    return reading;
}

void ReplyReader::Release(std::shared_ptr<const Reading> reading) {
    if (!reading) return;
    Worker::Shared().Post([reading = std::move(reading)]() mutable { reading.reset(); });
}

}  // namespace brisvane::WebProtocol
