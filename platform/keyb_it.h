// The Italian keyboard table: SDL key symbol to PC-BIOS key code for each modifier column.
#pragma once

#include <cstdint>

struct TKeyRow {
    uint16_t Sym, Normal, Shift, Ctrl, Alt, AltGr;
};

constexpr int KeyTableSize = 67;
extern const TKeyRow KeyTable[KeyTableSize];
// PC scan codes of the letters A to Z.
extern const uint8_t AltLetterScan[26];

// The row of Sym, or nullptr.
const TKeyRow* FindKeyRow(uint16_t sym);
