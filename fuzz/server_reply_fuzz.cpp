// Feeds arbitrary bytes as the body of a server reply, through the reader on to the response that the
// callback sees. The nesting check must agree with the parser's own depth count; a reply is valid exactly
// when it holds no NUL byte, parses, nests no deeper than the limit and is a {code, data} object; the
// response then carries -1 "invalid response data" or the reply's code, and reads the data on code 0 only.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Log.h"
#include "game/server/HttpClient.h"
#include "game/server/ReplyReader.h"
#include "game/server/Response.h"
#include "game/server/ToClient.h"

using nlohmann::json;
namespace web = brisvane::WebProtocol;

namespace {

// The deepest nesting the parser sees, counted without building a tree.
struct DepthCounter : json::json_sax_t {
    int depth = 0;
    int deepest = 0;
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return Open(); }
    bool key(string_t&) override { return true; }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }
    bool Open() {
        deepest = std::max(deepest, ++depth);
        return true;
    }
    bool Close() {
        --depth;
        return true;
    }
};

// A response that records what it was let read.
class Recording : public web::Response {
public:
    void ProcessResponse(const json& data) override {
        ++processed;
        if (!data.is_object() && !data.is_null()) std::abort();
    }
    void ProcessWWW(const brisvane::HttpReply&) override { ++readWWW; }
    int processed = 0;
    int readWWW = 0;
};

bool CodeOf(const json& reply, int& code) {
    auto it = reply.find("code");
    if (it == reply.end() || !it->is_number_integer()) return false;
    if (it->is_number_unsigned()) {
        if (it->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
            return false;
    } else {
        auto value = it->get<std::int64_t>();
        if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return false;
    }
    code = it->get<int>();
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    // The received and error lines go to the log captures only (there are none here), not to the terminal.
    static const bool quiet = [] {
        engine::Log::SetThreshold(
            static_cast<engine::LogLevel>(static_cast<int>(engine::LogLevel::Error) + 1));
        return true;
    }();
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(bytes), size);

    // The parser takes a NUL byte as the end of the text; the reader refuses such a reply.
    const bool hasNul = text.find('\0') != std::string::npos;
    DepthCounter counter;
    const bool parses = !hasNul && json::sax_parse(text, &counter);
    if (parses) {
        for (int limit : {0, 1, 2, 7, web::MaxReplyDepth})
            if (web::NestsDeeperThan(text, limit) != (counter.deepest > limit)) std::abort();
    }

    const web::ReplyContent content = web::ReadReply(text);
    if (content.tooDeep != web::NestsDeeperThan(text, web::MaxReplyDepth)) std::abort();
    bool valid = false;
    int code = 0;
    json data;
    if (parses && counter.deepest <= web::MaxReplyDepth) {
        json reply = json::parse(text);
        if (reply.is_object() && reply.contains("data") && CodeOf(reply, code)) {
            valid = true;
            data = reply["data"];
        }
    }
    if (content.valid != valid) std::abort();
    if (valid) {
        if (content.code != code || content.data != data) std::abort();
        if ((code != 0) != !content.errorText.empty() &&
            !(data.is_string() && data.get<std::string>().empty()))
            std::abort();
    }

    brisvane::HttpReply reply;
    reply.done = true;
    reply.status = 200;
    reply.headers = {{"SET-COOKIE", "auth=fuzz; Path=/"}};
    reply.body = text;
    for (bool receivesCookie : {true, false}) {
        Recording recording;
        web::DeliverReply(recording, receivesCookie, reply, text, content);
        if (recording.code != (valid ? code : -1)) std::abort();
        if ((recording.message == "invalid response data") != !valid) std::abort();
        if (recording.processed != (valid && code == 0 ? 1 : 0)) std::abort();
        if (recording.readWWW != (valid && receivesCookie ? 1 : 0)) std::abort();
    }
    web::ToClient::Authorize authorize;
    web::DeliverReply(authorize, true, reply, text, content);
    if (authorize.code != (valid ? code : -1)) std::abort();
    return 0;
}
