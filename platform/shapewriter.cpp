// Writer of picture files.
#include "platform/shapewriter.h"

#include <algorithm>
#include <stdexcept>

#include "base/libfile.h"
#include "platform/libshape.h"

// Literal spans are a count byte of 1 to 127 and then that many bytes; a repeat is 0x80 plus its
// length (3 to 127) and then the byte. For example, "AAAAB" packs to 84 41 01 42 00.
std::vector<uint8_t> PackRle(const uint8_t* data, size_t size) {
    std::vector<uint8_t> out;
    size_t i = 0;
    size_t literalStart = 0;
    // Writes the bytes from literalStart up to End as literal spans of at most 127 bytes each.
    auto flushLiterals = [&](size_t end) {
        while (literalStart < end) {
            const size_t n = std::min<size_t>(end - literalStart, 0x7F);
            out.push_back(static_cast<uint8_t>(n));
            out.insert(out.end(), data + literalStart, data + literalStart + n);
            literalStart += n;
        }
    };
    while (i < size) {
        size_t run = 1;
        while (i + run < size && data[i + run] == data[i] && run < 0x7F)
            ++run;
        // Runs of one or two bytes stay in the pending literal span, since literalStart is not
        // moved past them.
        if (run >= 3) {
            flushLiterals(i);
            out.push_back(static_cast<uint8_t>(0x80 + run));
            out.push_back(data[i]);
            i += run;
            literalStart = i;
        } else {
            i += run;
        }
    }
    flushLiterals(size);
    out.push_back(0);
    return out;
}

TShapeWriter::TShapeWriter(int version) : Version(version) {
    if (version != 1 && version != 2) throw std::invalid_argument("picture file version");
}

uint16_t TShapeWriter::Add(std::vector<uint8_t> data, uint16_t w, uint16_t h, bool pack) {
    // Keeps every entry number, counted from 1, within 16 bits.
    if (Entries.size() >= 0xFFFF) throw std::invalid_argument("too many entries");
    if (Version == 1 && data.size() > 0xFFFF) throw std::invalid_argument("entry too large");
    Entry e;
    e.Size = static_cast<uint32_t>(data.size());
    e.Width = w;
    e.Height = h;
    if (pack) {
        std::vector<uint8_t> packed = PackRle(data.data(), data.size());
        // The test is on the packed length; Size keeps the unpacked length either way, and a
        // packing that does not fit leaves Data unpacked with Packed false.
        const size_t limit = Version == 1 ? 0xFFFF : 0xFFFFFFFF;
        if (packed.size() <= limit) {
            e.Packed = true;
            data = std::move(packed);
        }
    }
    e.Data = std::move(data);
    Entries.push_back(std::move(e));
    return static_cast<uint16_t>(Entries.size());
}

uint16_t TShapeWriter::AddPicture(const TImageBuffer& img, bool pack) {
    const size_t area = static_cast<size_t>(img.Width) * img.Height;
    if (img.Pixels.size() < area) throw std::invalid_argument("picture without its pixels");
    // Version 1 takes exactly Width times Height pixels, passed through ShapeBytes, and stores
    // width and height 0 in its index. Version 2 stores the raw pixels and puts the dimensions in
    // the index.
    if (Version == 1) {
        TImageBuffer exact(img.Width, img.Height);
        std::copy_n(img.Pixels.begin(), area, exact.Pixels.begin());
        return Add(ShapeBytes(exact), 0, 0, pack);
    }
    return Add(std::vector<uint8_t>(img.Pixels.begin(), img.Pixels.begin() + area), img.Width,
               img.Height, pack);
}

uint16_t TShapeWriter::AddRaw(const std::vector<uint8_t>& bytes, bool pack) {
    return Add(bytes, 0, 0, pack);
}

namespace {
void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
} // namespace

std::vector<uint8_t> TShapeWriter::Bytes() const {
    std::vector<uint8_t> out;
    Put16(out, Version == 1 ? ShapeSignatureV1 : ShapeSignatureV2);
    Put16(out, 0);
    // Version 1 entries are offset32, size16 and packed16. Version 2 entries are offset32, size32,
    // packed32, width16, height16 and a zero16. Data begins after the 4-byte header and the whole
    // index; for example, two version 2 entries put the first at offset 40.
    const size_t entrySize = Version == 1 ? 8 : 18;
    uint64_t offset = 4 + entrySize * Entries.size();
    for (const Entry& e : Entries) {
        if (offset > 0xFFFFFFFF) throw std::invalid_argument("file too large");
        Put32(out, static_cast<uint32_t>(offset));
        // A packed size of 0 marks an entry that is stored unpacked.
        const uint32_t packedSize = e.Packed ? static_cast<uint32_t>(e.Data.size()) : 0;
        if (Version == 1) {
            Put16(out, e.Size);
            Put16(out, packedSize);
        } else {
            Put32(out, e.Size);
            Put32(out, packedSize);
            Put16(out, e.Width);
            Put16(out, e.Height);
            Put16(out, 0);
        }
        offset += e.Data.size();
    }
    for (const Entry& e : Entries)
        out.insert(out.end(), e.Data.begin(), e.Data.end());
    return out;
}

int TShapeWriter::Save(const ShortString& fileName) const {
    // Bytes throws before anything is written, so an oversized file leaves the old one in place.
    const std::vector<uint8_t> bytes = Bytes();
    return ReplaceFileAtomically(fileName, bytes.data(), bytes.size());
}
