/*
 * Assembles the level's monsters and bosses out of primitive parts and supplies the animation that
 * drives them. CreatureMotion makes one controller per family, held in a static and shared by its
 * creatures; its tracks address a child called "Model", so builders hang the body parts there and
 * leave volume, effects and components on the root. A block monster starts as a bare root whose
 * figure is built on first activation, while a boss is built whole: BossRoot, then the model, then
 * BossFinish. Bosses are registered as prefabs, block monsters come straight from
 * MakeBlockMonster.
 */
#include "content/Creatures.h"

#include <cmath>
#include <memory>

#include "content/LevelLook.h"
#include "content/LevelParts.h"
#include "engine/anim/Animator.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/render/ParticleEffect.h"
#include "game/level/MonsterController.h"

namespace brisvane::content {

using engine::AnimationTrack;
using engine::AnimatorControllerDesc;
using engine::AnimatorParameterType;
using engine::AnimatorStateDesc;
using engine::AnimatorTransitionDesc;
using engine::ConditionMode;
using engine::MeshKind;
using engine::Scene;
using engine::SceneObject;
using engine::TrackProperty;
using engine::Vec3;
using engine::Vec4;

namespace {

// The path is fixed, so a creature whose moving child has another name would not be animated. Key
// times below end at 1 whatever the length of the state, so they read as fractions of it, not
// seconds.
AnimationTrack Track(TrackProperty property, std::vector<engine::TrackKey> keys) {
    AnimationTrack t;
    t.path = "Model";
    t.property = property;
    t.keys = std::move(keys);
    return t;
}

// The one string names both the target state and the trigger that leads to it, so a state reached
// this way needs a parameter spelled exactly like it.
AnimatorTransitionDesc OnTrigger(const std::string& to) {
    AnimatorTransitionDesc t;
    t.from = std::string(engine::kAnyState);
    t.to = to;
    t.conditions = {{to, ConditionMode::If, 0}};
    return t;
}

// Carries no condition: the exit time of 1 alone sends the creature back, once the state has
// played through.
AnimatorTransitionDesc BackToIdle(const std::string& from) {
    AnimatorTransitionDesc t;
    t.from = from;
    t.to = "Idle";
    t.hasExitTime = true;
    t.exitTime = 1;
    return t;
}

// One state machine for every creature, scaled in time and size: small monsters bounce quickly, bosses
// sway slowly. The boss's attack winds back and lands its blow about a second in, when the hero is
// thrown; death flattens the creature into the ground.
std::shared_ptr<const engine::AnimatorController> CreatureMotion(const char* name, float pace, float reach) {
    AnimatorControllerDesc d;
    d.name = name;
    // Each parameter repeats a state name, which is what OnTrigger relies on. A new state needs
    // its entry here, in the state list and in the transitions.
    d.parameters = {{"Idle", AnimatorParameterType::Trigger},
                    {"Hop", AnimatorParameterType::Trigger},
                    {"Attack", AnimatorParameterType::Trigger},
                    {"Attacked", AnimatorParameterType::Trigger},
                    {"Death", AnimatorParameterType::Trigger}};
    AnimatorStateDesc idle;
    idle.name = "Idle";
    // Pace multiplies every length: Idle lasts 0.8 s at pace 1 and 1.28 s at the bosses' 1.6.
    idle.length = 0.8f * pace;
    idle.loop = true;
    // Width grows as height shrinks, so the body seems to keep its volume: 1.06 * 1.06 * 0.9 is
    // about 1.01.
    idle.tracks = {
        Track(TrackProperty::LocalScale, {{0, Vec3(1)}, {0.5f, {1.06f, 0.9f, 1.06f}}, {1, Vec3(1)}}),
        Track(TrackProperty::LocalPosition, {{0, Vec3(0)}, {0.5f, {0, 0.04f * reach, 0}}, {1, Vec3(0)}})};
    AnimatorStateDesc hop;
    hop.name = "Hop";
    hop.length = 0.45f * pace;
    // Only the position keys take reach. The scale keys are ratios and suit any size of creature
    // as they are.
    hop.tracks = {
        Track(TrackProperty::LocalPosition, {{0, Vec3(0)}, {0.45f, {0, 0.45f * reach, 0}}, {1, Vec3(0)}}),
        Track(TrackProperty::LocalScale, {{0, {1.15f, 0.8f, 1.15f}},
                                          {0.4f, {0.9f, 1.15f, 0.9f}},
                                          {0.9f, {1.1f, 0.85f, 1.1f}},
                                          {1, Vec3(1)}})};
    AnimatorStateDesc attack;
    attack.name = "Attack";
    attack.length = 0.7f * pace;
    // The face is toward -Z, so positive z is the wind-up and negative z the lunge. With the
    // bosses' reach of 2.6 the model draws back 0.52 and then strikes 1.17 forward.
    attack.tracks = {Track(TrackProperty::LocalPosition, {{0, Vec3(0)},
                                                          {0.45f, {0, 0.05f * reach, 0.2f * reach}},
                                                          {0.7f, {0, 0.15f * reach, -0.45f * reach}},
                                                          {1, Vec3(0)}}),
                     Track(TrackProperty::LocalEulerAngles,
                           {{0, Vec3(0)}, {0.45f, {12, 0, 0}}, {0.7f, {-18, 0, 0}}, {1, Vec3(0)}})};
    AnimatorStateDesc attacked;
    attacked.name = "Attacked";
    attacked.length = 0.5f * pace;
    attacked.tracks = {
        Track(TrackProperty::LocalScale,
              {{0, Vec3(1)}, {0.2f, {1.25f, 0.7f, 1.25f}}, {0.6f, {0.95f, 1.08f, 0.95f}}, {1, Vec3(1)}}),
        Track(TrackProperty::LocalEulerAngles,
              {{0, Vec3(0)}, {0.2f, {0, 0, 10}}, {0.5f, {0, 0, -6}}, {1, Vec3(0)}})};
    AnimatorStateDesc death;
    death.name = "Death";
    death.length = 0.8f * pace;
    // The one state that does not end in the rest pose: the last key leaves the height at 0.06 of
    // normal. The others finish at scale 1 with no offset or tilt, so their return to Idle has no
    // jump.
    death.tracks = {Track(TrackProperty::LocalScale,
                          {{0, Vec3(1)}, {0.25f, {1.2f, 1.2f, 1.2f}}, {1, {1.4f, 0.06f, 1.4f}}})};
    d.states = {idle, hop, attack, attacked, death};
    // Death has no BackToIdle, so the flattened pose holds until another trigger is set. The
    // any-state entries let a trigger interrupt whatever is playing.
    d.transitions = {OnTrigger("Attack"), OnTrigger("Attacked"), OnTrigger("Death"),     OnTrigger("Hop"),
                     OnTrigger("Idle"),   BackToIdle("Attack"),  BackToIdle("Attacked"), BackToIdle("Hop")};
    return engine::AnimatorController::Build(std::move(d));
}

// A burst of small particles: stars, dust or petals.
engine::ParticleEmission Burst(Vec4 colour, int count, float speed, float size, float gravity,
                               engine::ParticleShape shape = engine::ParticleShape::Sphere) {
    // Describes a one-shot effect that stays quiet until something plays it.
    engine::ParticleEmission e;
    e.looping = false;
    e.playOnAwake = false;
    e.duration = 1.0f;
    // With no steady rate, all the particles come from the single burst at time 0, and the cap
    // below is just large enough for it.
    e.rate = 0;
    e.bursts = {{0, count}};
    e.maxParticles = count;
    e.lifetime = {0.4f, 0.9f};
    // Speed and size are upper bounds, with the lower end derived from them: speed 4.5 gives 2.25
    // to 4.5, and size 0.22 gives 0.132 to 0.22.
    e.speed = {speed * 0.5f, speed};
    e.size = {size * 0.6f, size};
    e.startColor = colour;
    // These keys are white so that the hue comes from startColor alone; only alpha changes,
    // falling to 0 over the last 40 percent of a particle's life.
    e.colorOverLife = {{0, Vec4(1)}, {0.6f, Vec4(1)}, {1, Vec4(1, 1, 1, 0)}};
    e.sizeOverLife = {{0, 0.6f}, {0.3f, 1.0f}, {1, 0.4f}};
    e.gravity = {0, gravity, 0};
    e.shape = shape;
    e.radius = 0.3f;
    e.angle = 80;
    // World space leaves particles where they were thrown, even if the creature moves on while
    // they live.
    e.space = engine::ParticleSpace::World;
    return e;
}

// Callers pass the creature's root, not its "Model", so the squashing and flattening of the state
// machine does not distort the effect. The object's name is its handle, as BossFinish shows by
// finding "Fx_Landing" again.
void AddEffect(Scene& scene, SceneObject* parent, const char* name, const Vec3& at,
               const engine::ParticleEmission& e) {
    SceneObject* o = scene.CreateObject(name, parent);
    o->GetTransform().SetLocalPosition(at);
    o->AddComponent<engine::ParticleEffect>(e);
}

Vec4 Rgba(float r, float g, float b, float a = 1) {
    return Vec4(r, g, b, a);
}

// ---- Block monsters ----

void Eyes(Scene& scene, SceneObject* model, float y, float z, float apart, float size, bool frown) {
    const char* white = "#FFFFFF";
    const char* eye = "#222222";
    // Pupils sit half a size closer to -Z than the whites so that they show in front. For the
    // slime's size of 0.09, the white reaches z -0.432 and the pupil -0.45.
    AddPart(scene, model,
            {"EyeWhiteLeft", MeshKind::Sphere, {-apart, y, z}, Vec3(size * 1.6f), Vec3(0), white});
    AddPart(scene, model,
            {"EyeWhiteRight", MeshKind::Sphere, {apart, y, z}, Vec3(size * 1.6f), Vec3(0), white});
    AddPart(scene, model,
            {"EyeLeft", MeshKind::Sphere, {-apart, y, z - size * 0.5f}, Vec3(size), Vec3(0), eye});
    AddPart(scene, model,
            {"EyeRight", MeshKind::Sphere, {apart, y, z - size * 0.5f}, Vec3(size), Vec3(0), eye});
    if (!frown) return;
    // Brows slanting down toward the middle: a frown that reads as an enemy.
    AddPart(scene, model,
            {"BrowLeft",
             MeshKind::Box,
             {-apart, y + size * 1.4f, z - size * 0.3f},
             {size * 2, size * 0.4f, size * 0.4f},
             {0, 0, -22},
             eye});
    AddPart(scene, model,
            {"BrowRight",
             MeshKind::Box,
             {apart, y + size * 1.4f, z - size * 0.3f},
             {size * 2, size * 0.4f, size * 0.4f},
             {0, 0, 22},
             eye});
}

// Like the other figures it is modelled with its lowest point at y 0: the body is 0.6 high and
// centred at 0.3. Keep that when resizing, because the root stands on the block's top.
void BuildSlime(Scene& scene, SceneObject* model, const char* colour) {
    AddPart(scene, model,
            {"Body", MeshKind::Sphere, {0, 0.3f, 0}, {0.85f, 0.6f, 0.85f}, Vec3(0), colour, true});
    AddPart(scene, model, {"Drop", MeshKind::Cone, {0, 0.66f, 0.05f}, {0.3f, 0.25f, 0.3f}, Vec3(0), colour});
    Eyes(scene, model, 0.4f, -0.36f, 0.16f, 0.09f, true);
}

void BuildHedgehog(Scene& scene, SceneObject* model, const char* colour) {
    AddPart(scene, model,
            {"Body", MeshKind::Sphere, {0, 0.3f, 0.05f}, {0.8f, 0.6f, 0.8f}, Vec3(0), colour, true});
    const char* spike = "#4A3222";
    for (int i = 0; i < 5; ++i) {
        // Spikes run from x -0.28 to 0.28, and the roll of -x * 80 fans them outward: 22.4 degrees
        // at the left end, 0 in the middle, -22.4 at the right end.
        const float x = -0.28f + 0.14f * static_cast<float>(i);
        AddPart(
            scene, model,
            {"Spike", MeshKind::Cone, {x, 0.55f, 0.18f}, {0.16f, 0.36f, 0.16f}, {-40, 0, -x * 80}, spike});
    }
    AddPart(scene, model,
            {"Snout", MeshKind::Sphere, {0, 0.26f, -0.38f}, {0.24f, 0.2f, 0.26f}, Vec3(0), "#E8C9A0"});
    AddPart(scene, model, {"Nose", MeshKind::Sphere, {0, 0.28f, -0.5f}, Vec3(0.08f), Vec3(0), "#222222"});
    Eyes(scene, model, 0.42f, -0.3f, 0.13f, 0.07f, true);
}

void BuildMushroom(Scene& scene, SceneObject* model, const char* colour) {
    AddPart(scene, model,
            {"Stem", MeshKind::Cylinder, {0, 0.22f, 0}, {0.46f, 0.22f, 0.46f}, Vec3(0), "#F3E6CF", true});
    AddPart(scene, model, {"Cap", MeshKind::Sphere, {0, 0.55f, 0}, {0.9f, 0.45f, 0.9f}, Vec3(0), colour});
    // The spots step across the cap and slightly back, their centres just under its surface, so
    // that only their outer sides show.
    for (int i = 0; i < 3; ++i)
        AddPart(scene, model,
                {"Spot",
                 MeshKind::Sphere,
                 {-0.2f + 0.2f * static_cast<float>(i), 0.72f, -0.2f + 0.05f * static_cast<float>(i)},
                 Vec3(0.12f),
                 Vec3(0),
                 "#FFF6E8"});
    Eyes(scene, model, 0.25f, -0.22f, 0.1f, 0.07f, true);
}

}  // namespace

namespace {

// Indexed by chapter, in the same order as kColours and the switch in BuildMonsterFigure. The
// three must change together.
const char* const kMonsterNames[3] = {"Monster_Slime", "Monster_Hedgehog", "Monster_Toadstool"};

// The figure and the two bursts of a block monster, below its root.
void BuildMonsterFigure(Scene& scene, SceneObject* m, int chapter, int variant) {
    // Rows are chapters and columns are variants. The lookup has no range check of its own and
    // depends on MakeBlockMonster having limited both values.
    static const char* kColours[3][2] = {
        {"#7FD6C2", "#A98BE0"}, {"#8B5E3C", "#6E5A4A"}, {"#D9534F", "#8F6BC9"}};
    // One description of each burst for every monster.
    static const engine::ParticleEmission kDeath = Burst(Rgba(1, 0.95f, 0.5f), 18, 4.5f, 0.22f, -6);
    // Gravity is positive here, so these slow particles drift upward, while those of the death
    // burst fall.
    static const engine::ParticleEmission kDisappear = Burst(Rgba(0.95f, 0.95f, 1, 0.8f), 12, 1.5f, 0.35f, 1);
    // The name must stay equal to the path set in Track.
    SceneObject* model = scene.CreateObject("Model", m);
    switch (chapter) {
        case 0:
            BuildSlime(scene, model, kColours[chapter][variant]);
            break;
        case 1:
            BuildHedgehog(scene, model, kColours[chapter][variant]);
            break;
        // Chapter 2 lands here. The chapter still indexes the colour table, so this branch is no
        // fallback for larger values.
        default:
            BuildMushroom(scene, model, kColours[chapter][variant]);
            break;
    }
    AddEffect(scene, m, "Fx_Death", {0, 0.4f, 0}, kDeath);
    AddEffect(scene, m, "Fx_Disappear", {0, 0.3f, 0}, kDisappear);
}

// Builds the monster's figure when it is first shown (its object first active). Every chain block
// carries both colourings of its chapter's monster and the chain keeps its blocks until the chapter ends,
// while most blocks never show one: the hidden ones stay a root with its volume and components.
class FigureOnFirstShow : public engine::Component {
public:
    FigureOnFirstShow(int chapter, int variant) : _chapter(chapter), _variant(variant) {}
    // The object is active for the first time; the creature's animator and controller come after this
    // component, so they find the figure.
    void Awake() override { BuildMonsterFigure(*Owner()->GetScene(), Owner(), _chapter, _variant); }

private:
    // Kept from construction until Awake, already limited to 0 to 2 for the chapter and 0 or 1 for
    // the variant.
    int _chapter;
    int _variant;
};

}  // namespace

SceneObject* MakeBlockMonster(Scene& scene, SceneObject* block, int chapter, int variant, bool hidden) {
    // Built on the first call and shared by all block monsters afterwards, whatever their chapter,
    // so a change to the motion reaches every one of them.
    static const auto kMotion = CreatureMotion("Monster", 1.0f, 1.0f);
    // Out-of-range input falls back instead of failing: chapter 3 or -1 gives the slime, and a
    // variant other than 1 gives the first colouring.
    const int c = chapter >= 0 && chapter < 3 ? chapter : 0;
    const int v = variant == 1 ? 1 : 0;
    SceneObject* m = scene.CreateObject(kMonsterNames[c], block);
    // Off while its components go on, so that the figure waits for the monster's first showing.
    m->SetActive(false);
    m->SetTag("monster");
    // The box spans heights 0 to 0.8 above the root. It belongs to the root, so it exists before
    // the figure does and does not follow the model's hops.
    AddBoxVolume(m, {0, 0.4f, 0}, {0.9f, 0.8f, 0.9f}, VolumeKind::Trigger);
    m->AddComponent<FigureOnFirstShow>(c, v);
    m->AddComponent<engine::Animator>(kMotion);
    m->AddComponent<MonsterController>();
    // Activating runs FigureOnFirstShow's Awake, so a visible monster gets its figure here. A
    // hidden one is returned inactive, and whoever activates it later sets off the build.
    if (!hidden) m->SetActive(true);
    return m;
}

namespace {

// ---- Bosses ----
// Each stands about four hero heights tall on the block, its face toward -Z. The trigger that a strike
// meets covers the body above the block's top middle.

SceneObject* BossRoot(Scene& scene, SceneObject* parent, const char* name) {
    // First step of every boss builder. The root gets its tag, body and trigger here; the model
    // and BossFinish follow.
    SceneObject* boss = scene.CreateObject(name, parent);
    boss->SetTag("bossMonster");
    auto* body = boss->AddComponent<engine::PhysicsBody>();
    // Kinematic and without gravity, the boss is neither pushed nor dropped by physics and moves
    // only when code moves it.
    body->SetKinematic(true);
    body->SetUseGravity(false);
    // Covers heights 0 to 3 but only 1.6 across, much less than the toad's 3.4 wide body, so
    // touching a boss's flank is not yet a hit on this volume.
    AddBoxVolume(boss, {0, 1.5f, 0}, {1.6f, 3.0f, 1.6f}, VolumeKind::Trigger);
    return boss;
}

// Last step of every boss builder, called once "Model" and its parts exist. The root is active
// throughout, so unlike a block monster nothing puts off the start of the animator and controller
// added here.
void BossFinish(Scene& scene, SceneObject* boss, Vec4 burst) {
    // Shared by the three bosses. Pace 1.6 stretches a hop to 0.72 s, and reach 2.6 lifts it to
    // 1.17.
    static const auto kMotion = CreatureMotion("Boss", 1.6f, 2.6f);
    // Only this burst differs between bosses, taking the colour each builder passes in.
    AddEffect(scene, boss, "Fx_Death", {0, 1.5f, 0}, Burst(burst, 40, 9, 0.45f, -8));
    AddEffect(scene, boss, "Fx_Attacked", {0, 2.0f, -0.8f}, Burst(Rgba(1, 1, 0.85f), 16, 6, 0.35f, 0));
    // The landing's shockwave: dust thrown outward flat along the block.
    engine::ParticleEmission ring =
        Burst(Rgba(0.92f, 0.85f, 0.7f, 0.9f), 36, 7, 0.6f, 0, engine::ParticleShape::Cone);
    // These replace Burst's angle of 80 and radius of 0.3, and must be set before the description
    // is handed to AddEffect.
    ring.angle = 85;
    ring.radius = 1.2f;
    AddEffect(scene, boss, "Fx_Landing", {0, 0.2f, 0}, ring);
    // The cone's +Z points up, so the dust spreads flat.
    boss->Find("Fx_Landing")->GetTransform().SetLocalEulerAngles({-90, 0, 0});
    boss->AddComponent<engine::Animator>(kMotion);
    MonsterController::Setup s;
    // Block monsters use the controller's default setup; bosses have to state their type.
    s.monsterType = Enums::MONSTER_TYPE::BossMonster;
    boss->AddComponent<MonsterController>(s);
}

// Has the signature that the prefab registry expects and returns the root, not the model. The
// other two boss builders follow the same pattern.
SceneObject* BuildToad(Scene& scene, SceneObject* parent) {
    SceneObject* boss = BossRoot(scene, parent, "Boss_Toad");
    SceneObject* m = scene.CreateObject("Model", boss);
    const char* green = "#5DBB4A";
    const char* belly = "#D8EFA0";
    AddPart(scene, m, {"Body", MeshKind::Sphere, {0, 1.2f, 0}, {3.4f, 2.3f, 2.9f}, Vec3(0), green, true});
    AddPart(scene, m, {"Belly", MeshKind::Sphere, {0, 1.0f, -0.75f}, {2.4f, 1.6f, 1.5f}, Vec3(0), belly});
    AddPart(scene, m,
            {"Mouth", MeshKind::Box, {0, 1.45f, -1.38f}, {1.8f, 0.08f, 0.1f}, {0, 0, 0}, "#2E5A22"});
    // Runs for -1 and 1 only. Multiplying x and roll by the side mirrors each part, so one set of
    // numbers serves both halves.
    for (int side = -1; side <= 1; side += 2) {
        const float x = 0.75f * static_cast<float>(side);
        AddPart(scene, m, {"EyeBulge", MeshKind::Sphere, {x, 2.35f, -0.5f}, Vec3(0.95f), Vec3(0), green});
        AddPart(scene, m,
                {"EyeWhite", MeshKind::Sphere, {x, 2.45f, -0.82f}, Vec3(0.62f), Vec3(0), "#FFFFFF"});
        AddPart(scene, m, {"Pupil", MeshKind::Sphere, {x, 2.45f, -1.08f}, Vec3(0.3f), Vec3(0), "#1C1C1C"});
        AddPart(scene, m,
                {"Brow",
                 MeshKind::Box,
                 {x, 2.88f, -0.92f},
                 {0.7f, 0.14f, 0.14f},
                 {0, 0, -18.0f * static_cast<float>(side)},
                 "#2E5A22"});
        AddPart(scene, m,
                {"Foot",
                 MeshKind::Sphere,
                 {1.3f * static_cast<float>(side), 0.2f, -1.0f},
                 {0.9f, 0.35f, 0.9f},
                 Vec3(0),
                 green});
    }
    // A crown of lily pads with a pink bloom.
    for (int i = 0; i < 5; ++i) {
        // Five pads 72 degrees apart on a circle of radius 0.55 around z 0.35. The tilt uses the
        // same angle, so each pad leans outward: the first, at angle 0, sits at z 0.9 and tips 18
        // degrees toward +Z.
        const float a = glm::radians(72.0f * static_cast<float>(i));
        AddPart(scene, m,
                {"LilyPad",
                 MeshKind::Cylinder,
                 {0.55f * std::sin(a), 2.55f, 0.35f + 0.55f * std::cos(a)},
                 {0.75f, 0.05f, 0.75f},
                 {18.0f * std::cos(a), 0, -18.0f * std::sin(a)},
                 "#3F9A3A"});
    }
    // Sits at the centre of the ring of pads, so its x and z must match the circle's centre.
    AddPart(scene, m,
            {"Bloom", MeshKind::Sphere, {0, 2.75f, 0.35f}, {0.45f, 0.35f, 0.45f}, Vec3(0), "#F7A1C4"});
    BossFinish(scene, boss, Rgba(0.6f, 0.95f, 0.5f));
    return boss;
}

SceneObject* BuildBeetle(Scene& scene, SceneObject* parent) {
    SceneObject* boss = BossRoot(scene, parent, "Boss_Beetle");
    SceneObject* m = scene.CreateObject("Model", boss);
    const char* shell = "#2B2F5C";
    const char* shine = "#5A67B8";
    AddPart(scene, m, {"Shell", MeshKind::Sphere, {0, 1.5f, 0.3f}, {3.0f, 2.2f, 3.4f}, Vec3(0), shell, true});
    AddPart(scene, m,
            {"Shine", MeshKind::Sphere, {-0.6f, 2.3f, 0.0f}, {0.8f, 0.35f, 1.2f}, {0, 0, 20}, shine});
    AddPart(scene, m, {"Seam", MeshKind::Box, {0, 2.5f, 0.4f}, {0.06f, 0.2f, 3.0f}, Vec3(0), "#14162E"});
    AddPart(scene, m, {"Head", MeshKind::Sphere, {0, 1.2f, -1.45f}, {1.6f, 1.2f, 1.2f}, Vec3(0), "#1B1D3A"});
    AddPart(scene, m,
            {"Horn", MeshKind::Cone, {0, 2.3f, -1.9f}, {0.45f, 1.6f, 0.45f}, {-25, 0, 0}, "#C9A24A"});
    for (int side = -1; side <= 1; side += 2) {
        const float s = static_cast<float>(side);
        AddPart(scene, m,
                {"SideHorn",
                 MeshKind::Cone,
                 {0.55f * s, 1.7f, -1.85f},
                 {0.25f, 0.8f, 0.25f},
                 {-40, 0, -30 * s},
                 "#C9A24A"});
        AddPart(scene, m,
                {"Eye", MeshKind::Sphere, {0.45f * s, 1.35f, -1.95f}, Vec3(0.3f), Vec3(0), "#FF6A3D"});
        // Three legs on each side, at z -0.6, 0.2 and 1.0. The roll of 35 * s brings the tops in
        // toward the shell and sets the feet outward.
        for (int leg = 0; leg < 3; ++leg)
            AddPart(scene, m,
                    {"Leg",
                     MeshKind::Cylinder,
                     {1.45f * s, 0.45f, -0.6f + 0.8f * static_cast<float>(leg)},
                     {0.16f, 0.5f, 0.16f},
                     {0, 0, 35 * s},
                     "#14162E"});
    }
    BossFinish(scene, boss, Rgba(0.55f, 0.6f, 1));
    return boss;
}

SceneObject* BuildSpider(Scene& scene, SceneObject* parent) {
    SceneObject* boss = BossRoot(scene, parent, "Boss_Spider");
    SceneObject* m = scene.CreateObject("Model", boss);
    const char* dark = "#3A2A44";
    const char* band = "#B84A6A";
    AddPart(scene, m,
            {"Abdomen", MeshKind::Sphere, {0, 2.0f, 0.8f}, {2.6f, 2.3f, 2.6f}, Vec3(0), dark, true});
    AddPart(scene, m, {"Band", MeshKind::Sphere, {0, 2.75f, 0.8f}, {1.2f, 0.4f, 1.6f}, Vec3(0), band});
    AddPart(scene, m, {"Head", MeshKind::Sphere, {0, 1.5f, -0.85f}, {1.5f, 1.3f, 1.4f}, Vec3(0), dark});
    for (int i = 0; i < 4; ++i) {
        // Four eyes at x -0.36, -0.12, 0.12 and 0.36. The inner two are raised by 0.15, which
        // makes the row an arc.
        const float x = -0.36f + 0.24f * static_cast<float>(i);
        AddPart(scene, m,
                {"Eye",
                 MeshKind::Sphere,
                 {x, 1.75f + (i == 1 || i == 2 ? 0.15f : 0), -1.5f},
                 Vec3(0.2f),
                 Vec3(0),
                 "#FF3B3B"});
    }
    // Eight legs, each two jointed segments: up from the body and down to the block.
    for (int side = -1; side <= 1; side += 2) {
        const float s = static_cast<float>(side);
        for (int leg = 0; leg < 4; ++leg) {
            // Leg pairs stand at z -0.9, -0.25, 0.4 and 1.05, and both segments and the joint
            // share this value so that a leg stays in one plane.
            const float z = -0.9f + 0.65f * static_cast<float>(leg);
            // The roll of -55 leans the upper segment outward. Its y size is half its length, so
            // on the right its outer end is near x 1.62, y 2.40, inside the joint at 1.65, 2.45.
            AddPart(scene, m,
                    {"LegUpper",
                     MeshKind::Cylinder,
                     {1.05f * s, 2.0f, z},
                     {0.18f, 0.7f, 0.18f},
                     {0, 0, -55 * s},
                     dark});
            AddPart(scene, m, {"Joint", MeshKind::Sphere, {1.65f * s, 2.45f, z}, Vec3(0.26f), Vec3(0), band});
            // Leaning back by 18 degrees, this segment's top reaches about x 1.63, y 2.39, at the
            // same joint, and its foot ends near y 0.11. Changing a length or angle means working
            // out the joint again.
            AddPart(scene, m,
                    {"LegLower",
                     MeshKind::Cylinder,
                     {2.0f * s, 1.25f, z},
                     {0.15f, 1.2f, 0.15f},
                     {0, 0, 18 * s},
                     dark});
        }
    }
    BossFinish(scene, boss, Rgba(0.85f, 0.45f, 0.7f));
    return boss;
}

}  // namespace

// The order is the chapter order, and each string must match a path in RegisterCreatures exactly.
std::vector<std::string> BossPaths() {
    return {"Prefabs/Boss/Toad", "Prefabs/Boss/Beetle", "Prefabs/Boss/Spider"};
}

// Only bosses are registered, since they are made from a path. RegisterGameScene calls this before
// it registers the scene that uses those paths.
void RegisterCreatures() {
    engine::Prefabs::Register({"Prefabs/Boss/Toad", BuildToad});
    engine::Prefabs::Register({"Prefabs/Boss/Beetle", BuildBeetle});
    engine::Prefabs::Register({"Prefabs/Boss/Spider", BuildSpider});
}

}  // namespace brisvane::content
