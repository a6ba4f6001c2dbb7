// Checks that a settings record holds every field within the range its control offers, and
// random bytes for records that were never written by the program.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "game/zefodata.h"

namespace zefotest {

// Bytes from a Mersenne Twister seeded with Seed, each drawn evenly from 0 to 255, so one seed
// gives the same N bytes on every run and a failing record can be made again.
inline std::vector<uint8_t> RandomBytes(uint32_t seed, size_t n) {
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<uint8_t> out(n);
    for (auto& b : out)
        b = static_cast<uint8_t>(byte(gen));
    return out;
}

// Each range is inclusive, and each check prints the field's value when it fails; ScanTime must
// also be a multiple of 5, so 5, 10, ..., 50 pass and 12 fails.
inline void ExpectSettingsWithinRanges(const TUserSettings& s) {
    const auto within = [](int64_t v, int64_t lo, int64_t hi) { return v >= lo && v <= hi; };
    for (const auto& name : s.ExerciseName)
        EXPECT_LE(name.Bytes[0], 8);
    EXPECT_TRUE(within(s.GameKind, 1, 2)) << s.GameKind;
    EXPECT_TRUE(within(s.TargetCase, 1, 3)) << s.TargetCase;
    EXPECT_TRUE(within(s.AnswerCase, 1, 3)) << s.AnswerCase;
    EXPECT_TRUE(within(s.KeySet, 1, 2)) << s.KeySet;
    EXPECT_TRUE(within(s.ShotsChoice, 1, 2)) << s.ShotsChoice;
    // The eight on-off bytes go into one list, and each must be 0 or 1.
    for (const uint8_t b : {s.RecordResults, s.TopTenOn, s.BalloonSway, s.HideWord, s.KeyClickOn,
                            s.MusicOn, s.EffectsOn, s.VoiceOn})
        EXPECT_LE(b, 1);
    EXPECT_TRUE(within(s.InputMode, 1, 2)) << s.InputMode;
    EXPECT_TRUE(within(s.SwitchIndex, 1, MaxCollectionSize)) << s.SwitchIndex;
    EXPECT_TRUE(within(s.BalloonWait, 0, 60)) << s.BalloonWait;
    EXPECT_TRUE(within(s.WordTime, 1, 600)) << s.WordTime;
    EXPECT_TRUE(within(s.WordPause, 1, 10)) << s.WordPause;
    EXPECT_TRUE(within(s.ScanTime, 5, 50) && s.ScanTime % 5 == 0) << s.ScanTime;
}

} // namespace zefotest
