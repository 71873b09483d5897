#pragma once
// Physics and animation pieces of the level's templates: box volumes, the block's spring state
// machine and the small idle motions of coins, hearts and monsters.

#include <string_view>

#include "engine/core/Math.h"

namespace engine {
class SceneObject;
}

namespace brisvane::content {

// A box volume on the object: centre and size in its local space; triggers report and never block.
// A volume made switched off takes part in nothing until switched on.
enum class VolumeKind { Solid, Trigger };
enum class VolumeState { On, Off };
void AddBoxVolume(engine::SceneObject* object, const engine::Vec3& centre, const engine::Vec3& size,
                  VolumeKind kind, VolumeState state = VolumeState::On);

// The block's state machine: "Idle" rests, "JumpSpeed" (the charge, 0 to 25) squashes the block's
// child "Mesh" (scaled about its own origin, the foot of the block), "Jump" springs it back with a
// little overshoot.
void AddBlockSpring(engine::SceneObject* block);

// A coin's turn about the vertical axis with a gentle bob.
void AddSpinAndBob(engine::SceneObject* object);
// A heart's beat.
void AddPulse(engine::SceneObject* object);
// Water ripples drifting slowly back and forth across a floor tile.
void AddRippleDrift(engine::SceneObject* object);
// A monster's idle bounce, with the triggers "Idle", "Attack", "Attacked" and "Death".
void AddMonsterMotion(engine::SceneObject* object);

}  // namespace brisvane::content
