// Picture files: what our writer stores, the reader gives back (both versions, packed or not),
// and every malformed file ends the program with the right exit code.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/libshape.h"
#include "platform/shapewriter.h"

namespace {

// Each test runs in a fresh temporary folder, which is the current folder.
class ShapeFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char cwd[PATH_MAX];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        OldDir = cwd;
        char tmpl[] = "/tmp/shape_test_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        Dir = tmpl;
        ASSERT_EQ(chdir(Dir.c_str()), 0);
    }
    void TearDown() override {
        CloseShapeFile();
        ASSERT_EQ(chdir(OldDir.c_str()), 0);
        std::string cmd = "rm -rf '" + Dir + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    static void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream f(name, std::ios::binary);
        f.write(reinterpret_cast<const char*>(bytes.data()),
                static_cast<std::streamsize>(bytes.size()));
    }
    std::string OldDir, Dir;
};

// A picture with long runs (longer than one packed run) and noisy stretches.
TImageBuffer MakePicture(uint16_t w, uint16_t h, unsigned seed) {
    TImageBuffer img(w, h);
    unsigned v = seed;
    for (size_t i = 0; i < img.Pixels.size(); ++i) {
        v = v * 1103515245u + 12345u;
        img.Pixels[i] =
            (i / 200) % 2 ? static_cast<uint8_t>(i / 400) : static_cast<uint8_t>(v >> 24);
    }
    return img;
}

std::vector<uint8_t> MakePalette() {
    std::vector<uint8_t> pal(768);
    for (size_t i = 0; i < pal.size(); ++i)
        pal[i] = static_cast<uint8_t>((i * 7) % 64);
    return pal;
}

void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// A version 2 file of one entry with the given index fields and data.
std::vector<uint8_t> V2File(uint32_t size, uint32_t packedSize, uint16_t w, uint16_t h,
                            const std::vector<uint8_t>& data) {
    std::vector<uint8_t> f;
    Put16(f, ShapeSignatureV2);
    Put16(f, 0);
    Put32(f, 22);
    Put32(f, size);
    Put32(f, packedSize);
    Put16(f, w);
    Put16(f, h);
    Put16(f, 0);
    f.insert(f.end(), data.begin(), data.end());
    return f;
}

// A version 1 file of one entry.
std::vector<uint8_t> V1File(uint32_t offset, uint16_t size, uint16_t packedSize,
                            const std::vector<uint8_t>& data) {
    std::vector<uint8_t> f;
    Put16(f, ShapeSignatureV1);
    Put16(f, 0);
    Put32(f, offset);
    Put16(f, size);
    Put16(f, packedSize);
    f.insert(f.end(), data.begin(), data.end());
    return f;
}

TEST(ShapeRle, UnpacksRepeatsAndLiterals) {
    const std::vector<uint8_t> packed{0x83, 0x07, 0x02, 0x05, 0x06, 0x00};
    std::vector<uint8_t> out;
    ASSERT_TRUE(UnpackRle(packed.data(), packed.size(), out, 100));
    EXPECT_EQ(out, (std::vector<uint8_t>{7, 7, 7, 5, 6}));

    // 0x80 repeats its byte zero times but uses it up.
    const std::vector<uint8_t> empty{0x80, 0x09, 0x01, 0x04, 0x00};
    out.clear();
    ASSERT_TRUE(UnpackRle(empty.data(), empty.size(), out, 100));
    EXPECT_EQ(out, (std::vector<uint8_t>{4}));
}

TEST(ShapeRle, RefusesOverrunsAndMissingEnd) {
    std::vector<uint8_t> out;
    const std::vector<uint8_t> tooLong{0x85, 0x01, 0x00};
    EXPECT_FALSE(UnpackRle(tooLong.data(), tooLong.size(), out, 4));
    out.clear();
    const std::vector<uint8_t> literalPastEnd{0x03, 0x01, 0x02};
    EXPECT_FALSE(UnpackRle(literalPastEnd.data(), literalPastEnd.size(), out, 10));
    out.clear();
    const std::vector<uint8_t> noEnd{0x82, 0x01};
    EXPECT_FALSE(UnpackRle(noEnd.data(), noEnd.size(), out, 10));
}

