#pragma once
// A scene played as the headless game program plays it, for a benchmark: the play driver with the bot at
// an accuracy and a seed, input, the UI without drawing (nothing shows a headless game's interface), the
// scene loaded, and the null renderer as the last module. The data folder is prepared first (see
// HeadlessData.h).

#include <cstdint>
#include <string>
#include <utility>

#include "engine/core/App.h"
#include "engine/input/InputModule.h"
#include "engine/render/NullRenderer.h"
#include "engine/ui/UiModule.h"
#include "game/play/PlayDriver.h"

namespace bench {

class HeadlessGame {
public:
    HeadlessGame(const std::string& scene, float accuracy, uint64_t seed) : _driver(Options(accuracy, seed)) {
        _ui.SetDrawing(false);
        _app.AddModule(&_driver);
        _app.AddModule(&_input);
        _app.AddModule(&_ui);
        _app.LoadSceneNow(scene);
        _app.AddModule(&_renderer);
    }
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    engine::App& App() { return _app; }

private:
    static brisvane::PlayDriver::Options Options(float accuracy, uint64_t seed) {
        brisvane::PlayDriver::Options options;
        options.autoplay = accuracy;
        options.seed = seed;
        return options;
    }

    brisvane::PlayDriver _driver;
    engine::InputModule _input{false};
    engine::UiModule _ui;
    engine::NullRenderer _renderer;
    engine::App _app;
};

}  // namespace bench
