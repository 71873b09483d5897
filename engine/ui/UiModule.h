#pragma once
// The UI's part of the frame. Add it after the input module and before the renderer:
//   PollInput: routes this frame's pointer events front to back to the topmost element that takes the
//              pointer (an active, enabled raycast target or play area on an enabled canvas), then up its
//              ancestors to the first pointer handler (a button, a play area); a target without a handler
//              above it swallows the pointer.
//   Render:    fills UiDrawList::Current() with every visible canvas's quads, back to front.

#include <vector>

#include "engine/core/App.h"
#include "engine/core/Ref.h"
#include "engine/input/Input.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

class UiDrawList;

class UiModule : public AppModule {
public:
    UiModule();
    ~UiModule() override;
    // The live module, or null.
    static UiModule* Instance();

    void PollInput() override;
    void Render() override;
    void SceneUnloading(Scene& scene) override;

    // Routes pointer events in order (PollInput hands it Input::Events()).
    void Route(const std::vector<InputEvent>& events);
    // The handler component holding the current press, or null.
    Component* PressTarget() const { return _pressing ? _pressTarget.Get() : nullptr; }

    // The topmost object that takes the pointer at a window pixel, or null.
    static SceneObject* Raycast(Vec2 windowPixel);
    // The handler component a press at the pixel reaches, or null (nothing there, or a target with no
    // handler above it).
    static Component* HandlerAt(Vec2 windowPixel);
    // Appends the quads of every visible canvas, back to front.
    static void Draw(UiDrawList& list);

private:
    void Press(const InputEvent& e);
    void Drag(const InputEvent& e);
    void Release(const InputEvent& e);
    PointerEvent MakeEvent(const InputEvent& e) const;

    Ref<Component> _pressTarget;
    bool _pressing = false;
    bool _inside = false;
    Vec2 _pressPosition{0};
};

}  // namespace engine
