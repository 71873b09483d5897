/*
 * Builds the hero costumes from primitive meshes, driven by a table of colours and pieces, and
 * registers each one as a prefab. A prefab builder looks up its row and stacks a root, a dressed
 * child with the collider, a Model/Pose/Spin chain that holds the parts, and a sibling node for
 * the effects. The animator on the root finds Pose and Spin by path, so the object names and the
 * track paths have to change together. Figures without collider, effects or motion take the same
 * model code by a shorter way. The look table and a cache of animator controllers are shared by
 * all instances. The gallery scenes fetch the prefabs by path, so registration has to come before
 * one of them is loaded.
 */
#include "content/Costumes.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>

#include "content/LevelLook.h"
#include "engine/anim/Animator.h"
#include "engine/core/App.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxVolume.h"
#include "engine/render/Camera.h"
#include "engine/render/Color.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Trail.h"
#include "game/common/Constants.h"
#include "game/common/Enums.h"

namespace brisvane::content {

using engine::MeshKind;
using engine::Scene;
using engine::SceneObject;
using engine::Vec3;
using engine::Vec4;

namespace {

// ---- The figure ----

// Height of the tumble's pivot above the feet (about the middle of the figure).
constexpr float kSpinHeight = 0.55f;
// The model stands this far below the hero's origin: the hero rests at 2.98 on tops at 2.9.
constexpr float kFeetY = -0.08f;

// Picks the meshes laid over the head in BuildFigure. With None no hair mesh is added and the
// look's hair colour goes unused.
enum class Hair { Short, Long, Bun, Spiky, None };
// Picks the torso alone; arms and head are the same for all three. Whether the figure has legs
// depends on the FishTail piece, not on this value.
enum class Body { Tunic, Dress, Round };

// A signature piece; colours come with the costume.
enum class Piece {
    // Has to stay the first enumerator: the unused slots of CostumeLook::pieces are zero-filled,
    // which makes them None, and AddPiece skips those.
    None,
    PointyHat,   // tall cone (witch, elf)
    Crown,       // gold band with points
    Tiara,       // small band with a gem
    Cape,        // cloth down the back
    Wings,       // two flat wings on the back
    FishTail,    // a tail with a fin instead of legs
    LongEars,    // rabbit ears
    PointyEars,  // small cones on the sides (elf, wolf)
    Beak,        // bird beak on the face
    Shell,       // turtle shell on the back
    Antennae,    // two feelers (ant, grasshopper)
    Scarf,       // a band round the neck
    Flame,       // a flame on the head (matches)
    Mitre,       // tall bishop's hat
    Crook,       // shepherd's staff in hand
    Needle,      // a big needle in hand
    Wool,        // puffs round the body
    TopHat,      // snowman's hat
    CarrotNose,  // snowman's nose
    Helmet,      // knight's helmet with a plume
    Tail,        // a bushy tail
    Bow,         // cupid's bow in hand
    Halo,        // a golden ring above the head
    IceCrown,    // spikes of ice
    Backpack,    // an adventurer's pack
    Goggles,     // goggles on the forehead
    Moss,        // moss on a stone head
    Basket,      // a basket in hand
    Lantern,     // a little lantern in hand
    Feather,     // a feather on the head
};

// The rows of the table fill this struct by position, so moving or inserting a field shifts the
// meaning of every row. Several neighbours are plain strings, and a swap between those would still
// compile.
struct CostumeLook {
    // Colours the head and, for costumes that have them, the PointyEars.
    const char* skin = "#FFE0C2";
    // Colours the hair meshes, including the bun and the spikes.
    const char* hair = "#6B4B34";
    Hair hairStyle = Hair::Short;
    Body body = Body::Tunic;
    // Colours the torso and arms, and also the outer LongEars, the Mitre and the shell of the
    // Helmet, so a change here can reach the headgear.
    const char* outfit = "#4F8FE8";
    // Colours the legs and the belt of a Tunic. A figure with a FishTail has no legs and uses this
    // for the tail instead; the Helmet uses it for the visor.
    const char* legs = "#5A4636";
    // The colour of the signature pieces, the flight trail and the aura.
    const char* accent = "#FFD54A";
    // The other colour of two-coloured pieces, such as the cloth of a Cape whose clasp takes the
    // accent. The sparkles of Fx_Air use it too, while the trail behind them takes the accent.
    const char* second = "#FFFFFF";
    // Room for four pieces per costume. A row may list fewer, and the rest become Piece::None: row
    // 0 names just the Scarf and leaves three empty slots.
    std::array<Piece, 4> pieces{};
};

// One look per costume, in costume order.
const std::array<CostumeLook, 33>& Looks() {
    using P = Piece;
    // Built once, on the first call, and kept until the program ends, so references into it stay
    // valid. The position of a row is its costume number, so rows must not be reordered. A missing
    // row at the end would still compile and give the default look of CostumeLook, while a 34th
    // would not compile.
    static const std::array<CostumeLook, 33> kLooks = {{
        // 0 Normal: a plain lad in blue with a scarf.
        {"#FFE0C2",
         "#6B4B34",
         Hair::Short,
         Body::Tunic,
         "#4F8FE8",
         "#5A4636",
         "#FF8A3D",
         "#FFFFFF",
         {P::Scarf}},
        // 1 Elf: green tunic, pointy hat and ears.
        {"#FFE6CC",
         "#F2D16B",
         Hair::Short,
         Body::Tunic,
         "#4CAF50",
         "#6B4B34",
         "#2E7D32",
         "#FFD54A",
         {P::PointyHat, P::PointyEars}},
        // 2 Escort: the knight with helmet and cape.
        {"#FFE0C2",
         "#4A3222",
         Hair::None,
         Body::Tunic,
         "#9EA7B3",
         "#55606B",
         "#D9534F",
         "#C62828",
         {P::Helmet, P::Cape}},
        // 3 Mermaid: red hair, sea-green tail.
        {"#FFE6D5",
         "#E0533A",
         Hair::Long,
         Body::Round,
         "#7FD6C2",
         "#3FB39A",
         "#2FB8A6",
         "#B58AE0",
         {P::FishTail, P::Tiara}},
        // 4 Mermaid_Sis: violet tail, pearl tiara.
        {"#FFE6D5",
         "#F2D16B",
         Hair::Long,
         Body::Round,
         "#B58AE0",
         "#8E63C7",
         "#8E63C7",
         "#FFFFFF",
         {P::FishTail, P::Tiara}},
        // 5 Prince: royal blue with a gold crown and red cape.
        {"#FFE0C2",
         "#F2D16B",
         Hair::Short,
         Body::Tunic,
         "#2F5FD0",
         "#F4EEE0",
         "#FFD54A",
         "#C62828",
         {P::Crown, P::Cape}},
        // 6 Witch: black hat and dress, purple trim.
        {"#E8F0D8",
         "#3A2A4A",
         Hair::Long,
         Body::Dress,
         "#3A2A4A",
         "#2A2030",
         "#8E44AD",
         "#6A3D8F",
         {P::PointyHat, P::Cape}},
        // 7 King: crown, red robe, white beard-like collar.
        {"#FFE0C2",
         "#DDDDDD",
         Hair::Short,
         Body::Round,
         "#C62828",
         "#6B4B34",
         "#FFD54A",
         "#FFFFFF",
         {P::Crown, P::Cape}},
        // 8 Tailor: waistcoat and a big needle.
        {"#FFE0C2",
         "#8B5E3C",
         Hair::Short,
         Body::Tunic,
         "#8D6E63",
         "#4A3222",
         "#C0C6CC",
         "#E57373",
         {P::Needle, P::Scarf}},
        // 9 Princess_Eliza: white dress, long dark hair, tiara.
        {"#FFE6D5",
         "#2A2030",
         Hair::Long,
         Body::Dress,
         "#F4F4F4",
         "#D0D0D0",
         "#9AD0F5",
         "#FFD54A",
         {P::Tiara}},
        // 10 Prince_Swan: white with swan wings.
        {"#FFE0C2",
         "#F2D16B",
         Hair::Short,
         Body::Tunic,
         "#FFFFFF",
         "#C9D3DD",
         "#FFFFFF",
         "#FFD54A",
         {P::Wings, P::Crown}},
        // 11 Archbishop: mitre and crook.
        {"#FFE0C2",
         "#DDDDDD",
         Hair::Short,
         Body::Dress,
         "#F4EEE0",
         "#C9A77A",
         "#FFD54A",
         "#C62828",
         {P::Mitre, P::Crook}},
        // 12 LittleSwan: all white, beak and wings.
        {"#FFFFFF",
         "#FFFFFF",
         Hair::None,
         Body::Round,
         "#FFFFFF",
         "#FF9800",
         "#BFE8FF",
         "#FF9800",
         {P::Beak, P::Wings}},
        // 13 Duckling: small grey-yellow duck.
        {"#FFE066",
         "#FFE066",
         Hair::Spiky,
         Body::Round,
         "#FFE066",
         "#FF9800",
         "#FFB300",
         "#FF9800",
         {P::Beak}},
        // 14 Duck: white duck with an orange beak.
        {"#FAFAFA",
         "#FAFAFA",
         Hair::None,
         Body::Round,
         "#FAFAFA",
         "#FF9800",
         "#FF9800",
         "#FF9800",
         {P::Beak, P::Tail}},
        // 15 RedShoes: red dress and shiny red shoes.
        {"#FFE6D5",
         "#F2D16B",
         Hair::Bun,
         Body::Dress,
         "#E53935",
         "#B71C1C",
         "#FF5252",
         "#FFFFFF",
         {P::Scarf}},
        // 16 Gerda: blue dress, red hood-cape, basket.
        {"#FFE6D5",
         "#C98A4B",
         Hair::Long,
         Body::Dress,
         "#5C8DD6",
         "#6B4B34",
         "#FFD54A",
         "#C0392B",
         {P::Cape, P::Basket}},
        // 17 Kay: winter coat and a long scarf.
        {"#FFE0C2",
         "#4A3222",
         Hair::Spiky,
         Body::Tunic,
         "#3F51B5",
         "#3A2A4A",
         "#FFFFFF",
         "#9AD0F5",
         {P::Scarf, P::Feather}},
        // 18 SnowQueen: ice crown and pale blue gown.
        {"#EAF6FF",
         "#FFFFFF",
         Hair::Long,
         Body::Dress,
         "#9AD0F5",
         "#7FB8E0",
         "#CFF3FF",
         "#7FB8E0",
         {P::IceCrown, P::Cape}},
        // 19 LittleMatchgirl: brown shawl and a lantern.
        {"#FFE6D5",
         "#C98A4B",
         Hair::Bun,
         Body::Dress,
         "#8D6E63",
         "#5A4636",
         "#FFB300",
         "#6B4B34",
         {P::Lantern, P::Scarf}},
        // 20 Matches: a match with a flame on its head.
        {"#F3C98B",
         "#F3C98B",
         Hair::None,
         Body::Tunic,
         "#E9B872",
         "#C9A77A",
         "#FF5722",
         "#FFD54A",
         {P::Flame}},
        // 21 Snowman: white, carrot nose, top hat.
        {"#FFFFFF",
         "#FFFFFF",
         Hair::None,
         Body::Round,
         "#FFFFFF",
         "#FFFFFF",
         "#FF7043",
         "#222222",
         {P::TopHat, P::CarrotNose, P::Scarf}},
        // 22 Cupid: halo, small wings, bow.
        {"#FFE6D5",
         "#F2D16B",
         Hair::Spiky,
         Body::Tunic,
         "#FFC1D9",
         "#FFE6D5",
         "#FF6FA8",
         "#FFFFFF",
         {P::Wings, P::Bow, P::Halo}},
        // 23 Rabbit: long ears and a cotton tail.
        {"#F4F4F4",
         "#F4F4F4",
         Hair::None,
         Body::Round,
         "#F4F4F4",
         "#F4F4F4",
         "#FFB6C8",
         "#FFFFFF",
         {P::LongEars, P::Tail}},
        // 24 Turtle: green with a shell.
        {"#9CCC65",
         "#9CCC65",
         Hair::None,
         Body::Round,
         "#9CCC65",
         "#7CB342",
         "#6D4C41",
         "#A1887F",
         {P::Shell}},
        // 25 Shepherboy: straw hat colour, crook.
        {"#FFE0C2",
         "#C98A4B",
         Hair::Short,
         Body::Tunic,
         "#8BC34A",
         "#6B4B34",
         "#E9C46A",
         "#6B4B34",
         {P::Crook, P::Feather}},
        // 26 Sheep: wool puffs, black face.
        {"#3A3A3A",
         "#FFFFFF",
         Hair::None,
         Body::Round,
         "#FFFFFF",
         "#3A3A3A",
         "#FFFFFF",
         "#F4F4F4",
         {P::Wool, P::PointyEars}},
        // 27 Wolf: grey with ears and a bushy tail.
        {"#9E9E9E",
         "#757575",
         Hair::Spiky,
         Body::Tunic,
         "#757575",
         "#616161",
         "#B0BEC5",
         "#FFFFFF",
         {P::PointyEars, P::Tail}},
        // 28 Ant: dark red with feelers.
        {"#8B2E2E",
         "#5A1E1E",
         Hair::None,
         Body::Round,
         "#8B2E2E",
         "#5A1E1E",
         "#5A1E1E",
         "#FF8A65",
         {P::Antennae}},
        // 29 Grasshopper: green with long feelers and a violin-bow green.
        {"#8BD46E",
         "#6DA34D",
         Hair::None,
         Body::Tunic,
         "#6DA34D",
         "#4E7F36",
         "#C5E86C",
         "#FFD54A",
         {P::Antennae, P::Wings}},
        // 30 Talvorn: an adventurer with goggles and a pack.
        {"#FFE0C2",
         "#C0392B",
         Hair::Spiky,
         Body::Tunic,
         "#D98E04",
         "#5A4636",
         "#4FC3F7",
         "#6B4B34",
         {P::Goggles, P::Backpack, P::Scarf}},
        // 31 Dolmen: a little stone figure with moss.
        {"#A9B7BF",
         "#A9B7BF",
         Hair::None,
         Body::Round,
         "#8E9BA3",
         "#6F7B82",
         "#7CB342",
         "#5FAF5A",
         {P::Moss}},
        // 32 PipwenPrincess: pink gown, golden hair, crown.
        {"#FFE6D5",
         "#FFD54A",
         Hair::Long,
         Body::Dress,
         "#FF8FC8",
         "#F06292",
         "#FFD54A",
         "#FFB6D9",
         {P::Crown, P::Cape}},
    }};
    return kLooks;
}

// Adds a part to the tumbling node, positioned in feet coordinates (y up from the soles, face at -Z).
struct FigureBuilder {
    // Held by reference, so the builder must not outlive the scene. BuildModel keeps it on the
    // stack for the length of one build.
    Scene& scene;
    // Parent of all the parts. Its origin is the pivot of the tumble, not the soles, which is why
    // Part shifts the height.
    SceneObject* spin;

