#pragma once
// Base of every request object: it turns itself into JSON and names the reply object it expects.

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "game/server/Response.h"

namespace brisvane::WebProtocol {

// A request to the game-data server.
class Request {
public:
    virtual ~Request() = default;

    // Full dotted class name ("WebProtocol.ToServer.Authorize"); the "api" field derives from it.
    virtual std::string GetFullName() const { return "WebProtocol.Request"; }
    // The JSON data to send; a null value means there is nothing to send.
    virtual nlohmann::json GetRequestData() const;
    // A fresh reply object of the expected kind, or null when the request expects none.
    virtual std::unique_ptr<Response> GetResponseInstance() const;

    // The "api" name of a full class name: lower case, after the last "."; when a "v" follows the first
    // character, everything from the last "v" on is cut.
    static std::string ApiName(std::string_view fullName);

    // The reply object may read the raw reply (headers) before its data.
    bool isReceivedCookie = true;
    // Protocol version of the request.
    int api_version = 1;
};

}  // namespace brisvane::WebProtocol
