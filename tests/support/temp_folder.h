// A temporary folder that is the current folder for the length of a test.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

// mkdtemp makes the folder under /tmp with a unique name, and the constructor enters it at once.
// The destructor leaves the folder and removes it with all it holds, so copying is deleted to keep
// a single owner.
class TempFolder {
public:
    TempFolder() {
        char pattern[] = "/tmp/zefo-test-XXXXXX";
        Path = mkdtemp(pattern);
        Old = std::filesystem::current_path();
        std::filesystem::current_path(Path);
    }
    ~TempFolder() {
        // Going back first keeps the process from staying in a removed folder; the error code
        // keeps remove_all from throwing in a destructor.
        std::filesystem::current_path(Old);
        std::error_code ec;
        std::filesystem::remove_all(Path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Binary mode writes the bytes unchanged, CRLF included; a relative name lands in the current
    // folder, and an existing file is replaced.
    static void Write(const std::string& name, const std::string& bytes) {
        std::ofstream(name, std::ios::binary) << bytes;
    }
    static void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream(name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
    }
    static std::string Read(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::string Path;

private:
    std::filesystem::path Old;
};

// A tiny valid fixed-width font file: characters 32 to 127, Width by Height, each glyph a
// solid box except the blank, so every drawn character shows as a filled cell.
inline std::vector<uint8_t> TinyFixedFont(uint8_t width = 8, uint8_t height = 8) {
    const uint8_t first = 32, count = 96;
    // Bytes per row round the width up: a width of 10 takes 2, the second being 0xFF shifted left
    // by 6, kept as 0xC0, so its top 2 bits are lit.
    const uint8_t bpr = static_cast<uint8_t>((width + 7) / 8);
    std::vector<uint8_t> desc = {0, first, count, 0, height, width, bpr};
    std::vector<uint8_t> glyphs;
    for (int c = 0; c < count; ++c)
        for (int r = 0; r < height; ++r)
            for (int b = 0; b < bpr; ++b) {
                int bits = width - b * 8;
                uint8_t v = bits >= 8 ? 0xFF : static_cast<uint8_t>(0xFF << (8 - bits));
                glyphs.push_back(c == 0 ? 0 : v);
            }
    // The glyph byte count is stored low byte first: 96 glyphs of 8 rows by 1 byte make 768,
    // written as 0x00, 0x03.
    std::vector<uint8_t> file = {0xB4, 0xF7, static_cast<uint8_t>(desc.size()), 0,
                                 static_cast<uint8_t>(glyphs.size() & 0xFF),
                                 static_cast<uint8_t>(glyphs.size() >> 8)};
    file.insert(file.end(), desc.begin(), desc.end());
    file.insert(file.end(), glyphs.begin(), glyphs.end());
    return file;
}
