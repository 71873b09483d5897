#pragma once
// Front door of the game-data server client: queues requests and sends them one at a time, each going
// out only after the previous one's callback has run.

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/server/Request.h"

namespace brisvane {

// Process-wide manager on the scene object "ServerManager", which survives scene changes.
class ServerManager : public engine::Component {
public:
    // Receives the reply object of one request, before the queue moves on.
    using Callback = std::function<void(WebProtocol::Response&)>;

    // The manager, created on first use (null when no scene is running).
    static ServerManager* GetSharedInstance();

    // Takes the server address from the settings; registers the instance.
    void Awake() override;
    // Creates the connectivity checker.
    void Start() override;
    // Clears the instance.
    void OnDestroy() override;

    // Server address used for every request.
    void SetConnectURL(std::string url) { _connectUrl = std::move(url); }
    const std::string& GetConnectURL() const { return _connectUrl; }
    // Encrypts the requests sent from now on (off by default).
    void SetIsEncrypt(bool isEncrypt) { _isEncrypt = isEncrypt; }

    // Queues the request; it goes out at once when nothing else is queued or in flight.
    void Send(std::unique_ptr<WebProtocol::Request> request, Callback callback);
    // Sends an authorisation for uniqueId.
    void Authorize(const std::string& uniqueId, Callback callback);
    // A request is queued or in flight.
    bool GetIsProtocol() const { return !_protocolQueue.empty(); }

private:
    void SendHead();
    void QueueStep();

    std::string _connectUrl = "";
    bool _isEncrypt = false;
    std::deque<std::pair<std::shared_ptr<const WebProtocol::Request>, Callback>> _protocolQueue;

    static engine::Ref<ServerManager> _sharedInstance;
};

}  // namespace brisvane
