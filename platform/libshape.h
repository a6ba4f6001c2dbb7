// Picture files (".SHD"): numbered entries, each a picture or a block of raw bytes (a palette),
// optionally run-length packed. One picture file is open at a time; loaded entries belong to
// the caller and outlive the file.
//
// Layout (little-endian): signature 0xABC3 (version 1) or 0xABC5 (version 2), a reserved word,
// then the index from offset 4: 8 bytes per entry in version 1 (offset u32, size u16, packed
// size u16) and 18 in version 2 (offset u32, size u32, packed size u32, width u16, height u16,
// reserved u16). Version 1 data is the whole picture block (width, height, pixels) or the raw
// bytes; version 2 data is the pixels only (rows may carry one extra byte each) or raw bytes.
//
// Every failure ends the program through FatalProgramFileError with the file's name (Name +
// ".SHD"): the open's code for an open that fails (21 when no regular file stands there), 1 for
// anything malformed.
#pragma once

#include <cstdint>
#include <vector>

#include "base/libstr.h"
#include "platform/libgraph.h"

constexpr uint16_t ShapeSignatureV1 = 0xABC3;
constexpr uint16_t ShapeSignatureV2 = 0xABC5;

// Run-length packing: control byte 0 ends the data; 0x80..0xFF repeats the next byte
// (control - 0x80) times; 0x01..0x7F copies that many following bytes.
// Unpacks Packed into Out, which must hold at most MaxOut bytes. Returns false when the stream
// would write more than MaxOut bytes or read past its end (a missing end mark included).
bool UnpackRle(const uint8_t* packed, size_t packedSize, std::vector<uint8_t>& out, size_t maxOut);

// Closes a file still open, then opens LowerStr(Name + ".SHD") and reads its header.
void OpenShapeFile(const ShortString& name);
void CloseShapeFile();
// Version of the open file (1 or 2), 0 when none is open.
int ShapeFileVersion();

// Loads entry Index (counted from 1) as a picture. In a version 1 file the entry's bytes come
// back exactly as stored: the first four are the width and height, the rest go to Pixels in
// full (so a raw entry such as a palette loaded this way keeps all its bytes; ShapeBytes gives
// them back in file order).
void LoadShape(TImageBuffer*& p, uint16_t index);
// LoadShape for an entry that is drawn as a picture: an entry whose pixels are fewer than its
// width times its height (a version 1 block whose first four bytes announce more than it holds)
// ends the program with code 1, so no draw ever reads past the image.
void LoadPicture(TImageBuffer*& p, uint16_t index);
// Loads entry Index as raw bytes: in version 2 its Size bytes (the entry must be stored
// unpacked), in version 1 the same bytes as LoadShape's block.
void LoadRawShape(std::vector<uint8_t>& p, uint16_t index);
void FreeShape(TImageBuffer*& p);
void FreeRawShape(std::vector<uint8_t>& p);

// OpenShapeFile(Name), LoadShape of entries First .. First + Count - 1 into Shapes[0 ..], then
// CloseShapeFile. Shapes must have room for Count pointers.
void LoadShapes(const ShortString& name, TImageBuffer** shapes, uint16_t first, uint16_t count);
// LoadShapes for a set whose first entry is a palette and every other entry a picture
// (LoadPicture).
void LoadPaletteAndPictures(const ShortString& name, TImageBuffer** shapes, uint16_t first,
                            uint16_t count);
void FreeShapes(TImageBuffer** shapes, uint16_t count);

// The bytes of a loaded block in file order: the 16-bit width, the 16-bit height, then every
// byte of Pixels. A palette loaded with LoadShape from a version 1 file is its 768 bytes here.
std::vector<uint8_t> ShapeBytes(const TImageBuffer& img);
