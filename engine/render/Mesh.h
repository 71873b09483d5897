#pragma once
// The primitive meshes everything in the game is built from, generated once on the CPU.
// Sizes: Box 1 x 1 x 1; Sphere diameter 1; Cylinder and Capsule diameter 1 and height 2; Cone base
// diameter 1 and height 1, apex up; Plane 10 x 10 in XZ facing +Y; Quad 1 x 1 in XY facing -Z (towards a
// camera looking along +Z). All are centred on the origin.

#include <cstdint>
#include <vector>

#include "engine/core/Bounds.h"
#include "engine/core/Math.h"

namespace engine {

enum class MeshKind : uint8_t { Box, Sphere, Cylinder, Capsule, Cone, Plane, Quad };
constexpr int kMeshKindCount = 7;

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;  // v = 0 at the bottom of the texture
};

// Triangles with outward normals; (b - a) x (c - a) points out of the surface.
struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;
    Bounds bounds;
};

// The shared mesh of a kind, built on first use.
const MeshData& PrimitiveMesh(MeshKind kind);
// "Box", "Sphere", ...
const char* MeshKindName(MeshKind kind);

}  // namespace engine
