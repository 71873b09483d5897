#pragma once
// The sound effects: short mono sounds, soft and rounded; the looping ones repeat without a seam.
#include "tools/soundgen/Dsp.h"

namespace soundgen::effect {

// Length of one cycle of the charge sound: the rise of a full charge, then a short held shimmer.
inline constexpr double kChargeRiseSeconds = 2.0;

// The charge tone: rises over a full charge (two seconds) and shimmers at the top; loops.
Mono Charge();
// A springy take-off.
Mono Jump();
// The revive countdown's slow clock, one tick a second; loops every two seconds.
Mono TimerSlow();
// The countdown's hurried last seconds: four ticks a second and a soft beep; loops every second.
Mono TimerFast();
// A soft button press.
Mono Button();
// A panel popping open.
Mono PanelPopup();
// A popup's bubble pop.
Mono Popup();
// A plain landing on a block.
Mono Landing();
// Combo landing step 1..8: bright bell notes climbing a major scale.
Mono Combo(int step);
// Coin pickup chime.
Mono Coin();
// Heart pickup.
Mono Heart();
// A bonus-stage hit.
Mono ComboHit();
// The hero knocked off by a monster.
Mono MonsterAttack();
// A monster vanishing in a puff.
Mono MonsterKill();
// A boss landing with a shockwave.
Mono BossJump();
// The hero knocked off by a boss.
Mono BossAttack();
// A boss defeated: a big puff and a victory sparkle.
Mono BossKill();
// The hero's sad fall.
Mono HeroDeath();
// A splash into the water.
Mono Splash();
// The hero hitting the ground.
Mono WallHit();
// The hero coming back to life.
Mono Resurrection();
// A costume put on.
Mono CostumeOn();
// The costume carousel sliding.
Mono CostumeSlide();
// A reward box opening.
Mono BoxOpen();
// The gacha nut rattling.
Mono WalnutIdle();
// The gacha nut cracking open.
Mono WalnutOpen();
// A soft camera shutter.
Mono CameraShutter();

}  // namespace soundgen::effect
