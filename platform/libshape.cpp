// Picture files: reading version 1 and 2 files, run-length unpacking, loading and freeing.
#include "platform/libshape.h"

#include <algorithm>
#include <cstdio>

#include "base/liberror.h"
#include "base/libfile.h"

namespace {

// The one open picture file.
FILE* ShapeFile = nullptr;
ShortString ShapeFileName; // Name + ".SHD", before lower-casing: the text of every fatal exit
int ShapeVersion = 0;
long ShapeFileSize = 0;

constexpr uint16_t MalformedCode = BadFileFormat;

// Never returns: each malformed case ends the program with code 1 and the picture file's name, so
// callers need no error path after it.
[[noreturn]] void Malformed() {
    FatalProgramFileError(ShapeFileName, MalformedCode);
}

// Little-endian: the bytes C3 AB give 0xABC3, the version 1 signature.
uint16_t Get16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t Get32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Reads Count bytes at Offset of the open file; false on a short read or no file.
bool ReadAt(uint64_t offset, void* buf, size_t count) {
    if (!ShapeFile) return false;
    // The read is checked against the size measured at open before any seek. Comparing Count with
    // Size - Offset, rather than Offset + Count with Size, cannot overflow. A size of 0, left by a
    // failed ftell, makes every read fail.
    if (offset > static_cast<uint64_t>(ShapeFileSize) ||
        count > static_cast<uint64_t>(ShapeFileSize) - offset)
        return false;
    if (std::fseek(ShapeFile, static_cast<long>(offset), SEEK_SET) != 0) return false;
    return std::fread(buf, 1, count, ShapeFile) == count;
}

struct IndexEntry {
    uint32_t DataOffset = 0;
    uint32_t Size = 0;
    uint32_t PackedSize = 0;
    uint16_t Width = 0;
    uint16_t Height = 0;
};

// Entries are counted from 1, so index 0 is malformed, as is a call with no file open. Entry N's
// record starts at 4 + (N - 1) * 8 in version 1 and at 4 + (N - 1) * 18 in version 2, so entry 3
// is at 20 or at 40. The last two bytes of a version 2 record are not read.
IndexEntry ReadIndexEntry(uint16_t index) {
    if (!ShapeFile || index == 0) Malformed();
    IndexEntry e;
    if (ShapeVersion == 1) {
        uint8_t raw[8];
        if (!ReadAt(4 + (static_cast<uint64_t>(index) - 1) * 8, raw, 8)) Malformed();
        e.DataOffset = Get32(raw);
        // Version 1 sizes are 16-bit and the record has no width or height; LoadShape takes those
        // from the data itself.
        e.Size = Get16(raw + 4);
        e.PackedSize = Get16(raw + 6);
    } else {
        uint8_t raw[18];
        if (!ReadAt(4 + (static_cast<uint64_t>(index) - 1) * 18, raw, 18)) Malformed();
        e.DataOffset = Get32(raw);
        e.Size = Get32(raw + 4);
        e.PackedSize = Get32(raw + 8);
        e.Width = Get16(raw + 12);
        e.Height = Get16(raw + 14);
    }
    return e;
}

// The entry's data after unpacking: exactly Size bytes, or the program ends with code 1.
std::vector<uint8_t> ReadEntryData(const IndexEntry& e) {
    std::vector<uint8_t> data;
    // A packed size of 0 means the data is stored as is: Size bytes at DataOffset.
    if (e.PackedSize == 0) {
        // Checked before allocating, so a malformed size never asks for a huge block.
        if (static_cast<uint64_t>(e.DataOffset) + e.Size > static_cast<uint64_t>(ShapeFileSize))
            Malformed();
        data.resize(e.Size);
        if (e.Size && !ReadAt(e.DataOffset, data.data(), e.Size)) Malformed();
        return data;
    }
    if (static_cast<uint64_t>(e.DataOffset) + e.PackedSize > static_cast<uint64_t>(ShapeFileSize))
        Malformed();
    // Every two packed bytes give at most 127 bytes: a larger Size can never be reached.
    if (static_cast<uint64_t>(e.Size) > (static_cast<uint64_t>(e.PackedSize) / 2) * 127)
        Malformed();
    std::vector<uint8_t> packed(e.PackedSize);
    if (!ReadAt(e.DataOffset, packed.data(), packed.size())) Malformed();
    // UnpackRle may fill at most Size bytes; the size comparison after it rejects a stream that
    // ends early.
    data.reserve(e.Size);
    if (!UnpackRle(packed.data(), packed.size(), data, e.Size) || data.size() != e.Size)
        Malformed();
    return data;
}

} // namespace

