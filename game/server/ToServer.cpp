/*
 * Supplies the authorisation data, made of the caller's unique_id and details of the machine, and
 * pairs each request with the ToClient type that reads its reply.
 */
#include "game/server/ToServer.h"

#include <unistd.h>

#include <array>
#include <nlohmann/json.hpp>

#include "engine/platform/Platform.h"
#include "game/server/ToClient.h"

namespace brisvane::WebProtocol::ToServer {

namespace {

// The desktop's counterpart of a phone's user-given device name.
std::string DeviceName() {
    std::array<char, 256> name{};
    // One byte less than the buffer is offered, so the zeroed last byte still ends the text if a
    // long name is cut without a terminator.
    if (gethostname(name.data(), name.size() - 1) != 0) return "";
    return std::string(name.data());
}

}  // namespace

nlohmann::json Authorize::GetRequestData() const {
    return nlohmann::json{{"unique_id", unique_id},
                          {"os", engine::Platform::OperatingSystem()},
                          {"device_model", engine::Platform::DeviceModel()},
                          {"device_name", DeviceName()}};
}

std::unique_ptr<Response> Authorize::GetResponseInstance() const {
    return std::make_unique<ToClient::Authorize>();
}

// Test keeps the base's empty data object, so only the "api" field is sent.
std::unique_ptr<Response> Test::GetResponseInstance() const {
    return std::make_unique<ToClient::Test>();
}

}  // namespace brisvane::WebProtocol::ToServer
