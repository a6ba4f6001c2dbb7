// Entries that are no regular file, planted where the program reads or writes one: a FIFO (an
// open of it for reading waits for a writer, and one for writing for a reader), a folder and
// a device. A Deadline turns a wait the program must never begin into a failure of the test
// instead of a hang.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace zefotest {

enum class TNotAFile { Fifo, Folder, Device };

inline const char* NotAFileName(TNotAFile kind) {
    switch (kind) {
    case TNotAFile::Fifo:
        return "a FIFO";
    case TNotAFile::Folder:
        return "a folder";
    case TNotAFile::Device:
        return "a device";
    }
    return "";
}

// Puts an entry of the kind at Name (a path as the test writes it), after taking away any file
// standing there.
inline void PlantNotAFile(TNotAFile kind, const std::string& name) {
    std::error_code ec;
    std::filesystem::remove(name, ec);
    switch (kind) {
    case TNotAFile::Fifo:
        ASSERT_EQ(::mkfifo(name.c_str(), 0644), 0) << name;
        break;
    case TNotAFile::Folder:
        ASSERT_TRUE(std::filesystem::create_directory(name)) << name;
        break;
    case TNotAFile::Device:
        std::filesystem::create_symlink("/dev/null", name);
        break;
    }
}

// Ends the test program with code 124 when the steps in its scope take more than Seconds: an
// open that waits on a FIFO never returns by itself. (Not SIGALRM: SDL's start ignores it.)
class Deadline {
public:
    explicit Deadline(unsigned seconds = 30)
        : Watch([this, seconds] {
              std::unique_lock<std::mutex> lock(Lock);
              if (!Ended.wait_for(lock, std::chrono::seconds(seconds), [this] { return Over; })) {
                  std::fputs("deadline passed: the program waited where it never should\n", stderr);
                  std::_Exit(124);
              }
          }) {}
    ~Deadline() {
        {
            std::lock_guard<std::mutex> lock(Lock);
            Over = true;
        }
        Ended.notify_all();
        Watch.join();
    }
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;

private:
    std::mutex Lock;
    std::condition_variable Ended;
    bool Over = false;
    std::thread Watch; // last: it starts once the members it uses are made
};

} // namespace zefotest
