#pragma once
// The input module: first module of the frame. It turns the window's SDL events (when there is a
// window) into Input's queue, then makes the queue this frame's input state. In windowed mode it opens
// every game controller SDL knows, as it is plugged in, and closes it when it goes.

#include "engine/core/App.h"

union SDL_Event;

namespace engine {

class InputModule : public AppModule {
public:
    // readWindowEvents: pump SDL's event queue (windowed mode); false takes injected input only.
    explicit InputModule(bool readWindowEvents);
    ~InputModule() override;

    void PollInput() override;
    // Feeds one SDL event to Input (public so tests can hand synthetic SDL events through the same path).
    static void Translate(const SDL_Event& event);

private:
    bool _readWindowEvents;
};

}  // namespace engine
