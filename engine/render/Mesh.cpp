/*
 * Generates the vertices, indices and bounds of each primitive shape in code. PrimitiveMesh is the
 * way in: the first request for a kind runs Build, which picks a Make function, and the result
 * stays in a static slot for later calls. The Make functions append to one MeshData through
 * AddQuad, Revolve and Disc, except the plane, which writes its own grid. Some of those triangles
 * come out facing inward, so Build runs FixWinding over the finished mesh.
 */
#include "engine/render/Mesh.h"

#include <array>
#include <cmath>
#include <memory>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

// The four vertices belong to this quad alone, so adjoining faces keep flat normals and their own
// 0 to 1 texture range; a box has 24 vertices, not 8.
void AddQuad(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
    // a b c d counter-clockwise seen from outside: a bottom-left, b bottom-right, c top-right, d top-left.
    auto base = static_cast<uint16_t>(m.vertices.size());
    m.vertices.push_back({a, n, {0, 0}});
    m.vertices.push_back({b, n, {1, 0}});
    m.vertices.push_back({c, n, {1, 1}});
    m.vertices.push_back({d, n, {0, 1}});
    // For the -Z quad, triangle 0, 2, 1 gives (1, 1, 0) x (1, 0, 0) = (0, 0, -1), which already
    // agrees with its normal.
    for (uint16_t i : {0, 2, 1, 0, 3, 2}) m.indices.push_back(static_cast<uint16_t>(base + i));
}

// Makes every triangle's winding agree with its vertex normals (outward).
void FixWinding(MeshData& m) {
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const MeshVertex& a = m.vertices[m.indices[t]];
        const MeshVertex& b = m.vertices[m.indices[t + 1]];
        const MeshVertex& c = m.vertices[m.indices[t + 2]];
        Vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        // Swapping two corners reverses the cross product. Zero-area triangles, such as the second
        // of each cell at the cone's tip, cover nothing whichever way they wind.
        if (glm::dot(face, a.normal + b.normal + c.normal) < 0) std::swap(m.indices[t + 1], m.indices[t + 2]);
    }
}

MeshData MakeBox() {
    MeshData m;
    const float h = 0.5f;
    // Each face seen from outside.
    AddQuad(m, {-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h}, {0, 0, -1});  // front (-Z)
    AddQuad(m, {h, -h, h}, {-h, -h, h}, {-h, h, h}, {h, h, h}, {0, 0, 1});       // back (+Z)
    AddQuad(m, {-h, -h, h}, {-h, -h, -h}, {-h, h, -h}, {-h, h, h}, {-1, 0, 0});  // left
    AddQuad(m, {h, -h, -h}, {h, -h, h}, {h, h, h}, {h, h, -h}, {1, 0, 0});       // right
    AddQuad(m, {-h, h, -h}, {h, h, -h}, {h, h, h}, {-h, h, h}, {0, 1, 0});       // top
    AddQuad(m, {-h, -h, h}, {h, -h, h}, {h, -h, -h}, {-h, -h, -h}, {0, -1, 0});  // bottom
    return m;
}

// A surface of revolution around Y: profile points (radius, y, normal radial part, normal y).
struct ProfilePoint {
    float r, y, nr, ny, v;
};

// Lays down one row of segments + 1 vertices per profile point. The extra column repeats the first
// position with u = 1; without it the last cell would run the texture backwards from 23/24 to 0.
void Revolve(MeshData& m, const std::vector<ProfilePoint>& profile, int segments) {
    auto base = static_cast<uint16_t>(m.vertices.size());
    for (const ProfilePoint& p : profile)
        for (int s = 0; s <= segments; ++s) {
            float a = 2 * kPi * s / segments;
            float cx = std::cos(a), sz = std::sin(a);
            Vec3 n = glm::normalize(Vec3(p.nr * cx, p.ny, p.nr * sz));
            m.vertices.push_back({{p.r * cx, p.y, p.r * sz}, n, {float(s) / segments, p.v}});
        }
    const int row = segments + 1;
    for (size_t i = 0; i + 1 < profile.size(); ++i)
        for (int s = 0; s < segments; ++s) {
            // With 24 segments a row is 25 long, so in an empty mesh i = 1, s = 2 gives a = 27, b
            // = 28, c = 52, d = 53. Over a bottom-to-top profile these triangles face inward until
            // FixWinding turns them.
            auto a = static_cast<uint16_t>(base + i * row + s);
            auto b = static_cast<uint16_t>(a + 1);
            auto c = static_cast<uint16_t>(a + row);
            auto d = static_cast<uint16_t>(c + 1);
            for (uint16_t k : {a, b, d, a, d, c}) m.indices.push_back(k);
        }
}

void Disc(MeshData& m, float y, float radius, float ny, int segments) {
    auto centre = static_cast<uint16_t>(m.vertices.size());
    m.vertices.push_back({{0, y, 0}, {0, ny, 0}, {0.5f, 0.5f}});
    for (int s = 0; s <= segments; ++s) {
        float a = 2 * kPi * s / segments;
        float cx = std::cos(a), sz = std::sin(a);
        m.vertices.push_back(
            {{radius * cx, y, radius * sz}, {0, ny, 0}, {0.5f + cx * 0.5f, 0.5f + sz * 0.5f}});
    }
    // Both caps of a cylinder use this order, which faces down; FixWinding flips the upper one.
    // The repeated rim vertex lets s + 2 close the circle without wrapping.
    for (int s = 0; s < segments; ++s)
        for (int k : {0, s + 1, s + 2}) m.indices.push_back(static_cast<uint16_t>(centre + k));
}

