#include "game/rewards/ResultUIController.h"

#include "engine/core/Log.h"

namespace brisvane {

ResultUIController* ResultUIController::instance = nullptr;

ResultUIController::ResultUIController(std::function<void()> nextRun) : _nextRun(std::move(nextRun)) {
    instance = this;
}

ResultUIController::~ResultUIController() {
    if (instance == this) instance = nullptr;
}

void ResultUIController::SetOnPopUI() {
    ++_shown;
    StartRoutine(Close());
}

engine::Routine ResultUIController::Close() {
    co_await engine::Wait(0);
    if (_nextRun)
        _nextRun();
    else
        engine::Log::Error("Result screen: nothing wired to start the next run");
}

}  // namespace brisvane
