/*
 * Runs one endless routine from Start: CheckConnection probes the address, steps the shared HTTP
 * client frame by frame until the probe ends, stores the result and waits before the next round.
 * Awake has to run first, as it supplies the address.
 */
#include "game/server/InternetChecker.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/server/HttpClient.h"
#include "game/server/ServerSettings.h"

namespace brisvane {

namespace {

// Wall-clock bound of one poll inside the transfer, so that a silent address cannot stop the polling.
constexpr long ProbeTimeoutSeconds = 10;

}  // namespace

engine::Ref<InternetChecker> InternetChecker::_instance;

InternetChecker::InternetChecker() = default;
InternetChecker::~InternetChecker() = default;

InternetChecker* InternetChecker::Instance() {
    return _instance.Get();
}

void InternetChecker::Awake() {
    _instance = this;
    _checkURL = ServerSettings::Load().checkUrl;
    if (_checkURL.empty())
        engine::Log::Warning("[[CheckConnection]] no connectivity-check address configured");
}

void InternetChecker::Start() {
    StartRoutine(CheckConnection());
}

void InternetChecker::OnDestroy() {
    _transfer.reset();
    if (_instance.Get() == this) _instance.Reset();
}

engine::Routine InternetChecker::CheckConnection() {
    while (true) {
        _transfer = HttpClient::Shared().Probe(_checkURL, ProbeTimeoutSeconds);
        // An empty address yields a transfer that is already done with an error, so this loop is
        // skipped and the round counts as not connected.
        while (!_transfer->IsDone()) {
            co_await engine::NextFrame();
            HttpClient::Shared().PollFrame(static_cast<std::int64_t>(engine::Time::FrameCount()));
        }
        bool connected = _transfer->Reply().Succeeded();
        // Released before the wait so that IsChecking() is false between probes.
        _transfer.reset();
        // The flag starts as false, so a failed first probe logs nothing.
        if (connected != _isConnected) {
            _isConnected = connected;
            engine::Log::Info(std::string("[[CheckConnection]] Connection change > ") +
                              (connected ? "True" : "False"));
        }
        co_await engine::Wait(connected ? ConnectedPeriod : DisconnectedPeriod);
    }
}

}  // namespace brisvane
