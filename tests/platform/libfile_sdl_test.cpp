// The file layer's handover to SDL's loaders: they get the file opened by the file layer, never
// a path, so what is no regular file never reaches them.
#include <SDL.h>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>

#include "base/libfile.h"
#include "platform/libfile_sdl.h"
#include "support/not_a_file.h"
#include "support/temp_folder.h"

using zefotest::TNotAFile;

// A FIFO, a folder or a device at the name: the open is refused at once, so no loader gets it.
TEST(FileLayerToSdl, AnythingButARegularFileReachesNoLoader) {
    for (const TNotAFile kind : {TNotAFile::Fifo, TNotAFile::Folder, TNotAFile::Device}) {
        SCOPED_TRACE(zefotest::NotAFileName(kind));
        TempFolder tmp;
        zefotest::PlantNotAFile(kind, "Entry.dat");
        zefotest::Deadline deadline;
        EXPECT_EQ(FileRWops(OpenResolved("entry.dat", "rb")), nullptr);
    }
}

// A regular file behind a link is read through FileRWops as SDL's loaders read it.
TEST(FileLayerToSdl, ALoaderReadsTheOpenedFile) {
    TempFolder tmp;
    TempFolder::Write("Plain.txt", "abc");
    std::filesystem::create_symlink("Plain.txt", "link.txt");
    SDL_RWops* rw = FileRWops(OpenResolved("LINK.TXT", "rb"));
    ASSERT_NE(rw, nullptr);
    char text[4] = {};
    EXPECT_EQ(SDL_RWread(rw, text, 1, 3), 3);
    EXPECT_STREQ(text, "abc");
    SDL_RWclose(rw);
    EXPECT_EQ(FileRWops(nullptr), nullptr);
}
