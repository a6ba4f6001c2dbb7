#include "game/gameext.h"

#include <SDL.h>
#include <cstdio>
#include <vector>

#include "platform/liberror.h"
#include "platform/libevent.h"
#include "platform/libfile.h"

// Until the toolkit's standard screens and the picture-file reader are part of the program,
// this module carries small stand-ins with the same behaviour towards the game: a question
// answered by Enter (yes) or Esc (no), a notice closed by Enter or Esc, no top-ten list, and a
// reader of version-1 picture files.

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

const char* const ShapeFileName = "ZEFO.SHD";

[[noreturn]] void BadShapeFile(uint16_t code) { FatalErrorMsg(ShapeFileName, code); }

uint32_t Le(const uint8_t* p, int n) {
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

void ReadAt(FILE* f, long pos, uint8_t* buf, size_t n) {
    if (std::fseek(f, pos, SEEK_SET) != 0 || std::fread(buf, 1, n, f) != n) BadShapeFile(1);
}

std::vector<uint8_t> LoadEntry(FILE* f, uint16_t index) {
    uint8_t entry[8];
    ReadAt(f, 4 + (static_cast<long>(index) - 1) * 8, entry, 8);
    const uint32_t offset = Le(entry, 4);
    const uint16_t size = static_cast<uint16_t>(Le(entry + 4, 2));
    const uint16_t packed = static_cast<uint16_t>(Le(entry + 6, 2));
    std::vector<uint8_t> data(size);
    if (packed == 0) {
        if (size > 0) ReadAt(f, static_cast<long>(offset), data.data(), size);
        return data;
    }
    std::vector<uint8_t> src(packed);
    ReadAt(f, static_cast<long>(offset), src.data(), packed);
    size_t in = 0, out = 0;
    for (;;) {
        if (in >= src.size()) BadShapeFile(1);
        const uint8_t b = src[in++];
        if (b == 0) break;
        if (b >= 0x80) {
            if (in >= src.size()) BadShapeFile(1);
            const uint8_t v = src[in++];
            for (int k = 0; k < b - 0x80; ++k) {
                if (out >= size) BadShapeFile(1);
                data[out++] = v;
            }
        } else {
            for (int k = 0; k < b; ++k) {
                if (in >= src.size() || out >= size) BadShapeFile(1);
                data[out++] = src[in++];
            }
        }
    }
    if (out != size) BadShapeFile(1);
    return data;
}

} // namespace

bool GameAskQuit() { return WaitForAnswer(); }

void GameShowMessage(const ShortString&, const ShortString&) { WaitForAnswer(); }

void GameOfferTopTen(FixedString<20>&, int32_t) {}

void GameLoadShapes(TImageBuffer** shapes, uint16_t first, uint16_t count) {
    FILE* f = OpenResolved(LowerStr(ShapeFileName), "rb");
    if (!f) BadShapeFile(static_cast<uint16_t>(LastFileError()));
    uint8_t header[4];
    if (std::fread(header, 1, 4, f) != 4) BadShapeFile(1);
    if (Le(header, 2) != 0xABC3) BadShapeFile(1);
    for (uint16_t i = 0; i < count; ++i) {
        std::vector<uint8_t> data = LoadEntry(f, static_cast<uint16_t>(first + i));
        if (data.size() < 4) BadShapeFile(1);
        auto* img = new TImageBuffer();
        img->Width = static_cast<uint16_t>(Le(data.data(), 2));
        img->Height = static_cast<uint16_t>(Le(data.data() + 2, 2));
        img->Pixels.assign(data.begin() + 4, data.end());
        if (img->Pixels.size() < static_cast<size_t>(img->Width) * img->Height)
            img->Pixels.resize(static_cast<size_t>(img->Width) * img->Height);
        shapes[i] = img;
    }
    std::fclose(f);
}

void GameFreeShapes(TImageBuffer** shapes, uint16_t count) {
    for (uint16_t i = 0; i < count; ++i) {
        delete shapes[i];
        shapes[i] = nullptr;
    }
}

void GameSetPalette(const TImageBuffer* palette) {
    std::vector<uint8_t> bytes(768, 0);
    if (palette) {
        bytes[0] = static_cast<uint8_t>(palette->Width);
        bytes[1] = static_cast<uint8_t>(palette->Width >> 8);
        bytes[2] = static_cast<uint8_t>(palette->Height);
        bytes[3] = static_cast<uint8_t>(palette->Height >> 8);
        for (size_t i = 0; i < palette->Pixels.size() && i + 4 < bytes.size(); ++i)
            bytes[i + 4] = palette->Pixels[i];
    }
    Screen->SetPalette(bytes.data());
}
