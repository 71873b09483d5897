#pragma once
// The seven looping music tracks. The ones that play for long (chapters, boss, bonus) run a minute or more
// in contrasting sections, marked as cues in their files.
#include "tools/soundgen/Audio.h"

namespace soundgen::music {

// Calm music-box lullaby for the opening scene (F major, 3/4).
Audio Opening();
// Bouncy meadow theme for chapter 1 with a lakeside interlude (G major).
Audio Chapter1();
// Dusty western canyon theme for chapter 2 (A minor).
Audio Chapter2();
// Mysterious forest theme for chapter 3 (E minor).
Audio Chapter3();
// Driving, tense boss theme (C minor).
Audio Boss();
// Hopeful, rising next-chapter theme (D major).
Audio NextChapter();
// Bright, fast bonus-stage theme (B-flat major).
Audio Bonus();

}  // namespace soundgen::music
