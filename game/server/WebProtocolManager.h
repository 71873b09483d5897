#pragma once
// Carries one request to the server and its reply back: a scene object that lives until the reply
// (or the timeout) is handed to the callback, then destroys itself.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "game/server/ReplyReader.h"
#include "game/server/Request.h"

namespace brisvane {

class HttpTransfer;

// One request in flight; polls its transfer once a frame.
class WebProtocolManager : public engine::Component {
public:
    // Receives the reply object; runs on the main loop.
    using ResponseDelegate = std::function<void(WebProtocol::Response&)>;

    WebProtocolManager();
    ~WebProtocolManager() override;

    // A new manager on its own scene object "WebProtocolManager" that survives scene changes.
    static WebProtocolManager* Create();

    // Posts the request's JSON to hostname as the form field "request". False, and the manager
    // destroyed, when the request has no data; otherwise responseDelegate gets the reply in a later frame.
    bool Send(std::string hostname, std::shared_ptr<const WebProtocol::Request> request,
              ResponseDelegate responseDelegate);
    // Encrypts the request text and decrypts the reply (off by default).
    void SetIsEncrypt(bool isEncrypt) { _isEncrypt = isEncrypt; }
    // Frame time a request may wait for its reply.
    float GetTimeout() const { return _timeout; }

    // Advances the transfer; gives up after the timeout; once the reply is complete, has it read off the main
    // loop and hands it over in the frame that reading is done.
    void Update() override;

private:
    // Starts reading a complete, successful reply off the main loop; false when there is nothing to read.
    bool StartReading();
    void Finish();
    std::unique_ptr<WebProtocol::Response> BuildResponse();

    std::string _hostname;
    std::shared_ptr<const WebProtocol::Request> _request;
    ResponseDelegate _responseDelegate;
    bool _isEncrypt = false;
    float _timeout = 5.0f;
    float _elapsed = 0.0f;
    bool _sent = false;
    bool _finished = false;
    // A reason the request never went out; answered as code -1 with this message.
    std::string _failure;
    std::unique_ptr<HttpTransfer> _transfer;
    // The reply text being read; the response is built once it is done.
    std::shared_ptr<const WebProtocol::ReplyReader::Reading> _reading;
};

}  // namespace brisvane
