// Commands of the game's menus (150 to 172); the toolkit's own are 1 to 51.
#pragma once

#include <cstdint>

constexpr uint16_t cmOptions = 150;
constexpr uint16_t cmResults = 151;
constexpr uint16_t cmClearTopTen = 152;
constexpr uint16_t cmDemo = 153;
constexpr uint16_t cmViewResults = 155;
constexpr uint16_t cmPrintResults = 156;
constexpr uint16_t cmDeleteResults = 157;
constexpr uint16_t cmUsers = 158;
constexpr uint16_t cmSelectUser = 159;
// The editor's save button sends it; the editor's HandleEvent turns it into cmClose, which Save
// keeps only when the file was written.
constexpr uint16_t cmSave = 160;
constexpr uint16_t cmDeleteUser = 161;
constexpr uint16_t cmSwitchSetup = 162;
constexpr uint16_t cmTiming = 166;
constexpr uint16_t cmExercises = 167;
// The exercises menu's three buttons send these three in turn; its HandleEvent opens the editor or
// deletes the chosen file.
constexpr uint16_t cmNewExercise = 169;
constexpr uint16_t cmEditExercise = 170;
constexpr uint16_t cmDeleteExercise = 171;
constexpr uint16_t cmTextCase = 172;
