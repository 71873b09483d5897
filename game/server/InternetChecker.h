#pragma once
// Background connectivity poll: fetches a public address again and again and remembers whether it worked.

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"

namespace brisvane {

class HttpTransfer;

// Process-wide component on the scene object "InternetChecker", created by the server manager.
class InternetChecker : public engine::Component {
public:
    // Seconds between polls while connected and while not.
    static constexpr float ConnectedPeriod = 5.0f;
    static constexpr float DisconnectedPeriod = 3.0f;

    InternetChecker();
    ~InternetChecker() override;

    // The live checker, or null.
    static InternetChecker* Instance();

    // Takes the check address from the settings; registers the instance.
    void Awake() override;
    // Starts the poll.
    void Start() override;
    // Clears the instance.
    void OnDestroy() override;

    // Result of the latest poll.
    bool GetIsConnected() const { return _isConnected; }
    // Address polled from the next poll on.
    void SetCheckURL(std::string url) { _checkURL = std::move(url); }
    const std::string& GetCheckURL() const { return _checkURL; }
    // A poll is in flight (rather than waiting for the next one).
    bool IsChecking() const { return _transfer != nullptr; }

private:
    engine::Routine CheckConnection();

    std::string _checkURL;
    bool _isConnected = false;
    std::unique_ptr<HttpTransfer> _transfer;

    static engine::Ref<InternetChecker> _instance;
};

}  // namespace brisvane
