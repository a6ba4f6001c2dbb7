#include "game/gameext.h"

#include <SDL.h>
#include <cstdio>
#include <vector>

#include "platform/liberror.h"
#include "platform/libevent.h"
#include "platform/libshape.h"

// Until the toolkit's standard screens are part of the program, this module carries small
// stand-ins with the same behaviour towards the game: a question answered by Enter (yes) or Esc
// (no), a notice closed by Enter or Esc, and no top-ten list.

namespace {

// Runs a small modal loop until Enter or Esc (or a posted close command); true for Enter.
bool WaitForAnswer() {
    for (;;) {
        UpdateScreen();
        TEvent e;
        NextEvent(e);
        if (e.What == evKeyDown && e.KeyCode == 13) return true;
        if (e.What == evKeyDown && e.KeyCode == 27) return false;
        if (e.What == evCommand && e.Command == 4) return false;
        if (e.What == evNothing) SDL_Delay(1);
    }
}

} // namespace

bool GameAskQuit() { return WaitForAnswer(); }

void GameShowMessage(const ShortString&, const ShortString&) { WaitForAnswer(); }

void GameOfferTopTen(FixedString<20>&, int32_t) {}

void GameLoadShapes(TImageBuffer** shapes, uint16_t first, uint16_t count) {
    LoadShapes("ZEFO", shapes, first, count);
}

void GameFreeShapes(TImageBuffer** shapes, uint16_t count) { FreeShapes(shapes, count); }

void GameSetPalette(const TImageBuffer* palette) {
    // The palette entry was loaded as a picture block; its bytes in file order are the palette.
    std::vector<uint8_t> bytes = ShapeBytes(*palette);
    if (bytes.size() < 768) bytes.resize(768, 0);
    Screen->SetPalette(bytes.data());
}