MeshData MakeSphere() {
    MeshData m;
    const int rings = 16;
    std::vector<ProfilePoint> profile;
    for (int r = 0; r <= rings; ++r) {
        // Multiplying by kPi first keeps the division in floats. Ring 8 of 16 gives phi = 0: the
        // equator, radius 0.5 at y = 0.
        float phi = kPi * r / rings - kPi / 2;  // bottom to top
        float c = std::cos(phi), s = std::sin(phi);
        profile.push_back({0.5f * c, 0.5f * s, c, s, float(r) / rings});
    }
    Revolve(m, profile, 24);
    return m;
}

MeshData MakeCapsule() {
    MeshData m;
    const int cap = 8;
    std::vector<ProfilePoint> profile;
    for (int r = 0; r <= cap; ++r) {
        float phi = kPi / 2 * r / cap - kPi / 2;
        float c = std::cos(phi), s = std::sin(phi);
        profile.push_back({0.5f * c, -0.5f + 0.5f * s, c, s, 0.25f * r / cap});
    }
    // Starts with a second equator row, at y = 0.5, while the lower cap ended at y = -0.5. Revolve
    // joins the two into the straight side, with v from 0.25 to 0.75.
    for (int r = 0; r <= cap; ++r) {
        float phi = kPi / 2 * r / cap;
        float c = std::cos(phi), s = std::sin(phi);
        profile.push_back({0.5f * c, 0.5f + 0.5f * s, c, s, 0.75f + 0.25f * r / cap});
    }
    Revolve(m, profile, 24);
    return m;
}

MeshData MakeCylinder() {
    MeshData m;
    Revolve(m, {{0.5f, -1, 1, 0, 0}, {0.5f, 1, 1, 0, 1}}, 24);
    Disc(m, 1, 0.5f, 1, 24);
    Disc(m, -1, 0.5f, -1, 24);
    return m;
}

MeshData MakeCone() {
    // The tip's 25 vertices share one position but keep separate slanted normals, because Revolve
    // takes their direction from nr, not from the zero radius.
    MeshData m;
    // Side normals lean up by the slope (radius 0.5 over height 1).
    Revolve(m, {{0.5f, -0.5f, 1, 0.5f, 0}, {0.0f, 0.5f, 1, 0.5f, 1}}, 24);
    Disc(m, -0.5f, 0.5f, -1, 24);
    return m;
}

MeshData MakePlane() {
    MeshData m;
    // Ten by ten cells so that per-vertex work (fog, blob shadows) stays smooth on a large floor.
    const int cells = 10;
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x) {
            float u = float(x) / cells, v = float(z) / cells;
            // Position runs against the texture: u = 0 lies at x = 5 and u = 1 at x = -5, and z
            // does the same with v.
            m.vertices.push_back({{5 - 10 * u, 0, 5 - 10 * v}, {0, 1, 0}, {u, v}});
        }
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) {
            auto a = static_cast<uint16_t>(z * (cells + 1) + x);
            auto b = static_cast<uint16_t>(a + 1);
            auto c = static_cast<uint16_t>(a + cells + 1);
            auto d = static_cast<uint16_t>(c + 1);
            for (uint16_t k : {a, b, d, a, d, c}) m.indices.push_back(k);
        }
    return m;
}

MeshData MakeQuad() {
    MeshData m;
    AddQuad(m, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, -1});
    return m;
}

MeshData Build(MeshKind kind) {
    MeshData m;
    switch (kind) {
        case MeshKind::Box:
            m = MakeBox();
            break;
        case MeshKind::Sphere:
            m = MakeSphere();
            break;
        case MeshKind::Cylinder:
            m = MakeCylinder();
            break;
        case MeshKind::Capsule:
            m = MakeCapsule();
            break;
        case MeshKind::Cone:
            m = MakeCone();
            break;
        case MeshKind::Plane:
            m = MakePlane();
            break;
        case MeshKind::Quad:
            m = MakeQuad();
            break;
    }
    FixWinding(m);
    // Starting from a real vertex needs a non-empty mesh, so a new kind must get a case above.
    Vec3 lo = m.vertices.front().position, hi = lo;
    for (const MeshVertex& v : m.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    m.bounds = Bounds::FromMinMax(lo, hi);
    return m;
}

}  // namespace

const MeshData& PrimitiveMesh(MeshKind kind) {
    static std::array<std::unique_ptr<MeshData>, kMeshKindCount> meshes;
    // Slots are filled once and never reset, so returned references stay valid while the program
    // runs.
    auto& slot = meshes[static_cast<int>(kind)];
    if (!slot) slot = std::make_unique<MeshData>(Build(kind));
    return *slot;
}

const char* MeshKindName(MeshKind kind) {
    // Indexed by the enum's value, so the order must match MeshKind.
    static const char* names[] = {"Box", "Sphere", "Cylinder", "Capsule", "Cone", "Plane", "Quad"};
    return names[static_cast<int>(kind)];
}

}  // namespace engine
