// Text files as other editors save them.
#pragma once

#include <string>

namespace zefotest {

// Text as UTF-16 code units in the byte order asked for, its byte-order mark first unless Mark
// is false: what Windows editors save as "Unicode" (little-endian) or "Unicode big endian".
inline std::string Utf16(const std::u16string& text, bool bigEndian, bool mark = true) {
    std::u16string units = text;
    if (mark) units.insert(units.begin(), u'\xFEFF');
    std::string bytes;
    for (const char16_t u : units) {
        const char low = static_cast<char>(u & 0xFF), high = static_cast<char>(u >> 8);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

} // namespace zefotest
