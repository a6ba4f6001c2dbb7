// The game's few calls into the picture files and the toolkit's standard screens, kept in one
// place: the quit question, the notice, the top-ten offer, and the game's pictures. The keys a
// dialog reads are its own: after each one the switch device gives away the space bar's
// presses and releases it saw meanwhile, so the game never plays them again.
#pragma once

#include <cstdint>

#include "base/libstr.h"
#include "platform/libgraph.h"

// The quit question centred at (160, 100), with no owner; true when the player says yes.
bool GameAskQuit();
// A notice of two lines (three with Line3) with no owner.
void GameShowMessage(const ShortString& line1, const ShortString& line2,
                     const ShortString& line3 = ShortString());
// Tells that FileName could not be written (Code, an errno value): Line over the reason, in a
// notice with no owner; the file is named on standard error at the end of the program.
void GameTellWriteFailure(const ShortString& line, const ShortString& fileName, int code);
// Offers Score to the top-ten list; the player may edit Name there.
void GameOfferTopTen(FixedString<20>& name, int32_t score);

// Loads Count entries of the picture file "ZEFO" from entry First into Shapes[0 ..]: the
// kind's palette, then pictures that must hold every pixel they announce (else exit code 1).
void GameLoadShapes(TImageBuffer** shapes, uint16_t first, uint16_t count);
void GameFreeShapes(TImageBuffer** shapes, uint16_t count);
// Hands a palette picture to the screen exactly as it was loaded (its first 768 bytes).
void GameSetPalette(const TImageBuffer* palette);
