#include "game/server/WebProtocolManager.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/server/Cookie.h"
#include "game/server/Encoder.h"
#include "game/server/HttpClient.h"

namespace brisvane {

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

}  // namespace

WebProtocolManager::WebProtocolManager() = default;
WebProtocolManager::~WebProtocolManager() = default;

WebProtocolManager* WebProtocolManager::Create() {
    engine::Scene* scene = engine::Scene::Current();
    if (!scene) return nullptr;
    engine::SceneObject* object = scene->CreateObject("WebProtocolManager");
    engine::DontDestroyOnLoad(object);
    return object->AddComponent<WebProtocolManager>();
}

bool WebProtocolManager::Send(std::string hostname, std::shared_ptr<const WebProtocol::Request> request,
                              ResponseDelegate responseDelegate) {
    _hostname = std::move(hostname);
    _request = std::move(request);
    _responseDelegate = std::move(responseDelegate);
    nlohmann::json data = _request ? _request->GetRequestData() : nlohmann::json();
    if (!data.is_object()) {
        _finished = true;
        engine::Destroy(Owner());
        return false;
    }
    data["api"] = WebProtocol::Request::ApiName(_request->GetFullName());
    // Texts that are not valid UTF-8 go out with replacement characters rather than failing the request.
    std::string text = data.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    _sent = true;
    if (_isEncrypt) {
        if (!Encoder::IsReady()) {
            _failure = "encryption refused: no usable key and IV configured";
            return true;
        }
        text = Encoder::AES_encrypt(text);
    }
    if (_hostname.empty()) {
        engine::Log::Error("[[SendProtocol]] no server address configured");
        _failure = "no server address configured";
        return true;
    }
    _transfer =
        HttpClient::Shared().PostForm(_hostname, {{"request", text}}, Cookie::GetSharedInstance().Headers());
    return true;
}

void WebProtocolManager::Update() {
    if (!_sent || _finished) return;
    if (_failure.empty()) {
        HttpClient::Shared().PollFrame(static_cast<std::int64_t>(engine::Time::FrameCount()));
        if (!_transfer->IsDone()) {
            // Real frame time: a paused or sped-up game neither stalls nor shortens the wait.
            _elapsed += engine::Time::UnscaledDeltaTime();
            if (_elapsed < _timeout) return;
        }
    }
    Finish();
}

void WebProtocolManager::Finish() {
    _finished = true;
    std::unique_ptr<WebProtocol::Response> response = BuildResponse();
    _transfer.reset();
    if (_responseDelegate) {
        _responseDelegate(*response);
    } else {
        engine::Log::Error("response delegate is null");
    }
    engine::Destroy(Owner());
}

std::unique_ptr<WebProtocol::Response> WebProtocolManager::BuildResponse() {
    std::unique_ptr<WebProtocol::Response> response = _request->GetResponseInstance();
    if (!response) response = std::make_unique<WebProtocol::Response>();
    if (!_failure.empty()) {
        response->code = -1;
        response->message = _failure;
        return response;
    }
    const HttpReply& reply = _transfer->Reply();
    if (reply.tooLarge) {
        engine::Log::Warning("[[ProcessResponse]] reply larger than " +
                             std::to_string(HttpClient::MaxReplyBytes) + " bytes dropped");
        response->code = -1;
        response->message = InvalidResponseData;
        return response;
    }
    if (!reply.Succeeded()) {
        response->code = -1;
        response->message = reply.error.empty() ? "request time out" : reply.error;
        return response;
    }
    std::string text = _isEncrypt ? Encoder::AES_decrypt(reply.body) : reply.body;
    nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    engine::Log::Info("[[ProcessResponse]] ( " + response->GetName() + " ) received! : " + text);
    int code = 0;
    if (!json.is_object() || !json.contains("data") || !ReadCode(json, code)) {
        response->code = -1;
        response->message = InvalidResponseData;
        return response;
    }
    const nlohmann::json& data = json["data"];
    if (_request->isReceivedCookie) response->ProcessWWW(reply);
    response->code = code;
    if (code == 0) {
        response->ProcessResponse(data.is_object() ? data : nlohmann::json());
    } else {
        engine::Log::Error("[[ProcessResponse]] protocol error message : " + DataText(data));
    }
    return response;
}

}  // namespace brisvane
