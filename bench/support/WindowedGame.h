#pragma once
// The real game scene drawn by the GL renderer in a window on a private X server, for a benchmark: a fresh
// data folder (see HeadlessData.h) set to windowed, the display, a window without vsync, the record and the
// content, the input and UI modules and the game scene loaded, with the renderer as the last module.
// Members go in reverse: the scene before the window, the window before its display.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "HeadlessData.h"
#include "VirtualDisplay.h"
#include "content/Content.h"
#include "engine/core/App.h"
#include "engine/input/InputModule.h"
#include "engine/platform/Platform.h"
#include "engine/render/GlRenderer.h"
#include "engine/ui/UiModule.h"
#include "game/progress/GameData.h"

namespace bench {

class WindowedGame {
public:
    WindowedGame(const std::string& dataName, uint64_t seed) {
        PrepareHeadlessData(dataName, seed);
        engine::Platform::Settings settings;
        settings.dataFolder = engine::Platform::DataFolder();
        engine::Platform::Configure(settings);  // windowed
        _display = engine::test::VirtualDisplay::Start(_why);
        if (!_display) {
            _why = "no display: " + _why;
            return;
        }
        engine::GlRenderer::Settings window;
        window.vsync = false;
        _gl = engine::GlRenderer::Create(window, _why);
        if (!_gl) {
            _why = "no GL window: " + _why;
            return;
        }
        brisvane::GameData::Initialize();
        brisvane::content::RegisterAll();
        _app = std::make_unique<engine::App>();
        _app->AddModule(&_input);
        _app->AddModule(&_ui);
        _app->LoadSceneNow("GameScene");
        _app->AddModule(_gl.get());
    }

    ~WindowedGame() {
        if (_app) _app->RemoveModule(_gl.get());
    }
    WindowedGame(const WindowedGame&) = delete;
    WindowedGame& operator=(const WindowedGame&) = delete;

    // False when the display or the window could not be had; Why() says which and why.
    bool Ready() const { return _app != nullptr; }
    const std::string& Why() const { return _why; }
    engine::App& App() { return *_app; }
    engine::GlRenderer& Renderer() { return *_gl; }

private:
    std::string _why;
    std::unique_ptr<engine::test::VirtualDisplay> _display;
    std::unique_ptr<engine::GlRenderer> _gl;
    engine::InputModule _input{false};
    engine::UiModule _ui;
    std::unique_ptr<engine::App> _app;
};

inline double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

}  // namespace bench
