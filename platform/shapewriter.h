// Writer of picture files (".SHD"), version 1 or 2, with optional run-length packing; the
// counterpart of libshape's reader, used by the data tools and the tests.
#pragma once

#include <cstdint>
#include <vector>

#include "base/libstr.h"
#include "platform/libgraph.h"

// Packs Data with the picture files' run-length code (runs of three or more equal bytes as
// repeats, the rest as literal runs), ending with the control byte 0.
std::vector<uint8_t> PackRle(const uint8_t* data, size_t size);

class TShapeWriter {
public:
    // Version 1 or 2; anything else throws std::invalid_argument.
    explicit TShapeWriter(int version);

    // Adds the next entry (entries are numbered from 1 in the order added) and returns its
    // number. Pack asks for run-length packing; the entry is stored unpacked when the packed
    // length does not fit the index field. Throws std::invalid_argument when the entry cannot
    // be stored in this version (a version 1 entry of more than 65535 bytes).
    uint16_t AddPicture(const TImageBuffer& img, bool pack);
    // Raw bytes (a palette). Readers want version 2 raw entries unpacked, so pass false there.
    uint16_t AddRaw(const std::vector<uint8_t>& bytes, bool pack);

    uint16_t Count() const { return static_cast<uint16_t>(Entries.size()); }
    // The whole file.
    std::vector<uint8_t> Bytes() const;
    // Writes the file (name as given, through the file layer, replaced atomically);
    // returns 0 or an errno value.
    int Save(const ShortString& fileName) const;

private:
    struct Entry {
        std::vector<uint8_t> Data; // as stored (packed or not)
        uint32_t Size = 0;         // unpacked length
        bool Packed = false;
        uint16_t Width = 0, Height = 0;
    };
    uint16_t Add(std::vector<uint8_t> data, uint16_t w, uint16_t h, bool pack);

    int Version;
    std::vector<Entry> Entries;
};
