#include "GlTestWindow.h"

#include <cmath>
#include <memory>

#include "VirtualDisplay.h"

namespace engine::test {

GlRenderer* SharedGlRenderer(std::string& why) {
    // Kept for the whole program: the software GL driver must stay loaded until exit, and the X server
    // ends with the program that started it.
    struct Shared {
        std::unique_ptr<VirtualDisplay> display;
        std::unique_ptr<GlRenderer> renderer;
        std::string why;
    };
    static Shared* shared = [] {
        auto* s = new Shared();
        s->display = VirtualDisplay::Start(s->why);
        if (!s->display) return s;
        GlRenderer::Settings settings;
        settings.vsync = false;
        s->renderer = GlRenderer::Create(settings, s->why);
        return s;
    }();
    why = shared->why;
    return shared->renderer.get();
}

Vec4 PixelAt(const Texture& picture, int x, int y) {
    if (x < 0 || y < 0 || x >= picture.Width() || y >= picture.Height()) return Vec4(-1);
    const int row = picture.Height() - 1 - y;
    const uint8_t* p = &picture.Pixels()[(static_cast<size_t>(row) * picture.Width() + x) * 4];
    return Vec4(p[0], p[1], p[2], p[3]) / 255.0f;
}

float ColorDistance(const Vec4& a, const Vec4& b) {
    Vec3 d = glm::abs(Vec3(a) - Vec3(b));
    return std::fmax(d.x, std::fmax(d.y, d.z));
}

}  // namespace engine::test

// The system's D-Bus library (opened by SDL) keeps a connection cache for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
// The software GL driver leaves a dynamic TLS block behind that the leak checker cannot walk.
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