TEST(ShapeRle, PackRoundTripsLongRunsAndNoise) {
    std::vector<uint8_t> data(1000, 5);
    for (size_t i = 300; i < 700; ++i)
        data[i] = static_cast<uint8_t>(i * 37);
    data[900] = 6; // a single byte inside a run
    const std::vector<uint8_t> packed = PackRle(data.data(), data.size());
    EXPECT_LT(packed.size(), data.size());
    std::vector<uint8_t> out;
    ASSERT_TRUE(UnpackRle(packed.data(), packed.size(), out, data.size()));
    EXPECT_EQ(out, data);
}

struct RoundTripCase {
    int Version;
    bool Pack;
};
// Parameterised test names show the case's name, not the parameter's bytes.
void PrintTo(const RoundTripCase& c, std::ostream* os) {
    *os << "V" << int(c.Version) << (c.Pack ? " packed" : " stored");
}

class ShapeRoundTrip : public ShapeFileTest, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(ShapeRoundTrip, PicturesAndPaletteComeBackUnchanged) {
    const RoundTripCase c = GetParam();
    const std::vector<TImageBuffer> pictures{MakePicture(3, 2, 1), MakePicture(1, 1, 2),
                                             MakePicture(320, 200, 3), MakePicture(64, 65, 4)};
    const std::vector<uint8_t> palette = MakePalette();
    TShapeWriter w(c.Version);
    // Version 2 raw entries are always stored unpacked.
    EXPECT_EQ(w.AddRaw(palette, c.Version == 1 && c.Pack), 1);
    for (const TImageBuffer& p : pictures)
        w.AddPicture(p, c.Pack);
    ASSERT_EQ(w.Save("pics.shd"), 0);

    OpenShapeFile("PICS"); // the name is lower-cased before the open
    EXPECT_EQ(ShapeFileVersion(), c.Version);
    std::vector<uint8_t> raw;
    LoadRawShape(raw, 1);
    EXPECT_EQ(raw, palette);
    for (size_t i = 0; i < pictures.size(); ++i) {
        TImageBuffer* img = nullptr;
        LoadShape(img, static_cast<uint16_t>(i + 2));
        ASSERT_NE(img, nullptr);
        EXPECT_EQ(img->Width, pictures[i].Width);
        EXPECT_EQ(img->Height, pictures[i].Height);
        EXPECT_EQ(img->Pixels, pictures[i].Pixels);
        FreeShape(img);
        EXPECT_EQ(img, nullptr);
    }
    if (c.Version == 1) {
        // Version 1 hands a palette to LoadShape and LoadRawShape alike, byte for byte.
        TImageBuffer* img = nullptr;
        LoadShape(img, 1);
        EXPECT_EQ(ShapeBytes(*img), palette);
        FreeShape(img);
    }
    CloseShapeFile();
    EXPECT_EQ(ShapeFileVersion(), 0);
}

INSTANTIATE_TEST_SUITE_P(Versions, ShapeRoundTrip,
                         ::testing::Values(RoundTripCase{1, false}, RoundTripCase{1, true},
                                           RoundTripCase{2, false}, RoundTripCase{2, true}),
                         [](const auto& info) {
                             return "V" + std::to_string(info.param.Version) +
                                    (info.param.Pack ? "Packed" : "Stored");
                         });

TEST_F(ShapeFileTest, PackingShrinksTheFile) {
    TShapeWriter stored(1), packed(1);
    TImageBuffer sky(320, 150, 40);
    stored.AddPicture(sky, false);
    packed.AddPicture(sky, true);
    EXPECT_LT(packed.Bytes().size() * 20, stored.Bytes().size());
}

