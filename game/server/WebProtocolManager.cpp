/*
 * Runs one request from sending to callback. Send prepares the text and either starts the transfer
 * or records a failure; Update then polls once a frame, passes a successful reply to the
 * background reader and calls Finish once the outcome is settled. Finish builds the response, runs
 * the delegate and destroys the scene object.
 */
#include "game/server/WebProtocolManager.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/server/Cookie.h"
#include "game/server/Encoder.h"
#include "game/server/HttpClient.h"
#include "game/server/ReplyReader.h"

namespace brisvane {

namespace {

constexpr const char* InvalidResponseData = "invalid response data";

}  // namespace

// Both are defined here because the header only forward-declares HttpTransfer, and destroying the
// unique_ptr needs the complete type.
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
        // Keeps Update from acting on this object before it is gone. The delegate is not called on
        // this path, so the caller has to answer the request itself.
        _finished = true;
        engine::Destroy(Owner());
        return false;
    }
    // Set after the request filled its data, so it replaces any "api" entry found there.
    data["api"] = WebProtocol::Request::ApiName(_request->GetFullName());
    // Texts that are not valid UTF-8 go out with replacement characters rather than failing the request.
    std::string text = data.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // Set before the checks below: a failure recorded there returns true and is answered by
    // Update, so the delegate does not run inside Send.
    _sent = true;
    if (_isEncrypt) {
        // Without a usable key the request fails; it is not sent as plain text instead.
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
    // Once reading has begun, neither the transfer nor the timeout is looked at again.
    if (_reading) {
        if (_reading->IsDone()) Finish();
        return;
    }
    // A recorded failure means no transfer was created, so this block must be skipped or it would
    // dereference null.
    if (_failure.empty()) {
        HttpClient::Shared().PollFrame(static_cast<std::int64_t>(engine::Time::FrameCount()));
        if (!_transfer->IsDone()) {
            // Real frame time: a paused or sped-up game neither stalls nor shortens the wait.
            _elapsed += engine::Time::UnscaledDeltaTime();
            // With the 5 second limit and frames of 0.5 seconds, the tenth waiting frame reaches
            // 5.0 and falls through to Finish.
            if (_elapsed < _timeout) return;
        } else if (StartReading()) {
            return;
        }
    }
    Finish();
}

bool WebProtocolManager::StartReading() {
    const HttpReply& reply = _transfer->Reply();
    // These replies have no text worth parsing; Update goes straight to Finish, and BuildResponse
    // answers them from the transfer.
    if (reply.tooLarge || !reply.Succeeded()) return false;
    // The reply is complete, so the timeout no longer runs while it is read.
    _reading = WebProtocol::ReplyReader::Start(_isEncrypt ? Encoder::AES_decrypt(reply.body) : reply.body);
    return true;
}

void WebProtocolManager::Finish() {
    // Set first, so a further Update cannot answer the request twice.
    _finished = true;
    std::unique_ptr<WebProtocol::Response> response = BuildResponse();
    // Dropped only now, because BuildResponse still reads the reply from it.
    _transfer.reset();
    if (_responseDelegate) {
        _responseDelegate(*response);
    } else {
        engine::Log::Error("response delegate is null");
    }
    WebProtocol::ReplyReader::Release(std::move(_reading));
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
    // Tested before success, so an oversized reply is reported as invalid data and not as a
    // transport error.
    if (reply.tooLarge) {
        engine::Log::Warning("[[ProcessResponse]] reply larger than " +
                             std::to_string(HttpClient::MaxReplyBytes) + " bytes dropped");
        response->code = -1;
        response->message = InvalidResponseData;
        return response;
    }
    if (!reply.Succeeded()) {
        response->code = -1;
        // A transfer without an error text, such as one given up while waiting, is answered as a
        // timeout.
        response->message = reply.error.empty() ? "request time out" : reply.error;
        return response;
    }
    // Relies on _reading being set. StartReading turns away the same replies as the two checks
    // above, so those conditions must be changed together.
    WebProtocol::DeliverReply(*response, _request->isReceivedCookie, reply, _reading->Text(),
                              _reading->Content());
    return response;
}

}  // namespace brisvane
