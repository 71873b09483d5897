#pragma once
// The size of the picture the game draws into: the window's drawable pixels, or the null renderer's
// pretend screen. Cameras without a target project onto it.

namespace engine {

class Screen {
public:
    // Pixels, high-DPI aware (drawable size, not window points).
    static int Width();
    static int Height();
    // The renderer sets it at start and whenever the window changes size.
    static void SetSize(int width, int height);
    // The portrait default of the window and of headless runs.
    static constexpr int kDefaultWidth = 540;
    static constexpr int kDefaultHeight = 960;
};

}  // namespace engine