    // Takes kSpinHeight off the height because Spin already sits that far above the soles. The
    // head at 0.88 gets the local height 0.88 - 0.55 = 0.33, and 0.55 + 0.33 brings it back to
    // 0.88. Without the shift the whole figure would float 0.55 too high.
    SceneObject* Part(const char* name, MeshKind mesh, Vec3 at, Vec3 scale, const char* color,
                      Vec3 euler = Vec3(0), bool shadow = false) {
        return AddPart(scene, spin, {name, mesh, at - Vec3(0, kSpinHeight, 0), scale, euler, color, shadow});
    }
};

// Builds what the costumes have in common: legs, torso, arms, head, face and hair. The signature
// pieces come afterwards from AddPiece and are placed to fit these fixed sizes, so moving the head
// or the torso here means checking the hats, ears and capes there.
void BuildFigure(FigureBuilder& f, const CostumeLook& look) {
    // The tail itself is added later by AddPiece, so the list is searched now to leave out the
    // legs it replaces.
    const bool tail = std::find(look.pieces.begin(), look.pieces.end(), Piece::FishTail) != look.pieces.end();
    // Legs, or a tail.
    if (!tail) {
        f.Part("LegLeft", MeshKind::Capsule, {-0.11f, 0.12f, 0}, {0.14f, 0.08f, 0.14f}, look.legs);
        f.Part("LegRight", MeshKind::Capsule, {0.11f, 0.12f, 0}, {0.14f, 0.08f, 0.14f}, look.legs);
    }
    // Each case adds one part called Body, the one part of a figure that asks for a shadow.
    // Everything else keeps the default of false, including the pieces, so a new body shape needs
    // the flag set on its main part.
    switch (look.body) {
        case Body::Tunic:
            f.Part("Body", MeshKind::Sphere, {0, 0.4f, 0}, {0.46f, 0.48f, 0.4f}, look.outfit, Vec3(0), true);
            f.Part("Belt", MeshKind::Cylinder, {0, 0.3f, 0}, {0.44f, 0.03f, 0.38f}, look.legs);
            break;
        case Body::Dress:
            f.Part("Body", MeshKind::Cone, {0, 0.32f, 0}, {0.6f, 0.62f, 0.56f}, look.outfit, Vec3(0), true);
            f.Part("Bodice", MeshKind::Sphere, {0, 0.5f, 0}, {0.36f, 0.32f, 0.32f}, look.outfit);
            break;
        case Body::Round:
            f.Part("Body", MeshKind::Sphere, {0, 0.38f, 0}, {0.54f, 0.54f, 0.5f}, look.outfit, Vec3(0), true);
            break;
    }
    // Left is -X for a figure that faces -Z. Paired parts mirror both the x position and the sign
    // of the sideways tilt, here -25 and 25 degrees.
    f.Part("ArmLeft", MeshKind::Capsule, {-0.27f, 0.42f, 0}, {0.11f, 0.09f, 0.11f}, look.outfit, {0, 0, -25});
    f.Part("ArmRight", MeshKind::Capsule, {0.27f, 0.42f, 0}, {0.11f, 0.09f, 0.11f}, look.outfit, {0, 0, 25});
    // Head with a face toward -Z.
    f.Part("Head", MeshKind::Sphere, {0, 0.88f, 0}, {0.58f, 0.56f, 0.56f}, look.skin);
    // Eyes and cheeks sit near the front surface of the head, at negative z. Moved toward zero
    // they would sink into the head sphere.
    f.Part("EyeLeft", MeshKind::Sphere, {-0.11f, 0.88f, -0.26f}, {0.08f, 0.1f, 0.05f}, "#2A2A3A");
    f.Part("EyeRight", MeshKind::Sphere, {0.11f, 0.88f, -0.26f}, {0.08f, 0.1f, 0.05f}, "#2A2A3A");
    f.Part("CheekLeft", MeshKind::Sphere, {-0.18f, 0.8f, -0.22f}, {0.09f, 0.05f, 0.04f}, "#FF9AA2");
    f.Part("CheekRight", MeshKind::Sphere, {0.18f, 0.8f, -0.22f}, {0.09f, 0.05f, 0.04f}, "#FF9AA2");
    // The main hair mesh is wider than the head, 0.6 or more against 0.58, and is shifted up and
    // toward +Z. That offset lets it cover the crown and the back while leaving the face free.
    switch (look.hairStyle) {
        case Hair::Short:
            f.Part("Hair", MeshKind::Sphere, {0, 0.95f, 0.04f}, {0.62f, 0.5f, 0.6f}, look.hair);
            break;
        case Hair::Long:
            f.Part("Hair", MeshKind::Sphere, {0, 0.95f, 0.04f}, {0.63f, 0.52f, 0.62f}, look.hair);
            f.Part("HairBack", MeshKind::Capsule, {0, 0.7f, 0.2f}, {0.52f, 0.22f, 0.3f}, look.hair);
            break;
        case Hair::Bun:
            f.Part("Hair", MeshKind::Sphere, {0, 0.95f, 0.04f}, {0.62f, 0.5f, 0.6f}, look.hair);
            f.Part("Bun", MeshKind::Sphere, {0, 1.18f, 0.14f}, Vec3(0.24f), look.hair);
            break;
        case Hair::Spiky:
            f.Part("Hair", MeshKind::Sphere, {0, 0.96f, 0.04f}, {0.6f, 0.48f, 0.6f}, look.hair);
            f.Part("SpikeA", MeshKind::Cone, {-0.1f, 1.2f, 0.02f}, {0.16f, 0.2f, 0.16f}, look.hair,
                   {0, 0, 20});
            f.Part("SpikeB", MeshKind::Cone, {0.1f, 1.2f, 0.02f}, {0.16f, 0.2f, 0.16f}, look.hair,
                   {0, 0, -20});
            break;
        case Hair::None:
            break;
    }
}

// Adds the meshes of one piece at fixed places, without regard to the other pieces of the costume,
// so two that claim the same spot would overlap. Part names are not unique: both hats use Hat and
// HatBrim, both kinds of ears use EarLeft, and the loops repeat one name. A search by name cannot
// tell such parts apart.
void AddPiece(FigureBuilder& f, Piece piece, const CostumeLook& look) {
    const char* a = look.accent;
    const char* b = look.second;
    switch (piece) {
        case Piece::None:
            break;
        case Piece::PointyHat:
            f.Part("HatBrim", MeshKind::Cylinder, {0, 1.1f, 0.02f}, {0.8f, 0.02f, 0.8f}, a);
            f.Part("Hat", MeshKind::Cone, {0, 1.38f, 0.06f}, {0.5f, 0.56f, 0.5f}, a, {-12, 0, 0});
            break;
        case Piece::Crown:
            f.Part("Crown", MeshKind::Cylinder, {0, 1.2f, 0.02f}, {0.4f, 0.06f, 0.4f}, a);
            // Three points in a row across the band, at x = -0.13, 0 and 0.13.
            for (int i = 0; i < 3; ++i)
                f.Part("CrownPoint", MeshKind::Cone, {-0.13f + 0.13f * i, 1.32f, 0.02f}, {0.1f, 0.14f, 0.1f},
                       a);
            break;
        case Piece::Tiara:
            f.Part("Tiara", MeshKind::Cylinder, {0, 1.15f, 0}, {0.46f, 0.02f, 0.46f}, a);
            f.Part("TiaraGem", MeshKind::Sphere, {0, 1.2f, -0.2f}, Vec3(0.09f), b);
            break;
        case Piece::Cape:
            // Narrow at the shoulders, flaring toward the hem.
            f.Part("Cape", MeshKind::Cone, {0, 0.4f, 0.23f}, {0.62f, 0.6f, 0.12f}, b, {-12, 0, 0});
            f.Part("CapeClasp", MeshKind::Sphere, {0, 0.64f, -0.02f}, Vec3(0.08f), a);
            break;
        case Piece::Wings:
            f.Part("WingLeft", MeshKind::Sphere, {-0.26f, 0.55f, 0.26f}, {0.45f, 0.28f, 0.06f}, b,
                   {0, -30, 25});
            f.Part("WingRight", MeshKind::Sphere, {0.26f, 0.55f, 0.26f}, {0.45f, 0.28f, 0.06f}, b,
                   {0, 30, -25});
            break;
        case Piece::FishTail:
            // A tapering tail curled back from the hips, ending in a two-lobed fin.
            f.Part("Tail", MeshKind::Capsule, {0, 0.14f, 0.06f}, {0.34f, 0.14f, 0.3f}, look.legs, {25, 0, 0});
            f.Part("TailTip", MeshKind::Cone, {0, 0.08f, 0.26f}, {0.22f, 0.26f, 0.18f}, look.legs,
                   {-115, 0, 0});
            f.Part("FinLeft", MeshKind::Sphere, {-0.12f, 0.14f, 0.42f}, {0.26f, 0.1f, 0.16f}, look.accent,
                   {0, 30, 35});
            f.Part("FinRight", MeshKind::Sphere, {0.12f, 0.14f, 0.42f}, {0.26f, 0.1f, 0.16f}, look.accent,
                   {0, -30, -35});
            break;
        case Piece::LongEars:
            // The ears take the outfit colour so that they match the body. The inner ears below
            // have the same tilt but lie at z 0.0 instead of 0.05, which brings them out on the
            // face side.
            f.Part("EarLeft", MeshKind::Capsule, {-0.13f, 1.3f, 0.05f}, {0.13f, 0.2f, 0.08f}, look.outfit,
                   {0, 0, 10});
            f.Part("EarRight", MeshKind::Capsule, {0.13f, 1.3f, 0.05f}, {0.13f, 0.2f, 0.08f}, look.outfit,
                   {0, 0, -10});
            f.Part("EarInLeft", MeshKind::Capsule, {-0.13f, 1.3f, 0.0f}, {0.07f, 0.15f, 0.04f}, a,
                   {0, 0, 10});
            f.Part("EarInRight", MeshKind::Capsule, {0.13f, 1.3f, 0.0f}, {0.07f, 0.15f, 0.04f}, a,
                   {0, 0, -10});
            break;
        case Piece::PointyEars:
            f.Part("EarLeft", MeshKind::Cone, {-0.3f, 0.98f, 0.02f}, {0.12f, 0.22f, 0.1f}, look.skin,
                   {0, 0, 60});
            f.Part("EarRight", MeshKind::Cone, {0.3f, 0.98f, 0.02f}, {0.12f, 0.22f, 0.1f}, look.skin,
                   {0, 0, -60});
            break;
        case Piece::Beak:
            f.Part("Beak", MeshKind::Cone, {0, 0.82f, -0.32f}, {0.16f, 0.18f, 0.1f}, b, {-90, 0, 0});
            break;
        case Piece::Shell:
            f.Part("Shell", MeshKind::Sphere, {0, 0.48f, 0.18f}, {0.62f, 0.56f, 0.4f}, a);
            f.Part("ShellRim", MeshKind::Cylinder, {0, 0.46f, 0.18f}, {0.64f, 0.03f, 0.42f}, b, {80, 0, 0});
            break;
        case Piece::Antennae:
            f.Part("FeelerLeft", MeshKind::Cylinder, {-0.1f, 1.26f, -0.04f}, {0.03f, 0.14f, 0.03f}, a,
                   {-15, 0, 20});
            f.Part("FeelerRight", MeshKind::Cylinder, {0.1f, 1.26f, -0.04f}, {0.03f, 0.14f, 0.03f}, a,
                   {-15, 0, -20});
            f.Part("FeelerTipLeft", MeshKind::Sphere, {-0.16f, 1.4f, -0.08f}, Vec3(0.07f), b);
            f.Part("FeelerTipRight", MeshKind::Sphere, {0.16f, 1.4f, -0.08f}, Vec3(0.07f), b);
            break;
        case Piece::Scarf:
            f.Part("Scarf", MeshKind::Cylinder, {0, 0.62f, 0}, {0.42f, 0.04f, 0.38f}, a);
            f.Part("ScarfEnd", MeshKind::Box, {0.1f, 0.5f, 0.2f}, {0.1f, 0.22f, 0.04f}, a, {-15, 0, 10});
            break;
        case Piece::Flame:
            f.Part("Flame", MeshKind::Sphere, {0, 1.2f, 0}, {0.3f, 0.42f, 0.3f}, a);
            f.Part("FlameCore", MeshKind::Sphere, {0, 1.18f, -0.02f}, {0.16f, 0.26f, 0.16f}, b);
            break;
        case Piece::Mitre:
            // The hat takes the outfit colour to go with the robe, and the thin accent band stands
            // in front of it at negative z.
            f.Part("Mitre", MeshKind::Cone, {0, 1.32f, 0.02f}, {0.36f, 0.5f, 0.24f}, look.outfit);
            f.Part("MitreBand", MeshKind::Box, {0, 1.3f, -0.06f}, {0.05f, 0.4f, 0.02f}, a);
            break;
        case Piece::Crook:
            // Things held in the hand are placed beside the arm, not parented to it. They hang
            // under Spin like every other part, so they squash and tumble with the figure. The
            // Crook is on the +X side, the Basket on the -X side.
            f.Part("Staff", MeshKind::Cylinder, {0.36f, 0.55f, -0.04f}, {0.05f, 0.45f, 0.05f}, b);
            f.Part("StaffHook", MeshKind::Sphere, {0.36f, 1.02f, -0.04f}, {0.16f, 0.12f, 0.06f}, a);
            break;
        case Piece::Needle:
            f.Part("Needle", MeshKind::Cylinder, {0.36f, 0.6f, -0.06f}, {0.04f, 0.36f, 0.04f}, a,
                   {0, 0, -15});
            f.Part("Thread", MeshKind::Sphere, {0.45f, 0.96f, -0.06f}, Vec3(0.08f), b);
            break;
        case Piece::Wool:
            for (int i = 0; i < 6; ++i) {
                // Lays the six puffs out in two rows of three. The remainder gives the column, x =
                // -0.2, 0 or 0.2, and the whole division gives the row, y = 0.34 or 0.52. For i =
                // 5 that is x = 0.2 and y = 0.52.
                const float x = (i % 3 - 1) * 0.2f, y = 0.34f + (i / 3) * 0.18f;
                f.Part("Wool", MeshKind::Sphere, {x, y, 0.06f}, Vec3(0.28f), a);
            }
            f.Part("WoolTop", MeshKind::Sphere, {0, 1.1f, 0.06f}, {0.36f, 0.22f, 0.34f}, a);
            break;
        case Piece::TopHat:
            f.Part("HatBrim", MeshKind::Cylinder, {0, 1.12f, 0}, {0.5f, 0.02f, 0.5f}, b);
            f.Part("Hat", MeshKind::Cylinder, {0, 1.26f, 0}, {0.34f, 0.14f, 0.34f}, b);
            break;
        case Piece::CarrotNose:
            f.Part("Nose", MeshKind::Cone, {0, 0.84f, -0.36f}, {0.08f, 0.2f, 0.08f}, a, {-90, 0, 0});
            break;
        case Piece::Helmet:
            f.Part("Helmet", MeshKind::Sphere, {0, 0.94f, 0.02f}, {0.64f, 0.56f, 0.62f}, look.outfit);
            f.Part("Visor", MeshKind::Box, {0, 0.9f, -0.28f}, {0.4f, 0.06f, 0.04f}, look.legs);
            f.Part("Plume", MeshKind::Capsule, {0, 1.26f, 0.1f}, {0.1f, 0.12f, 0.22f}, a, {30, 0, 0});
            break;
        case Piece::Tail:
            f.Part("Tail", MeshKind::Sphere, {0, 0.3f, 0.3f}, {0.24f, 0.24f, 0.3f}, b, {30, 0, 0});
            break;
        case Piece::Bow:
            f.Part("Bow", MeshKind::Capsule, {-0.36f, 0.5f, -0.06f}, {0.05f, 0.22f, 0.05f}, a, {0, 0, 10});
            f.Part("Arrow", MeshKind::Cylinder, {-0.3f, 0.5f, -0.06f}, {0.02f, 0.2f, 0.02f}, b, {0, 0, 90});
            break;
        case Piece::Halo:
            // A fixed gold that no row of the table can change. The strap of the Goggles has a
            // fixed colour in the same way.
            f.Part("Halo", MeshKind::Cylinder, {0, 1.32f, 0}, {0.42f, 0.015f, 0.42f}, "#FFD54A");
            break;
        case Piece::IceCrown:
            // Five spikes from x = -0.2 to 0.2. The odd ones stand 0.06 higher, at 1.30 instead of
            // 1.24, and the middle one is stretched from 0.26 to 0.38, so the crown has an uneven
            // outline with a peak in the middle.
            for (int i = 0; i < 5; ++i)
                f.Part("Ice", MeshKind::Cone, {-0.2f + 0.1f * i, 1.24f + (i % 2) * 0.06f, 0.02f},
                       {0.1f, 0.26f + (i == 2 ? 0.12f : 0.0f), 0.1f}, a);
            break;
        case Piece::Backpack:
            f.Part("Pack", MeshKind::Box, {0, 0.46f, 0.24f}, {0.36f, 0.36f, 0.16f}, b);
            f.Part("Bedroll", MeshKind::Cylinder, {0, 0.68f, 0.26f}, {0.14f, 0.2f, 0.14f}, look.accent,
                   {0, 0, 90});
            break;
        case Piece::Goggles:
            f.Part("GoggleLeft", MeshKind::Cylinder, {-0.11f, 1.04f, -0.22f}, {0.14f, 0.03f, 0.14f}, a,
                   {-70, 0, 0});
            f.Part("GoggleRight", MeshKind::Cylinder, {0.11f, 1.04f, -0.22f}, {0.14f, 0.03f, 0.14f}, a,
                   {-70, 0, 0});
            f.Part("Strap", MeshKind::Cylinder, {0, 1.03f, 0}, {0.6f, 0.02f, 0.58f}, "#4A3222");
            break;
        case Piece::Moss:
            f.Part("Moss", MeshKind::Sphere, {0.05f, 1.1f, 0.04f}, {0.46f, 0.16f, 0.42f}, a);
            f.Part("Sprout", MeshKind::Cone, {0.1f, 1.22f, 0}, {0.08f, 0.14f, 0.08f}, b);
            break;
        case Piece::Basket:
            f.Part("Basket", MeshKind::Cylinder, {-0.38f, 0.36f, -0.06f}, {0.2f, 0.07f, 0.2f}, b);
            f.Part("Flowers", MeshKind::Sphere, {-0.38f, 0.44f, -0.06f}, {0.18f, 0.08f, 0.18f}, a);
            break;
        case Piece::Lantern:
            f.Part("Lantern", MeshKind::Box, {0.38f, 0.34f, -0.06f}, {0.14f, 0.18f, 0.14f}, b);
            f.Part("LanternLight", MeshKind::Sphere, {0.38f, 0.34f, -0.06f}, Vec3(0.12f), a);
            break;
        case Piece::Feather:
            f.Part("Feather", MeshKind::Capsule, {0.16f, 1.24f, 0.08f}, {0.06f, 0.12f, 0.04f}, b,
                   {20, 0, -30});
            break;
    }
}

// ---- Motion ----

engine::AnimationTrack Track(std::string path, engine::TrackProperty property,
                             std::vector<engine::TrackKey> keys,
                             engine::CurveInterpolation interpolation = engine::CurveInterpolation::Smooth) {
    // The path starts at a child of the object that carries the Animator. The keys of the tracks
    // in HeroMotion run from 0 to 1 in every state, while a state's length is set apart from them,
    // so changing a length needs no new keys.
    engine::AnimationTrack t;
    t.path = std::move(path);
    t.property = property;
    t.interpolation = interpolation;
    t.keys = std::move(keys);
    return t;
}

engine::AnimatorTransitionDesc Transition(std::string from, std::string to,
                                          std::vector<engine::AnimatorConditionDesc> conditions) {
    // The state names have to match those in the controller's state list, apart from kAnyState,
    // which stands for whichever state is current.
    engine::AnimatorTransitionDesc t;
    t.from = std::move(from);
    t.to = std::move(to);
    t.conditions = std::move(conditions);
    return t;
}

// The hero's state machine for the costume whose dressed child is named root. The crouch follows the
// charge; take-off stretches the figure, which then tumbles forward once through the flight.
std::shared_ptr<const engine::AnimatorController> HeroMotion(const std::string& root) {
    using engine::AnimatorParameterType;
    using engine::ConditionMode;
    using engine::TrackProperty;
    // For costume 0 the root is given as "costume-1", so this becomes "costume-1/Model/Pose".
    // These names come from BuildCostume and BuildModel, and renaming a node there without
    // changing it here would leave the tracks without a target.
    const std::string pose = root + "/Model/Pose";
    const std::string spin = pose + "/Spin";
    // The last key of Ready and the first key of Jump, so a fully charged take-off starts without
    // a visible step. The figure widens as it sinks, which keeps its bulk nearly the same: 1.16 x
    // 0.66 x 1.16 is about 0.89.
    const Vec3 crouch(1.16f, 0.66f, 1.16f);

    engine::AnimatorControllerDesc d;
    d.name = "Hero";
    // The transitions and the Ready state refer to these by their exact names. The charge is a
    // float that stays set, while the other two are triggers that fire a change of state.
    d.parameters = {{"PlayerReady", AnimatorParameterType::Float},
                    {"PlayerJump", AnimatorParameterType::Trigger},
                    {"PlayerIdle", AnimatorParameterType::Trigger}};
    // A slow breathing loop of 3 percent. The first and last keys are equal, so the loop closes
    // without a jump.
    engine::AnimatorStateDesc idle;
    idle.name = "Idle";
    idle.length = 1.6f;
    idle.loop = true;
    idle.tracks = {
        Track(pose, TrackProperty::LocalScale, {{0, Vec3(1)}, {0.5f, {1.03f, 0.97f, 1.03f}}, {1, Vec3(1)}})};
    engine::AnimatorStateDesc ready;
    ready.name = "Ready";
    // The place in this state comes from the charge, not from a clock, so the figure holds still
    // while the charge does. The scale maps 25 to the last key: a charge of 12.5 lands halfway, at
    // a height of 0.83 and a width of 1.08. The track is linear to keep the crouch in proportion
    // to the charge.
    ready.timeParameter = "PlayerReady";
    ready.timeParameterScale = 1.0f / 25.0f;
    ready.tracks = {Track(pose, TrackProperty::LocalScale, {{0, Vec3(1)}, {1, crouch}},
                          engine::CurveInterpolation::Linear)};
    engine::AnimatorStateDesc jump;
    jump.name = "Jump";
    jump.length = 1.3f;
    // Pose stretches to 1.3 right after take-off, is back to normal by 0.2 and dips once more at
    // 0.93, while Spin turns between 0.14 and 0.8. Scale and turn sit on different nodes so that
    // neither distorts the other. The turn ends at -360, which looks the same as 0, so Idle, which
    // has no track for Spin, can follow without the figure appearing to snap round.
    jump.tracks = {
        Track(pose, TrackProperty::LocalScale,
              {{0, crouch},
               {0.07f, {0.8f, 1.3f, 0.8f}},
               {0.2f, Vec3(1)},
               {0.85f, Vec3(1)},
               {0.93f, {1.1f, 0.9f, 1.1f}},
               {1, Vec3(1)}}),
        Track(spin, TrackProperty::LocalEulerAngles,
              {{0, Vec3(0)}, {0.14f, Vec3(0)}, {0.8f, {-360, 0, 0}}, {1, {-360, 0, 0}}}),
    };
    d.states = {idle, ready, jump};
    const std::string any(engine::kAnyState);
    // A jump or a return to Idle can cut in from any state. Jump has no timed exit, so the
    // PlayerIdle trigger is what brings the figure back to Idle. Ready and Idle swap around a
    // charge of 0.001; at exactly that value neither condition holds and the current state stays.
    d.transitions = {Transition(any, "Jump", {{"PlayerJump", ConditionMode::If, 0}}),
                     Transition(any, "Idle", {{"PlayerIdle", ConditionMode::If, 0}}),
                     Transition("Idle", "Ready", {{"PlayerReady", ConditionMode::Greater, 0.001f}}),
                     Transition("Ready", "Idle", {{"PlayerReady", ConditionMode::Less, 0.001f}})};
    return engine::AnimatorController::Build(std::move(d));
}

// ---- Effects ----

Vec4 Colour(const char* hex, float alpha = 1) {
    // The colour comes from the hex text and the alpha from the argument, which replaces whatever
    // alpha the conversion gave.
    Vec4 c = engine::ColorFromHex(hex);
    c.a = alpha;
    return c;
}

// Makes a child object with one effect on it. The emission is taken by value, so the changes made
// here do not reach the caller's copy. The component belongs to the new object; the returned
// pointer is for further setup, such as hanging a second effect under it.
engine::ParticleEffect* AddEffect(Scene& scene, SceneObject* parent, const char* name, Vec3 at, Vec3 euler,
                                  engine::ParticleEmission e,
                                  const char* shader = "Particles/Alpha Blended") {
    SceneObject* o = scene.CreateObject(name, parent);
    o->GetTransform().SetLocalPosition(at);
    if (euler != Vec3(0)) o->GetTransform().SetLocalEulerAngles(euler);
    // Set for every effect whatever the caller chose, so that building a costume does not set them
    // all off at once. Each waits until it is played.
    e.playOnAwake = false;
    auto* effect = o->AddComponent<engine::ParticleEffect>(std::move(e));
    effect->Material().shader = shader;
    return effect;
}

// The base for one-shot effects: no steady rate, just one burst at time 0. The arguments are upper
// limits and the lower ones are derived from them. Burst(14, 2.2, 0.3) gives 14 particles with
// speeds from 1.32 to 2.2, sizes from 0.21 to 0.3 and lives from 0.42 to 0.6 seconds.
engine::ParticleEmission Burst(int count, float speed, float size, Vec4 color, float lifetime = 0.6f) {
    engine::ParticleEmission e;
    e.looping = false;
    e.duration = lifetime;
    e.rate = 0;
    e.bursts = {{0, count}};
    // Tied to the burst, with four to spare. A caller that turns the result into a steady stream
    // has to raise it, as Fx_Resurrection does.
    e.maxParticles = count + 4;
    e.lifetime = {lifetime * 0.7f, lifetime};
    e.speed = {speed * 0.6f, speed};
    e.size = {size * 0.7f, size};
    e.startColor = color;
    // Multiplies the start colour: full strength for 70 percent of the life, then a fade to clear,
    // so particles do not vanish abruptly.
    e.colorOverLife = {{0, Vec4(1)}, {0.7f, Vec4(1)}, {1, Vec4(1, 1, 1, 0)}};
    e.sizeOverLife = {{0, 0.6f}, {0.3f, 1}, {1, 0.4f}};
    e.shape = engine::ParticleShape::Hemisphere;
    e.radius = 0.3f;
    // Particles stay where they were born in the world, so a hero who moves on does not drag the
    // burst along.
    e.space = engine::ParticleSpace::World;
    e.drag = 2;
    return e;
}

// Adds all the effects of one costume under the given node. Idle aura, charge, flight sparkles and
// trail take their colours from the look; landings, hits and pickups have fixed colours, so they
// read the same on every costume.
void BuildEffects(Scene& scene, SceneObject* fx, int costume, const CostumeLook& look, bool aura) {
    const Vec3 up(-90, 0, 0);  // turns an effect's +Z to +Y
    // Without the aura there is no Fx_Idle object at all, so code that looks it up has to expect
    // none.
    if (aura) {
        engine::ParticleEmission e;
        e.rate = 7;
        e.lifetime = {1.0f, 1.5f};
        e.speed = {0.15f, 0.35f};
        e.size = {0.08f, 0.16f};
        e.startColor = Colour(look.accent, 0.8f);
        e.colorOverLife = {{0, Vec4(1, 1, 1, 0)}, {0.3f, Vec4(1)}, {1, Vec4(1, 1, 1, 0)}};
        e.gravity = {0, 0.3f, 0};
        e.shape = engine::ParticleShape::Sphere;
        e.radius = 0.45f;
        // At 7 a second and at most 1.5 seconds of life, about 11 are alive at once, well below
        // this limit.
        e.maxParticles = 16;
        AddEffect(scene, fx, "Fx_Idle", {0, 0.55f, 0}, Vec3(0), e, "Particles/Additive");
    }
    {
        // Charge: sparks drawn in toward the feet; the hero scales the effect with the power.
        engine::ParticleEmission e;
        e.rate = 28;
        e.lifetime = {0.35f, 0.5f};
        // A negative speed turns the sphere's outward direction round, so the sparks start up to
        // 0.75 away and move inward. At 1.6 a second for 0.5 seconds a spark covers 0.8, about the
        // radius; a longer life would carry it through the centre and out again.
        e.speed = {-1.6f, -1.1f};
        e.size = {0.07f, 0.13f};
        e.startColor = Colour(look.accent, 0.9f);
        e.colorOverLife = {{0, Vec4(1, 1, 1, 0)}, {0.4f, Vec4(1)}, {1, Vec4(1, 1, 1, 0.2f)}};
        e.shape = engine::ParticleShape::Sphere;
        e.radius = 0.75f;
        e.maxParticles = 24;
        AddEffect(scene, fx, "Fx_Tension", {0, 0.2f, 0}, Vec3(0), e, "Particles/Additive");
    }
    {
        // In flight: a short stream of sparkles left in the air.
        engine::ParticleEmission e;
        // Emits for one stretch of 0.7 seconds and stops. 22 a second gives about 15 sparkles,
        // under the limit of 24.
        e.looping = false;
        e.duration = 0.7f;
        e.rate = 22;
        e.lifetime = {0.3f, 0.5f};
        e.speed = {0.2f, 0.5f};
        e.size = {0.08f, 0.16f};
        e.startColor = Colour(look.second, 0.9f);
        e.colorOverLife = {{0, Vec4(1)}, {1, Vec4(1, 1, 1, 0)}};
        e.shape = engine::ParticleShape::Sphere;
        e.radius = 0.3f;
        e.space = engine::ParticleSpace::World;
        e.maxParticles = 24;
        AddEffect(scene, fx, "Fx_Air", {0, 0.5f, 0}, Vec3(0), e, "Particles/Additive");
    }
    AddEffect(scene, fx, "Fx_Landing_Normal", {0, 0.05f, 0}, up,
              Burst(14, 2.2f, 0.3f, Colour("#E8DCC4", 0.85f)));
    for (const char* name : {"Fx_Landing_Good", "Fx_Landing_Excellent"}) {
        // "Fx_Landing_" is 11 characters long, so index 11 is the first letter of the grade: G or
        // E. The test depends on that prefix, and on no other grade in the list starting with E.
        const bool perfect = name[11] == 'E';
        auto* burst = AddEffect(
            scene, fx, name, {0, 0.1f, 0}, up,
            Burst(perfect ? 22 : 16, perfect ? 3.2f : 2.6f, 0.22f, Colour(perfect ? "#FFE066" : "#9AD0F5")),
            "Particles/Additive");
        // The word of the judgement, one large particle rising over the hero (its picture is set when
        // the landing is judged).
        engine::ParticleEmission text = Burst(1, 0.8f, 1.6f, Vec4(1), 0.9f);
        // A single particle from one point, kept in local space so that the word follows the hero,
        // unlike the world-space burst around it.
        text.shape = engine::ParticleShape::Point;
        text.space = engine::ParticleSpace::Local;
        text.drag = 1.5f;
        // Pops up from half size to slightly too large, then settles and holds at full size so the
        // word can be read.
        text.sizeOverLife = {{0, 0.5f}, {0.15f, 1.1f}, {0.3f, 1}, {1, 1}};
        // A child of the burst, whose +Z already points up. The offset of 1.4 along z is therefore
        // height, and puts the word 0.1 + 1.4 = 1.5 above the effects node.
        AddEffect(scene, burst->Owner(), "Fx_Text", {0, 0, 1.4f}, Vec3(0), text);
    }
    AddEffect(scene, fx, "Fx_HeroAttack", {0, 0.5f, -0.3f}, Vec3(0), Burst(14, 3.0f, 0.2f, Colour("#FFB300")),
              "Particles/Additive");
    AddEffect(scene, fx, "Fx_HeroAttacked", {0, 0.6f, 0}, Vec3(0), Burst(12, 2.4f, 0.22f, Colour("#FF5252")));
    {
        // Borrows the fades from Burst but makes a steady stream: the empty burst is cleared and a
        // rate is set. The limit has to be replaced as well, since a count of 0 leaves it at 4,
        // while 40 a second for one second needs 40.
        engine::ParticleEmission e = Burst(0, 1.5f, 0.18f, Colour("#FFF3B0"), 1.0f);
        e.bursts.clear();
        e.rate = 40;
        e.duration = 1.0f;
        e.maxParticles = 48;
        // The box is thin along z, and the turn to +Y lays it flat. The particles rise from a
        // square of 0.7 by 0.7 around the hero.
        e.shape = engine::ParticleShape::Box;
        e.boxSize = {0.7f, 0.7f, 0.1f};
        AddEffect(scene, fx, "Fx_Resurrection", {0, 0, 0}, up, e, "Particles/Additive");
    }
    AddEffect(scene, fx, "Fx_LostHeart", {0, 1.2f, 0}, up, Burst(8, 1.4f, 0.24f, Colour("#FF6FA8"), 0.8f));
    AddEffect(scene, fx, "Get_Coin", {0, 0.6f, 0}, up, Burst(12, 2.0f, 0.16f, Colour("#FFD54A")),
              "Particles/Additive");
    AddEffect(scene, fx, "Get_Heart", {0, 0.6f, 0}, up, Burst(10, 1.8f, 0.2f, Colour("#FF8FC8")),
              "Particles/Additive");

    // The ribbon hangs at mid-body height and narrows from 0.42 to nothing while its accent colour
    // fades out, so the tail has no hard end.
    SceneObject* trailObject = scene.CreateObject("Fx_Trail", fx);
    trailObject->GetTransform().SetLocalPosition({0, 0.5f, 0});
    auto* trail = trailObject->AddComponent<engine::Trail>();
    trail->SetWidths(0.42f, 0.0f);
    trail->SetColors(Colour(look.accent, 0.85f), Colour(look.accent, 0.0f));
    trail->SetMinVertexDistance(0.15f);
    // Starts with a time of zero, so no ribbon is kept behind the hero until that time is raised.
    trail->SetTime(0);
    (void)costume;
}

// Compares the costume number with the list in Constants. A costume that is not listed gets no
// aura.
bool HasIdleAura(int costume) {
    for (int n : Constants::_idleEffectHeroNumber)
        if (n == costume) return true;
    return false;
}

// The figure's "Model" node: a pose node for squashing, a spin node for tumbling, and the parts.
SceneObject* BuildModel(Scene& scene, SceneObject* parent, const CostumeLook& look) {
    // The order of the chain matters. Pose has its origin at the soles, so squashing keeps the
    // feet on the ground; Spin sits at mid-body, so the tumble turns about the middle instead of
    // the feet.
    SceneObject* model = scene.CreateObject("Model", parent);
    SceneObject* pose = scene.CreateObject("Pose", model);
    SceneObject* spin = scene.CreateObject("Spin", pose);
    spin->GetTransform().SetLocalPosition({0, kSpinHeight, 0});
    FigureBuilder figure{scene, spin};
    BuildFigure(figure, look);
    // Empty slots go through as well and add nothing. The order of the pieces does not affect the
    // result.
    for (Piece p : look.pieces) AddPiece(figure, p, look);
    return model;
}

// Indexes the table without a check, so the number has to be from 0 to 32. The prefab builders
// pass numbers from their own loop.
SceneObject* BuildCostume(Scene& scene, SceneObject* parent, int costume) {
    const CostumeLook& look = Looks()[static_cast<size_t>(costume)];
    // The child counts from one and the root from zero: costume 4 gives the root "costume-4" with
    // the child "costume-5". HeroMotion receives the child's name, since its paths begin below the
    // root.
    const std::string dressedName = "costume-" + std::to_string(costume + 1);
    SceneObject* root = scene.CreateObject("costume-" + std::to_string(costume), parent);

    SceneObject* dressed = scene.CreateObject(dressedName, root);
    // The hero's box: its foot 0.08 below the hero's origin, so the hero rests at 2.98 on a 2.9 top.
    auto* box =
        dressed->AddComponent<engine::BoxVolume>(Vec3(0.64f, 1.1f, 0.64f), Vec3(0, kFeetY + 0.55f, 0));
    box->Material() = engine::PhysicsMaterial{0.6f, 0.6f, 0.0f, engine::PhysicsMaterialCombine::Average,
                                              engine::PhysicsMaterialCombine::Average};

    SceneObject* model = BuildModel(scene, dressed, look);
    // Lowered by the same kFeetY that places the collider. The box centre is at -0.08 + 0.55 =
    // 0.47 and half its height is 0.55, so its foot is at -0.08 too. Changing one without the
    // other would make the figure float or sink.
    model->GetTransform().SetLocalPosition({0, kFeetY, 0});

    // A sibling of Model, not a child, so the squash and the tumble leave the effects alone. Their
    // heights count from the hero's origin, which is 0.08 above the soles.
    SceneObject* fx = scene.CreateObject("Hero_FX", dressed);
    BuildEffects(scene, fx, costume, look, HasIdleAura(costume));

    // One controller per costume, built on first use and shared by later copies of that costume.
    // They cannot share one between costumes because the track paths contain the costume's name.
    // The map has no lock, so costumes have to be built on one thread.
    static std::map<int, std::shared_ptr<const engine::AnimatorController>> motions;
    // A first lookup inserts an empty pointer, and the reference lets the next line fill that
    // entry in place.
    auto& motion = motions[costume];
    if (!motion) motion = HeroMotion(dressedName);
    root->AddComponent<engine::Animator>(motion);
    return root;
}

}  // namespace

// Returns the bare model with its origin at the soles, not shifted by kFeetY, and without
// collider, effects or animator. Numbers out of range are clamped, so -1 shows costume 0. The
// enum's Count must not exceed the 33 rows of the table, or the last numbers would index past its
// end.
SceneObject* BuildCostumeFigure(Scene& scene, SceneObject* parent, int costume) {
    const int k = std::clamp(costume, 0, static_cast<int>(Enums::COSTUME::Count) - 1);
    return BuildModel(scene, parent, Looks()[static_cast<size_t>(k)]);
}

// The key under which a costume is both registered and found, for example
// "Prefabs/Costumes/costume-4". The number is not checked here.
std::string CostumePath(int costume) {
    return "Prefabs/Costumes/costume-" + std::to_string(costume);
}

// The paths come in costume order, so the index in the list is the costume number.
std::vector<std::string> CostumePaths() {
    std::vector<std::string> paths;
    for (int k = 0; k < static_cast<int>(Enums::COSTUME::Count); ++k) paths.push_back(CostumePath(k));
    return paths;
}

// Has to run before anything asks for a path from CostumePath, the gallery included. The loop
// follows the enum, so a costume added there also needs a row in the table.
void RegisterCostumes() {
    for (int k = 0; k < static_cast<int>(Enums::COSTUME::Count); ++k)
        engine::Prefabs::Register({CostumePath(k), [k](Scene& scene, SceneObject* parent) {
                                       // The number is captured by value, so each builder keeps
                                       // its own. A reference would point at a loop variable that
                                       // is gone once registration ends.
                                       return BuildCostume(scene, parent, k);
                                   }});
}

}  // namespace brisvane::content