// Appends to Out without clearing it, and MaxOut bounds Out's total size, earlier contents
// included. For example, 83 41 02 10 20 00 gives 41 41 41 10 20 and true, while 83 41 with no 00
// after it returns false. A control byte 0x80 repeats nothing and is accepted.
bool UnpackRle(const uint8_t* packed, size_t packedSize, std::vector<uint8_t>& out, size_t maxOut) {
    size_t i = 0;
    while (true) {
        if (i >= packedSize) return false; // no end mark inside the packed bytes
        const uint8_t b = packed[i++];
        if (b == 0) return true;
        if (b >= 0x80) {
            if (i >= packedSize) return false;
            const uint8_t value = packed[i++];
            const size_t n = b - 0x80u;
            if (out.size() + n > maxOut) return false;
            out.insert(out.end(), n, value);
        } else {
            // Written as a subtraction so that a long copy run cannot overflow I + B.
            if (packedSize - i < b) return false;
            if (out.size() + b > maxOut) return false;
            out.insert(out.end(), packed + i, packed + i + b);
            i += b;
        }
    }
}

void OpenShapeFile(const ShortString& name) {
    // Closing first keeps at most one file open. ShapeFileName is set before the open so that even
    // a failed open reports Name + ".SHD".
    CloseShapeFile();
    ShapeFileName = name + ".SHD";
    FILE* f = OpenResolved(LowerStr(ShapeFileName), "rb");
    if (!f) FatalProgramFileError(ShapeFileName, OpenFailureCode());
    // Stored before the size and header reads, because ReadAt works only on ShapeFile.
    ShapeFile = f;
    long size = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
    // A failed seek or ftell leaves the size 0, so the header read below fails and the file counts
    // as malformed.
    ShapeFileSize = size < 0 ? 0 : size;
    uint8_t header[2];
    if (!ReadAt(0, header, 2)) Malformed();
    const uint16_t signature = Get16(header);
    if (signature == ShapeSignatureV1)
        ShapeVersion = 1;
    else if (signature == ShapeSignatureV2)
        ShapeVersion = 2;
    else
        Malformed();
    if (!ReadAt(2, header, 2)) Malformed(); // reserved word, ignored
}

void CloseShapeFile() {
    if (ShapeFile) std::fclose(ShapeFile);
    // Resetting the globals makes later ReadIndexEntry calls end the program rather than read a
    // closed file, and makes ShapeFileVersion report 0.
    ShapeFile = nullptr;
    ShapeVersion = 0;
    ShapeFileSize = 0;
}

int ShapeFileVersion() {
    return ShapeVersion;
}

