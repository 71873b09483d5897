/*
 * Builds and registers what the chapters add to the game scene. Registration stores builder
 * functions under prefab paths, so prisons and boss figures are made when a path is instantiated,
 * not at start-up. Each builder assembles coloured primitives under a named root, and other code
 * finds pieces by those names. The opening is built at once instead: four pages of rounded shapes
 * are created first, then a page player receives animations that address those shapes by path.
 * Shape names, page names and track paths therefore have to change together, and the finished
 * objects are handed back through the scene links.
 */
#include "content/ChapterPieces.h"

#include <cmath>
#include <memory>

#include "content/LevelLook.h"
#include "content/LevelParts.h"
#include "content/ScreenKit.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/anim/PagePlayer.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxVolume.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/render/Color.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiRect.h"
#include "game/level/MonsterController.h"
#include "game/localisation/LocalizationTextSetting.h"

namespace brisvane::content {

using engine::MeshKind;
using engine::Scene;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

namespace {

// ---- The princess ----

// The princess as the prisons and the boss figures show her, standing on the parent's origin.
void PrincessParts(Scene& scene, SceneObject* parent) {
    // Both the prison and the boss figure build her from this one function, so a change here shows
    // in both. Sizes are in the parent's space, which lets the boss figure shrink her by scaling
    // the parent alone.
    AddPart(scene, parent,
            {"Dress", MeshKind::Cone, {0, 0.4f, 0}, {0.6f, 0.8f, 0.6f}, Vec3(0), "#F48FB1", true});
    AddPart(scene, parent,
            {"Sash", MeshKind::Cylinder, {0, 0.62f, 0}, {0.36f, 0.04f, 0.36f}, Vec3(0), "#FFFFFF"});
    AddPart(scene, parent, {"Head", MeshKind::Sphere, {0, 1.0f, 0}, Vec3(0.5f), Vec3(0), "#FFE0C2"});
    AddPart(scene, parent,
            {"Hair", MeshKind::Sphere, {0, 1.08f, 0.06f}, {0.55f, 0.5f, 0.55f}, Vec3(0), "#F2C14E"});
    AddPart(scene, parent,
            {"Crown", MeshKind::Cylinder, {0, 1.36f, 0}, {0.28f, 0.08f, 0.28f}, Vec3(0), "#FFD54A"});
}

// Makes a single burst: the rate is zero, so all particles come from the one burst at time 0, and
// the cap equals the burst's count so that none of them is cut. Speed and size arguments are upper
// limits, with the lower ones at 40 and 60 percent of them.
engine::ParticleEmission Sparkles(Vec4 colour, int count, float speed, float size) {
    engine::ParticleEmission e;
    e.looping = false;
    // Nothing starts the effect by itself, neither on creation nor by looping; the code that wants
    // the burst has to play it.
    e.playOnAwake = false;
    e.duration = 1.2f;
    e.rate = 0;
    e.bursts = {{0, count}};
    e.maxParticles = count;
    e.lifetime = {0.6f, 1.2f};
    e.speed = {speed * 0.4f, speed};
    e.size = {size * 0.6f, size};
    e.startColor = colour;
    // The colour stays white and only the alpha falls, from 70 percent of the life on. With lives
    // of 0.6 to 1.2 seconds the fade takes the last 0.18 to 0.36 seconds.
    e.colorOverLife = {{0, Vec4(1)}, {0.7f, Vec4(1)}, {1, Vec4(1, 1, 1, 0)}};
    e.sizeOverLife = {{0, 0.5f}, {0.3f, 1.0f}, {1, 0.3f}};
    e.gravity = {0, 1.5f, 0};
    e.shape = engine::ParticleShape::Sphere;
    e.radius = 0.5f;
    // The prison can move while the burst plays. In world space the sparkles stay where they were
    // thrown instead of being dragged along with it.
    e.space = engine::ParticleSpace::World;
    return e;
}

// ---- Prison blocks ----
// A cage on a small platform, the princess inside, its door locked. The rescue swaps the locked door
// ("Block_Monster") for the open one ("helper") and bursts into sparkles.

SceneObject* BuildPrison(Scene& scene, SceneObject* parent, int chapter) {
    // The chapter counts from zero here, although the prefab paths count from one.
    const ChapterPalette& p = Palette(chapter);
    SceneObject* prison = scene.CreateObject("prison", parent);
    prison->SetTag("prison");
    // The hero lands on it at the rescue and rides it; not a block of the course.
    AddBoxVolume(prison, {0, -1.5f, 0}, {3.2f, 3.0f, 3.2f}, VolumeKind::Solid);
    // The top's surface lies at y = 0, the height at which everything on the platform stands. Top
    // (0 to -0.3) and body (-0.3 to -3.0) together fill the height of the solid volume, so a
    // change to either thickness needs the volume changed too. The underside hangs below the
    // volume and is only for show.
    AddPart(scene, prison, {"Top", MeshKind::Box, {0, -0.15f, 0}, {3.2f, 0.3f, 3.2f}, Vec3(0), p.top});
    AddPart(scene, prison, {"Body", MeshKind::Box, {0, -1.65f, 0}, {3.0f, 2.7f, 3.0f}, Vec3(0), p.side});
    AddPart(scene, prison,
            {"Underside", MeshKind::Cone, {0, -3.9f, 0}, {2.6f, 1.8f, 2.6f}, {180, 0, 0}, p.sideDark});

    SceneObject* cage = scene.CreateObject("Cage", prison);
    const char* bar = "#C9CED6";
    // Twelve places at 30 degree steps, of which eleven get a bar. Step 6 is 180 degrees, where
    // sine is 0 and cosine is -1, so the gap lies at z = -0.75, right behind the locked door at z
    // = -0.78.
    for (int i = 0; i < 12; ++i) {
        // A gap in front, where the door hangs.
        if (i == 6) continue;
        const float a = glm::radians(30.0f * static_cast<float>(i));
        AddPart(scene, cage,
                {"Bar",
                 MeshKind::Cylinder,
                 {0.75f * std::sin(a), 1.1f, 0.75f * std::cos(a)},
                 {0.06f, 1.1f, 0.06f},
                 Vec3(0),
                 bar});
    }
    AddPart(scene, cage, {"Roof", MeshKind::Cone, {0, 2.45f, 0}, {1.8f, 0.5f, 1.8f}, Vec3(0), "#8A93A3"});
    AddPart(scene, cage,
            {"Ring", MeshKind::Cylinder, {0, 0.05f, 0}, {1.6f, 0.05f, 1.6f}, Vec3(0), "#8A93A3"});
    AddPart(scene, cage, {"Knob", MeshKind::Sphere, {0, 2.75f, 0}, Vec3(0.2f), Vec3(0), "#FFD54A"});

    // The princess rides in the cage until the hero throws her onto the new start platform.
    SceneObject* princess = scene.CreateObject("PipweN", prison);
    // While the body is kinematic and without gravity she stays where the prison puts her. The
    // mass and the frozen rotation matter once the body is made dynamic: then she can fly without
    // tipping over.
    auto* body = princess->AddComponent<engine::PhysicsBody>();
    body->SetMass(0.5f);
    body->SetFreezeRotation(true);
    body->SetKinematic(true);
    body->SetUseGravity(false);
    // The box is centred at half its height, so it reaches from her feet at 0 up to 1.4.
    AddBoxVolume(princess, {0, 0.7f, 0}, {0.5f, 1.4f, 0.5f}, VolumeKind::Solid);
    PrincessParts(scene, princess);

    // The locked door with its padlock, facing the camera.
    SceneObject* locked = scene.CreateObject("Block_Monster", prison);
    // Bars at x = -0.16, 0 and 0.16 fill the gap that the ring of bars leaves. They hang under
    // their own object, so the whole door, lock included, can be hidden in one step.
    for (int i = -1; i <= 1; ++i)
        AddPart(scene, locked,
                {"DoorBar",
                 MeshKind::Cylinder,
                 {0.16f * static_cast<float>(i), 1.1f, -0.78f},
                 {0.06f, 1.05f, 0.06f},
                 Vec3(0),
                 bar});
    AddPart(scene, locked,
            {"DoorBeam", MeshKind::Box, {0, 1.1f, -0.8f}, {0.44f, 0.08f, 0.08f}, Vec3(0), "#8A93A3"});
    AddPart(scene, locked,
            {"Lock", MeshKind::Box, {0, 0.95f, -0.86f}, {0.26f, 0.24f, 0.1f}, Vec3(0), "#E0A93B"});
    // The quarter turn about x points the cylinder's round face at the camera, so it reads as a
    // loop above the lock.
    AddPart(
        scene, locked,
        {"Shackle", MeshKind::Cylinder, {0, 1.12f, -0.86f}, {0.16f, 0.06f, 0.16f}, {90, 0, 0}, "#B9BEC6"});

    // The door swung open, and a glow around the cage: the princess is free.
    SceneObject* open = scene.CreateObject("helper", prison);
    // The same three bars, now at x = -0.55, -0.71 and -0.87, each a little nearer to the camera
    // than the last, so the door appears to stand open to the left of the gap.
    for (int i = 0; i < 3; ++i)
        AddPart(scene, open,
                {"DoorBar",
                 MeshKind::Cylinder,
                 {-0.55f - 0.16f * static_cast<float>(i), 1.1f, -0.95f - 0.1f * static_cast<float>(i)},
                 {0.06f, 1.05f, 0.06f},
                 Vec3(0),
                 bar});
    // The disc lies 0.03 above the platform's surface so that the two don't flicker through each
    // other, and it is wider than the cage's ring so that a rim of light shows around it. Its
    // colour has an alpha pair at the end, which is why it needs the transparent shader.
    AddPart(scene, open,
            {"Glow",
             MeshKind::Cylinder,
             {0, 0.03f, 0},
             {2.4f, 0.02f, 2.4f},
             Vec3(0),
             "#FFF3B0AA",
             false,
             "Unlit/Transparent"});

    SceneObject* fx = scene.CreateObject("Fx_Rescue Princess", prison);
    fx->GetTransform().SetLocalPosition({0, 1.2f, 0});
    // Forty particles with speeds from 1.6 to 4 and sizes from 0.21 to 0.35, starting around the
    // middle of the cage.
    fx->AddComponent<engine::ParticleEffect>(Sparkles(Vec4(1.0f, 0.72f, 0.86f, 1), 40, 4.0f, 0.35f));
    return prison;
}

// ---- Temporary boss figures ----
// The chapter's boss without its fight: a copy of the boss template with its strike volume, body and
// creature switched off, once alone ("BossMesh") and once holding the princess ("Boss").

SceneObject* QuietBoss(Scene& scene, SceneObject* parent, const std::string& bossPath) {
    // The template is looked up when the figure is built, not when it is registered, so boss
    // templates may be registered after these pieces as long as they are there before the first
    // figure is made.
    const engine::Prefab* prefab = engine::Prefabs::Find(bossPath);
    // A missing template is logged and gives null. The caller doesn't use the result, so the
    // figure is still built, only without that boss's body.
    if (!prefab) {
        engine::Log::Error("Chapter pieces: no boss template \"" + bossPath + "\"");
        return nullptr;
    }
    SceneObject* boss = engine::Instantiate(*prefab, parent);
    if (!boss) return nullptr;
    // The copy gives up the template's tag, so a search by tag doesn't take it for the real boss.
    boss->SetTag("Untagged");
    boss->GetTransform().SetLocalPosition(Vec3(0));
    // The components are switched off rather than removed, and each is checked first because a
    // template need not have all three. Left on, the copy's own volume and body would compete with
    // those on the figure's root.
    if (auto* c = boss->GetComponent<MonsterController>()) c->SetEnabled(false);
    if (auto* v = boss->GetComponent<engine::BoxVolume>()) v->SetEnabled(false);
    if (auto* b = boss->GetComponent<engine::PhysicsBody>()) b->SetEnabled(false);
    return boss;
}

// The root owns the physics and the controller, and the two looks are children without either of
// their own in use. Switching between them therefore changes only what is seen, never the figure's
// position or its collision.
SceneObject* BuildTemporaryBoss(Scene& scene, SceneObject* parent, const std::string& bossPath) {
    SceneObject* root = scene.CreateObject("TemporaryBoss", parent);
    auto* body = root->AddComponent<engine::PhysicsBody>();
    body->SetMass(5);
    body->SetFreezeRotation(true);
    body->SetKinematic(true);
    body->SetUseGravity(false);
    // A trigger while it waits; the introduction makes it solid so that it lands on the blocks.
    AddBoxVolume(root, {0, 1.5f, 0}, {1.6f, 3.0f, 1.6f}, VolumeKind::Trigger);
    // The figure's controller is set to no monster type. It stands apart from the controllers on
    // the two copies, which are switched off.
    MonsterController::Setup setup;
    setup.monsterType = Enums::MONSTER_TYPE::None;
    root->AddComponent<MonsterController>(setup);

    SceneObject* alone = scene.CreateObject("BossMesh", root);
    QuietBoss(scene, alone, bossPath);
    SceneObject* holding = scene.CreateObject("Boss", root);
    QuietBoss(scene, holding, bossPath);
    SceneObject* princess = scene.CreateObject("Princess", holding);
    // She is a child of the holding look, raised and set toward the camera in front of the boss,
    // so she appears and disappears with it.
    princess->GetTransform().SetLocalPosition({0, 2.3f, -1.5f});
    princess->GetTransform().SetLocalScale(Vec3(0.85f));
    PrincessParts(scene, princess);
    // The figure starts with the boss alone. Both looks are built up front, so showing her later
    // is a switch of active objects and no loading.
    holding->SetActive(false);
    return root;
}

// The order is that of the temporary figures: entry 0 is used for the opening, and the others
// follow the entries of TemporaryBossPaths.
constexpr const char* kBossPaths[3] = {"Prefabs/Boss/Toad", "Prefabs/Boss/Beetle", "Prefabs/Boss/Spider"};

// ---- The opening's pages ----

Vec4 Hex(const char* hex) {
    return engine::ColorFromHex(hex);
}

// A vertical gradient from top to bottom colour, stretched over its element.
std::shared_ptr<engine::Texture> Gradient(const char* name, Vec4 top, Vec4 bottom) {
    constexpr int kHeight = 64;
    // Two pixels wide, 64 rows, four bytes a pixel: 512 bytes. Two columns are enough because the
    // colour changes only from row to row.
    std::vector<uint8_t> rgba(static_cast<size_t>(2 * kHeight * 4));
    for (int y = 0; y < kHeight; ++y) {
        // Dividing by 63 rather than 64 makes the last row exactly the bottom colour: row 0 gives
        // 0 and row 63 gives 1.
        const Vec4 c = glm::mix(top, bottom, static_cast<float>(y) / (kHeight - 1));
        // A byte's place is row times 2 plus column, times 4, plus channel: row 1, column 1,
        // channel 2 lands at 14. Channels must lie within 0 to 1, since anything outside would
        // wrap in the byte; rounding turns 0.5 into 128 instead of cutting it to 127.
        for (int x = 0; x < 2; ++x)
            for (int k = 0; k < 4; ++k)
                rgba[static_cast<size_t>((y * 2 + x) * 4 + k)] =
                    static_cast<uint8_t>(std::lround(c[k] * 255));
    }
    auto texture = std::make_shared<engine::Texture>(2, kHeight, std::move(rgba));
    texture->SetName(name);
    return texture;
}

// A shape of the pictures: a box with rounded corners (a circle when the radius is half its size).
engine::Image* Shape(SceneObject* parent, const char* name, const char* hex, Vec2 at, Vec2 size,
                     float radius = 0, float degrees = 0) {
    engine::Image* image = engine::UiBuilder::CreateImage(parent, name, Hex(hex), at, size);
    image->SetCornerRadius(radius);
    // Drawn shapes take no touches, so a tap on a picture belongs to the button that covers the
    // screen.
    image->SetRaycastTarget(false);
    if (degrees != 0) image->Owner()->GetTransform().SetLocalEulerAngles({0, 0, degrees});
    return image;
}

// Half the diameter as corner radius leaves no straight edge: a head of 130 gets a radius of 65.
engine::Image* Disc(SceneObject* parent, const char* name, const char* hex, Vec2 at, float diameter) {
    return Shape(parent, name, hex, at, Vec2(diameter), diameter / 2);
}

// Without a size the group is a whole page. Positions count from its middle with y upward, so a
// page reaches from -960 to 960 and the caption, 300 high at -690, covers -840 to -540.
SceneObject* Group(SceneObject* parent, const char* name, Vec2 at = Vec2(0), Vec2 size = {1080, 1920}) {
    return engine::UiBuilder::CreateElement(parent, name, at, size)->Owner();
}

// The little hero of the pictures: big head, small body, a red cape.
SceneObject* PictureHero(SceneObject* parent, const char* name, Vec2 at, float scale) {
    // Later shapes draw over earlier ones, so the order of the calls is the depth: the cape goes
    // behind the body, and the face on top of the head. All measures are for scale 1; the group's
    // scale sizes the whole figure.
    SceneObject* h = Group(parent, name, at, Vec2(200));
    h->GetTransform().SetLocalScale(Vec3(scale, scale, 1));
    Shape(h, "Cape", "#E2473F", {0, -40}, {120, 110}, 40);
    Shape(h, "Body", "#4A7BD8", {0, -45}, {90, 90}, 30);
    Disc(h, "Head", "#FFE0C2", {0, 40}, 130);
    Shape(h, "Hair", "#6B4B34", {0, 88}, {130, 50}, 25);
    Disc(h, "EyeL", "#2A2A3C", {-24, 38}, 16);
    Disc(h, "EyeR", "#2A2A3C", {24, 38}, 16);
    Shape(h, "Smile", "#C0504D", {0, 8}, {30, 8}, 4);
    return h;
}

// The hair reaches down to y = 40 and the eyes up to 43, so the eyes have to come after the hair
// or their tops would be covered.
SceneObject* PicturePrincess(SceneObject* parent, const char* name, Vec2 at, float scale) {
    SceneObject* p = Group(parent, name, at, Vec2(200));
    p->GetTransform().SetLocalScale(Vec3(scale, scale, 1));
    Shape(p, "Dress", "#F48FB1", {0, -50}, {130, 120}, 45);
    Disc(p, "Head", "#FFE0C2", {0, 40}, 110);
    Shape(p, "Hair", "#F2C14E", {0, 70}, {124, 60}, 30);
    Shape(p, "Crown", "#FFD54A", {0, 110}, {60, 26}, 6);
    Disc(p, "EyeL", "#2A2A3C", {-20, 36}, 14);
    Disc(p, "EyeR", "#2A2A3C", {20, 36}, 14);
    return p;
}

SceneObject* PictureToad(SceneObject* parent, const char* name, Vec2 at, float scale) {
    SceneObject* t = Group(parent, name, at, Vec2(400));
    t->GetTransform().SetLocalScale(Vec3(scale, scale, 1));
    Shape(t, "Body", "#5DBB4A", {0, -40}, {380, 250}, 125);
    Shape(t, "Belly", "#D8EFA0", {0, -70}, {240, 150}, 75);
    // Runs for -1 and 1 only, mirroring each piece by the sign of x. The brows turn by -18 degrees
    // on the left and 18 on the right, which lowers both inner ends into a scowl.
    for (int s = -1; s <= 1; s += 2) {
        const float x = 85.0f * static_cast<float>(s);
        Disc(t, "EyeBulge", "#5DBB4A", {x, 95}, 110);
        Disc(t, "EyeWhite", "#FFFFFF", {x, 100}, 76);
        Disc(t, "Pupil", "#1C1C1C", {x, 96}, 34);
        Shape(t, "Brow", "#2E5A22", {x, 145}, {80, 16}, 8, 18.0f * static_cast<float>(s));
    }
    Shape(t, "Mouth", "#2E5A22", {0, 10}, {200, 12}, 6);
    Disc(t, "LilyPad", "#3F9A3A", {0, 165}, 90);
    Disc(t, "Bloom", "#F7A1C4", {0, 175}, 40);
    return t;
}

SceneObject* PictureBeetle(SceneObject* parent, const char* name, Vec2 at, float scale) {
    SceneObject* b = Group(parent, name, at, Vec2(400));
    b->GetTransform().SetLocalScale(Vec3(scale, scale, 1));
    Shape(b, "Shell", "#2B2F5C", {0, -30}, {330, 260}, 130);
    Shape(b, "Shine", "#5A67B8", {-60, 20}, {90, 40}, 20, 25);
    // The horn starts at y = 80, below the shell's top edge at 100, so no gap shows between them.
    Shape(b, "Horn", "#C9A24A", {0, 150}, {40, 140}, 20);
    Disc(b, "EyeL", "#FF6A3D", {-50, 60}, 36);
    Disc(b, "EyeR", "#FF6A3D", {50, 60}, 36);
    return b;
}

SceneObject* PictureSpider(SceneObject* parent, const char* name, Vec2 at, float scale) {
    SceneObject* s = Group(parent, name, at, Vec2(400));
    s->GetTransform().SetLocalScale(Vec3(scale, scale, 1));
    // Four legs a side at 30, 10, -10 and -30 degrees, mirrored by the sign. Each inner end lies
    // well inside the abdomen, so the legs must be drawn before it to look attached.
    for (int side = -1; side <= 1; side += 2)
        for (int leg = 0; leg < 4; ++leg)
            Shape(s, "Leg", "#3A2A44",
                  {130.0f * static_cast<float>(side), 20.0f - 35.0f * static_cast<float>(leg)}, {170, 18}, 9,
                  static_cast<float>(side) * (30.0f - 20.0f * static_cast<float>(leg)));
    Disc(s, "Abdomen", "#3A2A44", {0, -10}, 240);
    Shape(s, "Band", "#B84A6A", {0, 40}, {140, 40}, 20);
    // Eyes at x = -45, -15, 15 and 45, with the inner two 10 higher, which bends the row into an
    // arc.
    for (int i = 0; i < 4; ++i)
        Disc(s, "Eye", "#FF3B3B",
             {-45.0f + 30.0f * static_cast<float>(i), -40.0f + (i == 1 || i == 2 ? 10.0f : 0)}, 24);
    return s;
}

SceneObject* PictureCage(SceneObject* parent, const char* name, Vec2 at, float scale) {
    SceneObject* c = Group(parent, name, at, Vec2(300));
    c->GetTransform().SetLocalScale(Vec3(scale, scale, 1));
    // She is drawn first so that the bars pass in front of her. The seven bars stand 40 apart and
    // are 12 wide, leaving gaps of 28 to see her through.
    PicturePrincess(c, "Princess", {0, -20}, 0.9f);
    for (int i = -3; i <= 3; ++i)
        Shape(c, "Bar", "#C9CED6", {40.0f * static_cast<float>(i), -10}, {12, 260}, 6);
    Shape(c, "Roof", "#8A93A3", {0, 130}, {300, 40}, 20);
    Shape(c, "Floor", "#8A93A3", {0, -140}, {300, 24}, 12);
    Shape(c, "Lock", "#E0A93B", {100, -110}, {44, 40}, 8);
    return c;
}

// The text of a page on a cream strip at the bottom, from the language tables.
void Caption(SceneObject* page, const std::string& key) {
    // PageMotion animates this element by the name "Caption" on each page, so the name can't
    // change here alone.
    engine::Image* strip = engine::UiBuilder::CreatePanel(page, "Caption", {0, -690}, {960, 300});
    engine::Label* text = engine::UiBuilder::CreateLabel(strip->Owner(), "Text", "", 60, Vec2(0), {860, 240});
    text->SetColor(kInk);
    text->SetOutline(Vec4(0), 0);
    Fit(text, true);
    // The label is created empty, and this component supplies the text for the key.
    text->Owner()->AddComponent<LocalizationTextSetting>(key);
}

SceneObject* Backdrop(SceneObject* page, const char* name, const char* top, const char* bottom) {
    // White leaves the gradient's colours untinted. Each page calls this first, since the sky
    // covers the whole page and would hide whatever was drawn before it.
    engine::Image* sky = Shape(page, "Sky", "#FFFFFF", Vec2(0), {1080, 1920});
    sky->SetTexture(Gradient(name, Hex(top), Hex(bottom)));
    return sky->Owner();
}

// Page 1: the princess by the lily pond in the sunshine, the little hero beside her.
void PageOne(SceneObject* page) {
    Backdrop(page, "Opening/Sky1", "#8FD3FF", "#E6F7FF");
    Disc(page, "Sun", "#FFE066", {330, 640}, 220);
    Disc(page, "Cloud", "#FFFFFF", {-300, 560}, 150);
    Disc(page, "Cloud", "#FFFFFF", {-200, 580}, 190);
    Disc(page, "Cloud", "#FFFFFF", {-100, 550}, 130);
    // The hills are huge discs of which only the cap shows: this one, centred at -700 with a
    // radius of 750, peaks at y = 50 and runs off the page below.
    Disc(page, "HillBack", "#A8D8A0", {-350, -700}, 1500);
    Disc(page, "Hill", "#8BD46E", {300, -950}, 1700);
    Shape(page, "Pond", "#4FB3E8", {-170, -170}, {680, 200}, 100);
    Shape(page, "PondGlint", "#BFE8FF", {-280, -150}, {180, 20}, 10);
    Disc(page, "LilyPad", "#3F9A3A", {-340, -190}, 90);
    Disc(page, "LilyPad", "#3F9A3A", {20, -140}, 70);
    Disc(page, "Flower", "#F7A1C4", {-340, -175}, 34);
    // Colours alternate, and the height repeats every three flowers (-470, -440, -410), so the row
    // from x = -420 to 430 doesn't look ruled.
    for (int i = 0; i < 6; ++i)
        Disc(page, "Daisy", i % 2 ? "#FFE066" : "#F7A1C4",
             {-420.0f + 170.0f * static_cast<float>(i), -470.0f + 30.0f * static_cast<float>(i % 3)}, 36);
    PicturePrincess(page, "Princess", {230, -360}, 1.3f);
    PictureHero(page, "Hero", {-250, -420}, 1.0f);
    Caption(page, "Opening_Story_01");
}

// Page 2: the grumpy toad drops from the sky and carries her off.
void PageTwo(SceneObject* page) {
    Backdrop(page, "Opening/Sky2", "#5E6C9E", "#C9B8E0");
    Disc(page, "Cloud", "#7D7FA8", {-260, 600}, 260);
    Disc(page, "Cloud", "#7D7FA8", {-60, 640}, 300);
    Disc(page, "Cloud", "#7D7FA8", {180, 600}, 240);
    Disc(page, "Hill", "#6FA85E", {0, -1000}, 1900);
    Shape(page, "Pond", "#3D86B8", {-60, -420}, {640, 180}, 90);
    // The toad comes before the princess so that she is seen in front of his belly. These are the
    // places at which he holds her; the page's motion starts both of them elsewhere.
    PictureToad(page, "Toad", {120, 140}, 1.3f);
    PicturePrincess(page, "Princess", {120, -40}, 1.0f);
    PictureHero(page, "Hero", {-300, -170}, 1.0f);
    // The bar and the dot under it form an exclamation mark over the hero's head.
    Shape(page, "Shout", "#FFFFFF", {-300, 40}, {70, 110}, 30);
    Disc(page, "ShoutDot", "#FFFFFF", {-300, -40}, 40);
    Caption(page, "Opening_Story_02");
}

// Page 3: the three lands and their guards, the princess caged in the middle.
void PageThree(SceneObject* page) {
    Backdrop(page, "Opening/Sky3", "#2E2A4A", "#6A5A8C");
    Disc(page, "Moon", "#FFF3C4", {360, 700}, 160);
    // Three bands of 300, set 340 apart, which leaves strips of 40 between them. Each guard stands
    // at the left end of its band, and the cage covers the right of the middle one.
    Shape(page, "Meadow", "#8BD46E", {0, 360}, {960, 300}, 60);
    Shape(page, "Canyon", "#E08A5A", {0, 20}, {960, 300}, 60);
    Shape(page, "Forest", "#5FAF5A", {0, -320}, {960, 300}, 60);
    PictureToad(page, "Toad", {-280, 380}, 0.6f);
    PictureBeetle(page, "Beetle", {-280, 30}, 0.6f);
    PictureSpider(page, "Spider", {-280, -300}, 0.6f);
    PictureCage(page, "Cage", {220, 30}, 1.3f);
    Caption(page, "Opening_Story_03");
}

// Page 4: dawn, and the hero hops off along the blocks toward the rescue.
void PageFour(SceneObject* page) {
    Backdrop(page, "Opening/Sky4", "#FFB38A", "#FFF1C9");
    Disc(page, "Sun", "#FFD45A", {0, 300}, 420);
    Disc(page, "Hill", "#8BD46E", {0, -1050}, 2000);
    // Each block is 40 further right, 150 higher and 40 narrower than the one before, from 260
    // down to 100, so the path seems to lead away. The hero's motion lands at offsets of (40,
    // 150), (80, 300) and (120, 450), the same step, so the two must change together.
    for (int i = 0; i < 5; ++i) {
        const float f = static_cast<float>(i);
        const float w = 260.0f - 40.0f * f;
        Shape(page, "Block", "#C9A77A", {-60.0f + 40.0f * f, -420.0f + 150.0f * f}, {w, w * 0.45f}, 14);
        Shape(page, "BlockTop", "#8BD46E", {-60.0f + 40.0f * f, -400.0f + 150.0f * f}, {w, w * 0.22f}, 12);
    }
    PictureHero(page, "Hero", {-60, -280}, 1.5f);
    Caption(page, "Opening_Story_04");
}

engine::AnimationTrack Track(const std::string& path, engine::TrackProperty property,
                             engine::TrackBlend blend, engine::CurveInterpolation curve,
                             std::vector<engine::TrackKey> keys) {
    engine::AnimationTrack t;
    t.path = path;
    t.property = property;
    t.blend = blend;
    t.interpolation = curve;
    t.keys = std::move(keys);
    return t;
}

// Key times are fractions of this length: a key at 0.25 falls at 0.4 seconds.
constexpr float kPageSeconds = 1.6f;
// These names serve both as the pages' object names and as the start of the track paths, which
// keeps the two in step.
constexpr const char* kPageNames[4] = {"Page1", "Page2", "Page3", "Page4"};

// The page's own motion, with every page but this one hidden.
std::shared_ptr<engine::PageAnimation> PageMotion(int index, std::vector<engine::AnimationTrack> motion) {
    using engine::CurveInterpolation;
    using engine::TrackBlend;
    using engine::TrackProperty;
    auto page = std::make_shared<engine::PageAnimation>();
    page->name = std::string("page") + std::to_string(index + 1);
    page->duration = kPageSeconds;
    // Each animation sets the scale of all four pages, not just its own, so exactly one page shows
    // whichever was played before. The step curve switches them without any growing or shrinking.
    for (int i = 0; i < 4; ++i) {
        const Vec3 shown = i == index ? Vec3(1) : Vec3(0);
        page->tracks.push_back(Track(kPageNames[i], TrackProperty::LocalScale, TrackBlend::Absolute,
                                     CurveInterpolation::Step, {{0, shown}, {1, shown}}));
    }
    const std::string self = kPageNames[index];
    // The caption pops in: from 85 percent to slightly too large at 0.4 seconds, then to its true
    // size at 0.64.
    page->tracks.push_back(Track(self + "/Caption", TrackProperty::LocalScale, TrackBlend::Absolute,
                                 CurveInterpolation::Smooth,
                                 {{0, Vec3(0.85f)}, {0.25f, Vec3(1.04f)}, {0.4f, Vec3(1)}}));
    // Callers name shapes relative to their page, and the page's name is put in front here: "Hero"
    // on the fourth page becomes "Page4/Hero".
    for (engine::AnimationTrack& t : motion) {
        t.path = self + "/" + t.path;
        page->tracks.push_back(std::move(t));
    }
    return page;
}

std::vector<std::shared_ptr<engine::PageAnimation>> PageMotions() {
    using engine::CurveInterpolation;
    using engine::TrackBlend;
    using engine::TrackProperty;
    // Position keys are added to where the page functions placed the shape, so zero means the
    // place as drawn, and a shape can be moved on its page without touching its keys.
    const auto offset = TrackBlend::Offset;
    const auto smooth = CurveInterpolation::Smooth;
    // Two hops with peaks at 0.2 and 0.6 and landings at 0.4 and 0.8, then a rest up to the end.
    auto hops = [](float height) {
        return std::vector<engine::TrackKey>{{0, Vec3(0)},           {0.2f, {0, height, 0}}, {0.4f, Vec3(0)},
                                             {0.6f, {0, height, 0}}, {0.8f, Vec3(0)},        {1, Vec3(0)}};
    };
    // The entries are in page order, and each index must match its place. On the second page the
    // toad has landed by 0.45 and waits while the princess rises 160 to him by 0.7; from there
    // both have the same last key, (200, 500), so they leave as one.
    return {
        PageMotion(0, {Track("Princess", TrackProperty::LocalPosition, offset, smooth, hops(30)),
                       Track("Sun", TrackProperty::LocalScale, offset, smooth,
                             {{0, Vec3(0.9f)}, {0.5f, Vec3(1.05f)}, {1, Vec3(1)}})}),
        PageMotion(1, {Track("Toad", TrackProperty::LocalPosition, offset, smooth,
                             {{0, {0, 900, 0}},
                              {0.35f, {0, -20, 0}},
                              {0.45f, Vec3(0)},
                              {0.7f, Vec3(0)},
                              {1, {200, 500, 0}}}),
                       Track("Princess", TrackProperty::LocalPosition, offset, smooth,
                             {{0, {0, -160, 0}}, {0.45f, {0, -160, 0}}, {0.7f, Vec3(0)}, {1, {200, 500, 0}}}),
                       Track("Hero", TrackProperty::LocalPosition, offset, smooth, hops(60))}),
        PageMotion(2, {Track("Cage", TrackProperty::LocalEulerAngles, offset, smooth,
                             {{0, {0, 0, -4}}, {0.5f, {0, 0, 4}}, {1, {0, 0, -2}}}),
                       Track("Toad", TrackProperty::LocalScale, offset, smooth,
                             {{0, Vec3(0.2f)}, {0.3f, Vec3(1)}, {1, Vec3(1)}}),
                       Track("Beetle", TrackProperty::LocalScale, offset, smooth,
                             {{0, Vec3(0.2f)}, {0.2f, Vec3(0.2f)}, {0.5f, Vec3(1)}, {1, Vec3(1)}}),
                       Track("Spider", TrackProperty::LocalScale, offset, smooth,
                             {{0, Vec3(0.2f)}, {0.4f, Vec3(0.2f)}, {0.7f, Vec3(1)}, {1, Vec3(1)}})}),
        PageMotion(3, {Track("Hero", TrackProperty::LocalPosition, offset, smooth,
                             {{0, Vec3(0)},
                              {0.15f, {20, 160, 0}},
                              {0.3f, {40, 150, 0}},
                              {0.45f, {60, 310, 0}},
                              {0.6f, {80, 300, 0}},
                              {0.8f, {100, 460, 0}},
                              {1, {120, 450, 0}}}),
                       Track("Sun", TrackProperty::LocalPosition, offset, smooth,
                             {{0, {0, -120, 0}}, {1, Vec3(0)}})}),
    };
}

}  // namespace

// The entry for chapter c, counted from zero, has c + 1 in its name, unlike the temporary bosses,
// whose names count from zero.
std::vector<std::string> PrisonPaths() {
    return {"Prefabs/Prison/Chapter1", "Prefabs/Prison/Chapter2", "Prefabs/Prison/Chapter3"};
}

std::vector<std::string> TemporaryBossPaths() {
    return {"Prefabs/Boss/Temporary0", "Prefabs/Boss/Temporary1", "Prefabs/Boss/Temporary2"};
}

// The sky comes from the same palette as the prison blocks, so a palette change carries over to
// it; the ambient and sun values are set only here.
std::vector<GameController::ChapterLook> ChapterLooks() {
    // Meadow noon, warm canyon afternoon, the forest toward dusk.
    return {{Hex(Palette(0).sky), Hex("#7F8A99"), {1.0f, 0.96f, 0.86f, 1}, 1.0f},
            {Hex(Palette(1).sky), Hex("#9A8472"), {1.0f, 0.87f, 0.68f, 1}, 1.1f},
            {Hex(Palette(2).sky), Hex("#5F7468"), {0.93f, 0.80f, 0.74f, 1}, 0.8f}};
}

void RegisterChapterPieces() {
    const std::vector<std::string> prisons = PrisonPaths();
    const std::vector<std::string> figures = TemporaryBossPaths();
    for (int c = 0; c < 3; ++c) {
        // The builder runs long after this loop has ended, so it holds its own copy of the
        // chapter; a reference to the loop variable would no longer be valid by then.
        engine::Prefabs::Register({prisons[static_cast<size_t>(c)], [c](Scene& scene, SceneObject* parent) {
                                       return BuildPrison(scene, parent, c);
                                   }});
        // The opening's boss is the toad; the one that takes her into chapter c + 1 is that chapter's.
        const std::string boss = kBossPaths[c];
        engine::Prefabs::Register(
            {figures[static_cast<size_t>(c)],
             [boss](Scene& scene, SceneObject* parent) { return BuildTemporaryBoss(scene, parent, boss); }});
    }
}

void BuildOpening(Scene& scene, GameController::SceneLinks& links) {
    engine::Canvas* canvas = engine::UiBuilder::CreateCanvas(scene, "OpeningCanvas", 60);
    engine::UiRect* layer =
        engine::UiBuilder::CreateElement(canvas->Owner(), "OpeningScene", Vec2(0), Vec2(0));
    // Stretching replaces the zero size given above with that of the canvas, so the layer covers
    // screens of other shapes too, while the picture inside keeps its fixed 1080 by 1920.
    layer->StretchToParent();
    SceneObject* root = layer->Owner();

    engine::UiRect* graphic = engine::UiBuilder::CreateElement(root, "OpeningGraphic", Vec2(0), {1080, 1920});
    auto* player = graphic->Owner()->AddComponent<engine::PagePlayer>();
    PageOne(Group(graphic->Owner(), kPageNames[0]));
    PageTwo(Group(graphic->Owner(), kPageNames[1]));
    PageThree(Group(graphic->Owner(), kPageNames[2]));
    PageFour(Group(graphic->Owner(), kPageNames[3]));
    // The links receive the page names in playing order, and the player gets the animations under
    // those same names, so a page can be started by its entry in the list.
    for (const auto& page : PageMotions()) {
        links.pages.push_back(page->name);
        player->AddAnimation(page);
    }
    // Until the first animation runs nothing else hides the later pages, and the fourth would lie
    // on top. Pages are hidden by scale and not switched off, because the animations bring them
    // back by scale.
    for (int i = 1; i < 4; ++i)
        if (SceneObject* p = graphic->Owner()->Find(kPageNames[i])) p->GetTransform().SetLocalScale(Vec3(0));

    // The whole page turns it; the hint pulses above the caption while it may be pressed.
    engine::UiRect* press = engine::UiBuilder::CreateElement(root, "OpeningButton", Vec2(0), Vec2(0));
    press->StretchToParent();
    // The image can't be seen but gives the button an area to be touched on. It comes after the
    // pictures and so lies over them.
    press->Owner()->AddComponent<engine::Image>()->SetColor(Vec4(1, 1, 1, 0));
    auto* button = press->Owner()->AddComponent<engine::Button>();
    // The colours are for normal, pressed and disabled: a press shows as a faint white veil over
    // the page.
    button->SetColors(Vec4(1, 1, 1, 0), Vec4(1, 1, 1, 0.06f), Vec4(1, 1, 1, 0));
    // A press scale of 1 keeps the button at full size, so its veil doesn't draw in from the
    // screen's edges.
    button->SetPressScale(1);

    // At -900 and 90 high the hint covers -945 to -855, just clear of the caption strip, whose
    // lower edge is at -840.
    engine::Label* hint = Heading(root, "ButtonAni", "Opening_Tap", 54, {0, -900}, {900, 90});
    auto* pulse = hint->Owner()->AddComponent<engine::ClipPlayer>();
    pulse->AddClip(ScaleClip("Pulse", "", 1.2f, true, {{0, Vec3(1)}, {0.5f, Vec3(1.08f)}, {1, Vec3(1)}}));
    pulse->Play("Pulse");

    // The skip button keeps clear of notches and rounded corners, at the safe area's top right; the pages
    // and the hint that goes with their caption fill the screen.
    engine::Button* skip =
        engine::UiBuilder::CreateButton(SafeArea(root), "SkipButton", "", Vec2(0), {240, 110});
    // The position is that of the button's middle: with a size of 240 by 110 it leaves 40 to the
    // right edge of the safe area and 45 to its top.
    Pin(skip->Owner()->GetComponent<engine::UiRect>(), {1, 1}, {0.5f, 0.5f}, {-160, -100});
    // The button was made with an empty text, so the skip word comes from the language tables and
    // is then fitted to the label's box.
    if (SceneObject* text = skip->Owner()->Find("Text")) {
        text->AddComponent<LocalizationTextSetting>("Opening_Skip");
        if (auto* label = text->GetComponent<engine::Label>()) Fit(label, false);
    }

    links.openingScene = root;
    links.openingGraphic = graphic->Owner();
    links.openingButton = press->Owner();
    links.skipButton = skip->Owner();
    links.buttonAni = hint->Owner();
    // Switched off last, once all is built and linked. Only the layer is off, not its canvas, so
    // activating the linked opening scene is enough to show it.
    root->SetActive(false);
}

}  // namespace brisvane::content
