#pragma once
// The requests the game sends.

#include <string>

#include "game/server/Request.h"

namespace brisvane::WebProtocol::ToServer {

// Asks for an authorisation cookie for a device.
class Authorize : public Request {
public:
    std::string GetFullName() const override { return "WebProtocol.ToServer.Authorize"; }
    // "unique_id", "os", "device_model" and "device_name".
    nlohmann::json GetRequestData() const override;
    // A WebProtocol::ToClient::Authorize.
    std::unique_ptr<Response> GetResponseInstance() const override;

    // The device's identity for the server.
    std::string unique_id = "";
};

// A connection test without data.
class Test : public Request {
public:
    std::string GetFullName() const override { return "WebProtocol.ToServer.Test"; }
    // A WebProtocol::ToClient::Test.
    std::unique_ptr<Response> GetResponseInstance() const override;
};

}  // namespace brisvane::WebProtocol::ToServer
