#pragma once
// The title's "Replays" screen: the best run and the last runs, newest first, each a button that plays
// that run back in the window. A replay plays from the start of the process that recorded it, so choosing
// one ends this game loop; the program then starts itself on the replay and comes back to the game after.

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "game/ui/PanelController.h"

namespace engine {
class Button;
class Label;
}  // namespace engine

namespace brisvane {

class ReplayListUI : public PanelController {
public:
    struct Row {
        engine::Button* button = nullptr;
        engine::Label* text = nullptr;
    };
    struct SceneLinks {
        std::vector<Row> rows;
        engine::Button* closeButton = nullptr;
        // Shown when there is nothing to play yet.
        engine::Label* emptyText = nullptr;
        // The data folder whose replays are listed.
        std::string dataFolder;
    };
    explicit ReplayListUI(SceneLinks links);

    static ReplayListUI* Instance() { return _instance; }

    void Awake() override;
    // Wires the buttons and starts hidden.
    void Start() override;
    void OnDestroy() override;

    // Opens the screen with the replays there are now.
    void SetOnPopUI();
    void CloseUI();
    void BackButtonEvent();

    // The replay a row plays (empty for a row not in use).
    const std::string& RowFile(size_t row) const { return _files[row]; }

    // The replay the program is to play once this loop ends (empty: none).
    static const std::string& Requested();
    static void Request(std::string file);

private:
    void Fill();

    SceneLinks _links;
    std::vector<engine::Ref<engine::Button>> _buttons;
    std::vector<engine::Ref<engine::Label>> _texts;
    std::vector<std::string> _files;
    static inline ReplayListUI* _instance = nullptr;
};

}  // namespace brisvane
