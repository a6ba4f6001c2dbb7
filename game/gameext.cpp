// The game's calls into the picture files and the toolkit's standard screens, kept in one
// place: the quit question, the notice, the top-ten offer and the game's pictures. A dialog
// keeps the keys it read: the switch presses it took are not played again in the game.
#include "game/gameext.h"

#include <vector>

#include "game/libgame.h"
#include "platform/libshape.h"
#include "toolkit/libscreens.h"
#include "toolkit/libstddlg.h"
#include "toolkit/libtopten.h"

namespace {

// A dialog reads the space bar as keys. The switch device saw the same presses and releases
// meanwhile; they were the dialog's, so the game's next poll must not play them again.
void LeaveTheDialogItsKeys() {
    if (SwitchDevice) SwitchDevice->DiscardChanges();
}

} // namespace

bool GameAskQuit() {
    const bool yes = AskQuit(160, 100, nullptr);
    LeaveTheDialogItsKeys();
    return yes;
}

void GameShowMessage(const ShortString& line1, const ShortString& line2, const ShortString& line3) {
    ShowMessage(line1, line2, nullptr, line3);
    LeaveTheDialogItsKeys();
}

void GameTellWriteFailure(const ShortString& line, const ShortString& fileName, int code) {
    TellWriteFailure(line, fileName, code, nullptr);
    LeaveTheDialogItsKeys();
}

void GameOfferTopTen(FixedString<20>& name, int32_t score) {
    auto* view = new TTopTenView(TopTenFileName);
    view->Switch = SwitchDevice.get(); // there only in switch mode
    view->AddScore(TStringVar(name), score);
    delete view;
    LeaveTheDialogItsKeys();
}

void GameLoadShapes(TImageBuffer** shapes, uint16_t first, uint16_t count) {
    // The first entry of each set is the kind's palette, the others are drawn as pictures.
    LoadPaletteAndPictures("ZEFO", shapes, first, count);
}

void GameFreeShapes(TImageBuffer** shapes, uint16_t count) {
    FreeShapes(shapes, count);
}

void GameSetPalette(const TImageBuffer* palette) {
    // The palette entry was loaded as a picture block; its bytes in file order are the palette.
    std::vector<uint8_t> bytes = ShapeBytes(*palette);
    if (bytes.size() < 768) bytes.resize(768, 0);
    Screen->SetPalette(bytes.data());
}
