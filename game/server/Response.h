#pragma once
// Base of every reply object built from the server's {code, data} JSON.

#include <nlohmann/json_fwd.hpp>
#include <string>

namespace brisvane {
struct HttpReply;
}

namespace brisvane::WebProtocol {

// A reply: code 0 is success, -1 a transport or format failure, anything else a protocol error.
class Response {
public:
    virtual ~Response() = default;

    // Type name, for the log.
    virtual std::string GetName() const { return "Response"; }
    // Reads the "data" of a successful reply (null when it is not an object); does nothing here.
    virtual void ProcessResponse(const nlohmann::json& data) {}
    // Reads the raw reply (headers); does nothing here.
    virtual void ProcessWWW(const HttpReply& reply) {}

    // 0 success, -1 transport or format failure, otherwise the server's protocol error code.
    int code = 0;
    // Why a failed request failed; empty otherwise.
    std::string message = "";
};

}  // namespace brisvane::WebProtocol
