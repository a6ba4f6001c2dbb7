// The entries of a user log (UTENTI.DAT) as the tests build and read them: one definition for
// every suite, so the game and the users tests link the same type.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/libdata.h"

namespace zefotest {

// One entry of the user's log: user id, then the payload (its length is stored before it).
struct LogEntry {
    uint16_t Id = 0;
    std::vector<uint8_t> Payload;
    uint8_t Kind() const { return Payload.empty() ? 0xFF : Payload[0]; }
    // The short string after the kind byte.
    std::string Text() const {
        if (Payload.size() < 2) return {};
        return std::string(Payload.begin() + 2, Payload.begin() + 2 + Payload[1]);
    }
};

// The bytes of UTENTI.DAT holding Entries.
inline std::vector<uint8_t> DatBytes(const std::vector<LogEntry>& entries) {
    std::vector<uint8_t> out(DatMagic, DatMagic + 4);
    for (const auto& e : entries) {
        const auto len = static_cast<uint16_t>(e.Payload.size());
        out.insert(out.end(), {static_cast<uint8_t>(e.Id & 0xFF), static_cast<uint8_t>(e.Id >> 8),
                               static_cast<uint8_t>(len & 0xFF), static_cast<uint8_t>(len >> 8)});
        out.insert(out.end(), e.Payload.begin(), e.Payload.end());
    }
    return out;
}

} // namespace zefotest
