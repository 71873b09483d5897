#pragma once
// One private X server and one GL window per test program, started on first use. Rendering tests
// call GlWindowOrSkip() and skip with the reason when no display can be started.

#include <gtest/gtest.h>

#include <string>

#include "engine/render/GlRenderer.h"
#include "engine/render/Texture.h"

namespace engine::test {

// The shared renderer, or nullptr with the reason in why.
GlRenderer* SharedGlRenderer(std::string& why);

// Colour of one pixel of a top-row-first texture, addressed with the origin bottom-left; (-1, -1, -1, -1)
// outside the picture.
Vec4 PixelAt(const Texture& picture, int x, int yFromBottom);

// Colour distance that tests compare against (max channel difference, 0..1).
float ColorDistance(const Vec4& a, const Vec4& b);

}  // namespace engine::test

// Use at the top of a rendering test body.
#define GL_WINDOW_OR_SKIP(var)                                              \
    std::string var##Why;                                                   \
    ::engine::GlRenderer* var = ::engine::test::SharedGlRenderer(var##Why); \
    if (!var) GTEST_SKIP() << "no display for rendering tests: " << var##Why
