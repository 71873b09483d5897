/*
 * Serialises requests through a queue whose front entry is the one in flight. Send wraps the
 * caller's callback in a step that also calls QueueStep, which pops the front and has SendHead
 * start the next entry. A request that cannot go out is answered through the same step, so the
 * queue moves on in both cases.
 */
#include "game/server/ServerManager.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/server/InternetChecker.h"
#include "game/server/ServerSettings.h"
#include "game/server/ToServer.h"
#include "game/server/WebProtocolManager.h"

namespace brisvane {

engine::Ref<ServerManager> ServerManager::_sharedInstance;

ServerManager* ServerManager::GetSharedInstance() {
    if (ServerManager* manager = _sharedInstance.Get()) return manager;
    engine::Scene* scene = engine::Scene::Current();
    if (!scene) return nullptr;
    engine::SceneObject* object = scene->CreateObject("ServerManager");
    engine::DontDestroyOnLoad(object);
    return object->AddComponent<ServerManager>();
}

void ServerManager::Awake() {
    _sharedInstance = this;
    _connectUrl = ServerSettings::Load().serverUrl;
}

void ServerManager::Start() {
    if (InternetChecker::Instance()) return;
    engine::Scene* scene = engine::Scene::Current();
    if (!scene) return;
    engine::SceneObject* object = scene->CreateObject("InternetChecker");
    engine::DontDestroyOnLoad(object);
    object->AddComponent<InternetChecker>();
}

void ServerManager::OnDestroy() {
    // Only the registered manager clears the reference, so destroying another one leaves the
    // registration intact.
    if (_sharedInstance.Get() == this) _sharedInstance.Reset();
}

void ServerManager::Send(std::unique_ptr<WebProtocol::Request> request, Callback callback) {
    // The step looks the manager up again after the callback, which may have destroyed it.
    engine::Ref<ServerManager> self(this);
    // The caller's callback, then the queue step.
    Callback step = [self, callback = std::move(callback)](WebProtocol::Response& response) {
        if (callback) callback(response);
        if (ServerManager* manager = self.Get()) manager->QueueStep();
    };
    _protocolQueue.emplace_back(std::move(request), std::move(step));
    // A size of 1 means nothing was in flight. During a callback the answered request is still at
    // the front, so a Send made there only queues and QueueStep sends it afterwards.
    if (_protocolQueue.size() == 1) SendHead();
}

void ServerManager::Authorize(const std::string& uniqueId, Callback callback) {
    auto request = std::make_unique<WebProtocol::ToServer::Authorize>();
    request->unique_id = uniqueId;
    Send(std::move(request), std::move(callback));
}

void ServerManager::SendHead() {
    auto& [request, step] = _protocolQueue.front();
    WebProtocolManager* manager = WebProtocolManager::Create();
    if (manager) {
        // The flag and the address are read when a request goes out, so changing them also affects
        // requests already queued.
        manager->SetIsEncrypt(_isEncrypt);
        if (manager->Send(_connectUrl, request, step)) return;
    }
    // Nothing went out: answer at once so the queue does not stall behind it.
    engine::Log::Error("[[SendProtocol]] request has no data");
    std::unique_ptr<WebProtocol::Response> response = request ? request->GetResponseInstance() : nullptr;
    if (!response) response = std::make_unique<WebProtocol::Response>();
    response->code = -1;
    response->message = "request has no data";
    // Called through a copy, because QueueStep pops the front entry, and with it the function
    // behind step, while the call is still running.
    Callback answer = step;
    answer(*response);
}

void ServerManager::QueueStep() {
    if (_protocolQueue.empty()) return;
    _protocolQueue.pop_front();
    if (!_protocolQueue.empty()) SendHead();
}

}  // namespace brisvane