void LoadShape(TImageBuffer*& p, uint16_t index) {
    const IndexEntry e = ReadIndexEntry(index);
    if (ShapeVersion == 2) {
        const uint64_t area = static_cast<uint64_t>(e.Width) * e.Height;
        const uint64_t wideRows = static_cast<uint64_t>(e.Width + 1) * e.Height;
        // Size must equal Width * Height (tight rows) or reach (Width + 1) * Height (padded rows).
        // For Width 3 and Height 2, a Size of 6 or of 8 and above is accepted, and 7 is malformed.
        // The check comes before any data is read.
        if (e.Size < area || (e.Size > area && e.Size < wideRows)) Malformed();
        std::vector<uint8_t> data = ReadEntryData(e);
        auto* img = new TImageBuffer;
        img->Width = e.Width;
        img->Height = e.Height;
        if (e.Size == area) {
            img->Pixels = std::move(data);
        } else {
            // Rows Width + 1 bytes apart; the last byte of each row is not part of the picture.
            img->Pixels.resize(area);
            // Row R starts at R * (Width + 1) in the data and at R * Width in Pixels. Since Size
            // is at least (Width + 1) * Height, the last row's copy ends inside the data.
            for (size_t r = 0; r < e.Height; ++r)
                std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(r * (e.Width + 1u)), e.Width,
                            img->Pixels.begin() + static_cast<std::ptrdiff_t>(r * e.Width));
        }
        p = img;
        return;
    }
    std::vector<uint8_t> data = ReadEntryData(e);
    auto* img = new TImageBuffer;
    // A version 1 block shorter than four bytes leaves its missing header bytes 0: the two bytes
    // 05 00 give width 5, height 0 and no pixels.
    uint8_t header[4] = {};
    for (size_t i = 0; i < 4 && i < data.size(); ++i)
        header[i] = data[i];
    img->Width = Get16(header);
    img->Height = Get16(header + 2);
    if (data.size() > 4) img->Pixels.assign(data.begin() + 4, data.end());
    p = img;
}

void LoadPicture(TImageBuffer*& p, uint16_t index) {
    TImageBuffer* img = nullptr;
    LoadShape(img, index);
    // Only version 1 can fail here, since version 2 pixels always number exactly Width * Height.
    // The buffer is deleted before the program ends.
    if (img->Pixels.size() < static_cast<size_t>(img->Width) * img->Height) {
        delete img;
        Malformed();
    }
    p = img;
}

void LoadRawShape(std::vector<uint8_t>& p, uint16_t index) {
    const IndexEntry e = ReadIndexEntry(index);
    // Version 1: the stored bytes, the same block that LoadShape gives.
    if (ShapeVersion == 2 && e.PackedSize != 0) Malformed();
    p = ReadEntryData(e);
}

void FreeShape(TImageBuffer*& p) {
    // P is reset, so a second FreeShape on the same pointer deletes nothing.
    delete p;
    p = nullptr;
}

void FreeRawShape(std::vector<uint8_t>& p) {
    p.clear();
    // shrink_to_fit after clear asks the vector to give back its memory, not only to empty it.
    p.shrink_to_fit();
}

void LoadShapes(const ShortString& name, TImageBuffer** shapes, uint16_t first, uint16_t count) {
    OpenShapeFile(name);
    // Any failure ends the program, so on return every entry is loaded and the file is closed.
    for (uint16_t i = 0; i < count; ++i)
        LoadShape(shapes[i], static_cast<uint16_t>(first + i));
    CloseShapeFile();
}

void LoadPaletteAndPictures(const ShortString& name, TImageBuffer** shapes, uint16_t first,
                            uint16_t count) {
    OpenShapeFile(name);
    for (uint16_t i = 0; i < count; ++i) {
        const auto index = static_cast<uint16_t>(first + i);
        // Entry First is the palette and skips LoadPicture's size check, which would read its
        // first four bytes as a width and height.
        if (i == 0)
            LoadShape(shapes[i], index);
        else
            LoadPicture(shapes[i], index);
    }
    CloseShapeFile();
}

void FreeShapes(TImageBuffer** shapes, uint16_t count) {
    for (uint16_t i = 0; i < count; ++i)
        FreeShape(shapes[i]);
}

std::vector<uint8_t> ShapeBytes(const TImageBuffer& img) {
    std::vector<uint8_t> bytes;
    bytes.reserve(4 + img.Pixels.size());
    // Little-endian, the layout LoadShape reads from a version 1 block, so a block of four or more
    // bytes comes back unchanged.
    bytes.push_back(static_cast<uint8_t>(img.Width & 0xFF));
    bytes.push_back(static_cast<uint8_t>(img.Width >> 8));
    bytes.push_back(static_cast<uint8_t>(img.Height & 0xFF));
    bytes.push_back(static_cast<uint8_t>(img.Height >> 8));
    bytes.insert(bytes.end(), img.Pixels.begin(), img.Pixels.end());
    return bytes;
}