TEST_F(ShapeFileTest, Version2RowsWithAnExtraByte) {
    // Width 3, height 2, Size 8: rows of four bytes, the last of each dropped.
    WriteFile("wide.shd", V2File(8, 0, 3, 2, {1, 2, 3, 99, 4, 5, 6, 98}));
    OpenShapeFile("wide");
    TImageBuffer* img = nullptr;
    LoadShape(img, 1);
    EXPECT_EQ(img->Width, 3);
    EXPECT_EQ(img->Height, 2);
    EXPECT_EQ(img->Pixels, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(ShapeBytes(*img).size(), 10u);
    FreeShape(img);

    // The same bytes with Size 6 are six pixels.
    WriteFile("exact.shd", V2File(6, 0, 3, 2, {1, 2, 3, 99, 4, 5}));
    OpenShapeFile("exact"); // closes "wide"
    LoadShape(img, 1);
    EXPECT_EQ(img->Pixels, (std::vector<uint8_t>{1, 2, 3, 99, 4, 5}));
    FreeShape(img);

    // Width 2, height 1, Size 3, packed.
    WriteFile("one.shd", V2File(3, 5, 2, 1, {0x83, 0x07, 0x00, 0x00, 0x00}));
    OpenShapeFile("one");
    LoadShape(img, 1);
    EXPECT_EQ(img->Pixels, (std::vector<uint8_t>{7, 7}));
    EXPECT_EQ(ShapeBytes(*img).size(), 6u);
    FreeShape(img);
}

TEST_F(ShapeFileTest, LoadShapesTakesARunAndClosesTheFile) {
    ASSERT_EQ(mkdir("sub", 0755), 0);
    TShapeWriter w(1);
    for (int i = 1; i <= 123; ++i)
        w.AddPicture(TImageBuffer(static_cast<uint16_t>(i), 1, static_cast<uint8_t>(i)), i % 2);
    ASSERT_EQ(w.Save("sub/game.shd"), 0);

    TImageBuffer* shapes[101] = {};
    LoadShapes("sub/GAME", shapes, 4, 101);
    EXPECT_EQ(ShapeFileVersion(), 0);
    for (int i = 0; i < 101; ++i) {
        ASSERT_NE(shapes[i], nullptr);
        EXPECT_EQ(shapes[i]->Width, i + 4);
        EXPECT_EQ(shapes[i]->Pixels[0], i + 4);
    }
    FreeShapes(shapes, 101);
    for (TImageBuffer* p : shapes)
        EXPECT_EQ(p, nullptr);

    LoadShapes("sub/GAME", shapes, 4, 0); // a count of 0 loads nothing
    EXPECT_EQ(shapes[0], nullptr);
}

// A version 1 entry whose first four bytes announce more pixels than it holds: LoadShape gives it
// back as stored (a palette comes through the same road), but drawn as a picture it ends the
// program with code 1, so no draw can read past its pixels.
TEST_F(ShapeFileTest, PictureEntryHoldingFewerPixelsThanItAnnouncesEndsTheProgram) {
    TShapeWriter w(1);
    w.AddRaw({0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4}, false); // a palette-like block
    w.AddRaw({3, 0, 2, 0, 1, 2, 3, 4, 5, 6}, true);        // 3 by 2, whole
    w.AddRaw({4, 0, 2, 0, 1, 2, 3, 4, 5, 6, 7}, true);     // 4 by 2, one pixel short
    ASSERT_EQ(w.Save("pics.shd"), 0);

    OpenShapeFile("PICS");
    TImageBuffer* img = nullptr;
    LoadShape(img, 3);
    EXPECT_EQ(img->Pixels.size(), 7u);
    FreeShape(img);
    LoadPicture(img, 2);
    EXPECT_EQ(img->Pixels, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
    FreeShape(img);
    CloseShapeFile();
    EXPECT_EXIT(
        {
            OpenShapeFile("PICS");
            LoadPicture(img, 3);
            std::exit(77);
        },
        ::testing::ExitedWithCode(1), "PICS\\.SHD");

    // A set whose palette announces 65535 by 65535 loads; its short picture does not.
    TImageBuffer* shapes[3] = {};
    LoadPaletteAndPictures("PICS", shapes, 1, 2);
    EXPECT_EQ(shapes[0]->Width, 0xFFFF);
    EXPECT_EQ(shapes[1]->Width, 3);
    FreeShapes(shapes, 2);
    EXPECT_EXIT(
        {
            LoadPaletteAndPictures("PICS", shapes, 1, 3);
            std::exit(77);
        },
        ::testing::ExitedWithCode(1), "PICS\\.SHD");
}

// Malformed files: each ends the program with its code and the file's name as the text.
struct BadCase {
    const char* Name;
    std::vector<uint8_t> File;
    bool Raw; // load with LoadRawShape
    int Code;
};
// Parameterised test names show the case's name, not the parameter's bytes.
void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.Name;
}

class ShapeMalformed : public ShapeFileTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(ShapeMalformed, EndsTheProgram) {
    const BadCase c = GetParam();
    EXPECT_EXIT(
        {
            WriteFile("bad.shd", c.File);
            OpenShapeFile("BAD");
            if (c.Raw) {
                std::vector<uint8_t> raw;
                LoadRawShape(raw, 1);
            } else {
                TImageBuffer* img = nullptr;
                LoadShape(img, 1);
            }
            std::exit(77);
        },
        ::testing::ExitedWithCode(c.Code), "BAD\\.SHD");
}

std::vector<uint8_t> Cut(std::vector<uint8_t> v, size_t n) {
    v.resize(n);
    return v;
}

const std::vector<uint8_t> GoodV1 = V1File(12, 6, 0, {2, 0, 1, 0, 5, 6});

INSTANTIATE_TEST_SUITE_P(
    Cases, ShapeMalformed,
    ::testing::Values(
        BadCase{"BadSignature", {0x12, 0x34, 0, 0, 12, 0, 0, 0, 1, 0, 0, 0, 9}, false, 1},
        BadCase{"OneByteFile", {0xC3}, false, 1},
        BadCase{"NoReservedWord", {0xC3, 0xAB, 0x00}, false, 1},
        BadCase{"ShortIndexV1", Cut(GoodV1, 9), false, 1},
        BadCase{"ShortIndexV2", Cut(V2File(2, 0, 2, 1, {1, 2}), 15), false, 1},
        BadCase{"ShortDataV1", Cut(GoodV1, 16), false, 1},
        BadCase{"ShortDataV2", V2File(6, 0, 3, 2, {1, 2, 3}), false, 1},
        BadCase{"DataOffsetPastEnd", V1File(5000, 6, 0, {2, 0, 1, 0, 5, 6}), false, 1},
        BadCase{"ShortPackedData", V1File(12, 6, 9, {0x06, 2, 0, 1, 0, 5, 6, 0}), false, 1},
        BadCase{"UnpacksShort", V1File(12, 6, 4, {0x82, 1, 0, 0}), false, 1},
        BadCase{"UnpacksLong", V1File(12, 6, 3, {0x8A, 1, 0}), false, 1},
        BadCase{"PackedWithoutEnd", V1File(12, 6, 6, {0x83, 1, 0x83, 2, 0x83, 3}), false, 1},
        BadCase{"PackedRawV2", V2File(3, 3, 0, 0, {0x83, 9, 0}), true, 1},
        BadCase{"SizeBelowAreaV2", V2File(5, 0, 3, 2, {1, 2, 3, 4, 5}), false, 1},
        BadCase{"SizeBetweenRowFormsV2", V2File(7, 0, 3, 2, {1, 2, 3, 4, 5, 6, 7}), false, 1}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ShapeFileTest, MissingFileEndsWithTheFileErrorCode) {
    EXPECT_EXIT(OpenShapeFile("NOWHERE"), ::testing::ExitedWithCode(2), "NOWHERE\\.SHD");
}

TEST_F(ShapeFileTest, WriterRefusesWhatTheFormatCannotHold) {
    EXPECT_THROW(TShapeWriter(3), std::invalid_argument);
    TShapeWriter w(1);
    EXPECT_THROW(w.AddPicture(TImageBuffer(320, 205), false), std::invalid_argument);
    TImageBuffer lying(4, 4);
    lying.Pixels.resize(3);
    EXPECT_THROW(w.AddPicture(lying, true), std::invalid_argument);
    TShapeWriter v2(2);
    EXPECT_NO_THROW(v2.AddPicture(TImageBuffer(320, 205), true));
}

} // namespace