namespace brisvane::content {

// Sets out every registered costume in a grid under one light, all turned by the same yaw in
// degrees. The camera stands on the +Z side and looks at roughly the middle of the rows.
static void BuildGallery(Scene& scene, float yaw) {
    engine::RenderSettings::SetAmbientLight(engine::ColorFromHex("#8A93A3"));
    for (int k = 0; k < static_cast<int>(Enums::COSTUME::Count); ++k) {
        // The result is used without a check, so RegisterCostumes must have run before this scene
        // is built.
        const engine::Prefab* prefab = engine::Prefabs::Find(CostumePath(k));
        // Five to a row, centred on x = 0, with each new row 1.5 lower. Costume 0 stands at (-2.1,
        // 0), costume 7 at (0, -1.5) and costume 32 at (0, -9).
        const Vec3 at(static_cast<float>(k % 5) * 1.05f - 2.1f, -static_cast<float>(k / 5) * 1.5f, 0);
        SceneObject* figure = engine::Instantiate(*prefab, at, engine::EulerToQuat({0, yaw, 0}));
        figure->GetTransform().SetPosition(at);
    }
    SceneObject* camera = scene.CreateObject("Main Camera");
    camera->GetTransform().SetPosition({0, -3.6f, 13.5f});
    camera->GetTransform().LookAt({0, -4.0f, 0});
    auto* cam = camera->AddComponent<engine::Camera>();
    cam->SetFieldOfView(45.0f);
    cam->SetClearColor(engine::ColorFromHex("#BFE8FF"));
    SceneObject* sun = scene.CreateObject("Directional Light");
    sun->GetTransform().SetEulerAngles({40.0f, 160.0f, 0.0f});
    sun->AddComponent<engine::Light>();
}

// Both scenes share one builder and differ in yaw. Faces point to -Z and the camera is at +Z, so
// 200 degrees turns them toward it, 20 past straight on, while 20 degrees leaves the backs in view
// at the same slant.
void RegisterCostumeGallery() {
    // Faces toward the camera, and the backs the game camera mostly sees.
    engine::SceneLoader::Register("CostumeGallery", [](Scene& scene) { BuildGallery(scene, 200); });
    engine::SceneLoader::Register("CostumeGalleryBack", [](Scene& scene) { BuildGallery(scene, 20); });
}

}  // namespace brisvane::content
