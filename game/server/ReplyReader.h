#pragma once
// Turns a reply text into what the response object reads. Reading a reply near the size bound takes tens
// of milliseconds, so the manager has it read on a background thread and hands it over in a later frame.

#include <atomic>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace brisvane {
struct HttpReply;
}

namespace brisvane::WebProtocol {

class Response;

// Deepest nesting of arrays and objects accepted in a reply, the reply object itself being level 1.
// Copying or writing out a value recurses once per level, so a deeper reply would end the process.
inline constexpr int MaxReplyDepth = 64;

// What a reply text holds.
struct ReplyContent {
    // An object with "data" and an integer "code", nested at most MaxReplyDepth levels deep.
    bool valid = false;
    // Nested deeper than MaxReplyDepth; never valid.
    bool tooDeep = false;
    // The "code" of a valid reply.
    int code = 0;
    // The "data" of a valid reply.
    nlohmann::json data;
    // "data" as text for the protocol error line: set for a valid reply whose code is not 0.
    std::string errorText;
};

// True when arrays and objects in text nest deeper than depth levels. Brackets inside strings do not
// count; text that is not JSON gives some answer and is refused by the parse after it.
bool NestsDeeperThan(std::string_view text, int depth);

// Reads a reply text; never throws. Touches nothing shared, so any thread may call it.
ReplyContent ReadReply(std::string_view text);

// Hands a read reply to the response, as the callback will see it: logs the received line, then answers
// invalid data as code -1 "invalid response data", or lets the response read the reply's headers (when
// receivesCookie) and takes the code: 0 lets the response read the data (null when it is not an object),
// any other logs the protocol error line. Main thread only.
void DeliverReply(Response& response, bool receivesCookie, const HttpReply& reply, const std::string& text,
                  const ReplyContent& content);

// Reads reply texts on one background thread that lives as long as the process.
class ReplyReader {
public:
    // One text being read. The text stays as given; the content is complete once IsDone().
    class Reading {
    public:
        bool IsDone() const { return _done.load(std::memory_order_acquire); }
        const std::string& Text() const { return _text; }
        const ReplyContent& Content() const { return _content; }

    private:
        friend class ReplyReader;
        std::string _text;
        ReplyContent _content;
        std::atomic<bool> _done{false};
    };

    // Starts reading text; the caller polls the reading once a frame.
    static std::shared_ptr<const Reading> Start(std::string text);
    // Drops a reading on the background thread: a large tree takes about as long to free as to build.
    static void Release(std::shared_ptr<const Reading> reading);
};

}  // namespace brisvane::WebProtocol
