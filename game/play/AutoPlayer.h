#pragma once
// A bot that plays through the input layer only: when the hero stands ready it reads the hero's and the
// next block's positions, works out the power whose ballistic flight ends at the block's centre, and
// holds the button until the charge is as close to that as whole frames allow. On the title it taps the
// start button; it accepts the revive the first time a run offers it and declines any later offer of
// that run; on the result screen it takes the daily gift and the reward box when offered, closes the
// reward popup and plays on, into the bonus stage when the screen offers it; it closes popups (a review
// prompt). Its aim is off by an error drawn from the seed: accuracy 1 aims exactly, 0.5 misses about half
// the blocks. In the bonus stage it charges each hop so that the arc passes through the next coin ahead. It
// turns the opening's pages, waits out the chapters' cut-scenes and, once the princess is freed, ends the run
// from her panel.

#include <cstdint>
#include <random>

#include "engine/core/Math.h"

namespace engine {
class Component;
}

namespace brisvane {

class AutoPlayer {
public:
    // accuracy in [0, 1]; seed gives the bot its own draws, so the game's random draws stay as they are.
    AutoPlayer(float accuracy, uint64_t seed);

    // The flight time of a launch (vertical speed 15, gravity -22) from a take-off height to a landing
    // height (the hero's foot and the block top).
    static float FlightTime(float takeOffY, float landingY);
    // The power that carries the hero from hero to target along the course (-X when direction, else +Z).
    static float PowerFor(const engine::Vec3& hero, const engine::Vec3& target, bool direction,
                          float heroFootY);
    // Standard deviation of the aim's error along the course for a block of that half length.
    static float ErrorSpread(float accuracy, float halfLength);

    // An error of the aim along the course for a block of that half length (0 at accuracy 1).
    float DrawAimError(float halfLength);

    // Called once per frame before input is read: presses or releases as the plan asks.
    void Step(uint64_t frame);

    // The power the bot aims for in the current hold (0 when not holding).
    float TargetPower() const { return _target; }
    float Accuracy() const { return _accuracy; }

private:
    float Gaussian();
    // Closes a popup (a review or sign-in prompt, a notice) while one is up; false when none is.
    bool PassPopup(uint64_t frame);
    // Acts on the revive screen while it is up; false when it is not.
    bool PassReviveScreen(uint64_t frame);
    // Acts on the result screen while it is up; false when it is not.
    bool PassResultScreen(uint64_t frame);
    // On the gacha opened from the result screen: takes a duplicate's coins, then wears what was drawn.
    bool PassGacha();
    // Turns the opening's pages while it plays; false when it does not.
    bool PassOpening(uint64_t frame);
    // After the princess is freed: the panel's button ends the run; false while no panel is up.
    bool PassPrincessPanel(uint64_t frame);
    // Presses the middle of a shown element through the input layer; released on the next frame.
    bool Tap(engine::Component* button);
    // The bonus stage: hops straight ahead through the nearest coin still ahead.
    void StepBonus(uint64_t frame);

    float _accuracy;
    std::mt19937_64 _rng;
    bool _holding = false;
    // A tap on the title's start button is under way (pressed, released on the next frame).
    bool _tapping = false;
    // The back key is down for the result screen (released on the next frame).
    bool _backDown = false;
    // The result screen, popups and the revive screen are tapped at a finger's pace: first a while after
    // the screen shows (screens pop in and popups wait first), then as often.
    struct Pace {
        bool up = false;
        uint64_t next = 0;
        // Follows whether the screen is up; true in the frame it comes up.
        bool Follow(bool nowUp, uint64_t frame);
        // Whether to tap in this frame of a screen that is up.
        bool Due(uint64_t frame);
    };
    Pace _resultPace, _popupPace, _revivePace;
    // The result screen's visit has had its gacha draw.
    bool _drewThisResult = false;
    // This run used its revive.
    bool _revivedThisRun = false;
    // The frame of the next page turn, and since when the freed princess's panel has been waited on.
    uint64_t _nextOpeningTap = 0;
    uint64_t _princessSince = 0;
    uint64_t _pressFrame = 0;
    uint64_t _readySince = 0;
    bool _wasReady = false;
    float _target = 0;
};

}  // namespace brisvane
