// A small disk of its own for a test: a tmpfs mounted on a fresh folder, which is the current
// folder for the length of the test. It can be filled to its last byte or made read-only, as a
// player's disk can be. Mounting needs root (the tests run as root); where it is refused the
// test is skipped with a notice:
//
//     SmallDisk disk;
//     if (!disk.Mounted()) GTEST_SKIP() << SmallDisk::NotMounted;
#pragma once

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/mount.h>
#include <unistd.h>
#include <vector>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>

class SmallDisk {
public:
    static constexpr const char* NotMounted =
        "skipped: a tmpfs cannot be mounted here (the test needs root)";

    // Enter: the disk becomes the current folder (else it is reached through Path).
    explicit SmallDisk(size_t bytes = 256 * 1024, bool enter = true) {
        char pattern[] = "/tmp/zefo-disk-XXXXXX";
        Path = mkdtemp(pattern);
        const std::string options = "size=" + std::to_string(bytes);
        if (::mount("tmpfs", Path.c_str(), "tmpfs", 0, options.c_str()) != 0) return;
        IsMounted = true;
        if (!enter) return;
        Old = std::filesystem::current_path();
        std::filesystem::current_path(Path);
    }
    ~SmallDisk() {
        if (!Old.empty()) std::filesystem::current_path(Old);
        if (IsMounted) ::umount2(Path.c_str(), MNT_DETACH);
        ::rmdir(Path.c_str());
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return IsMounted; }

    // Fills every free byte with a file of its own (hidden, so listings do not show it).
    void Fill() {
        int fd = ::open((Path + "/.filler").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        std::vector<char> block(4096, 'x');
        for (size_t size = block.size(); size > 0; size /= 2)
            while (::write(fd, block.data(), size) == static_cast<ssize_t>(size)) {
            }
        ::close(fd);
    }
    // Gives the filled space back.
    void Free() { ::unlink((Path + "/.filler").c_str()); }
    // Mounts the disk again read-only (or writable again).
    void SetReadOnly(bool readOnly) {
        ::mount("tmpfs", Path.c_str(), "tmpfs", MS_REMOUNT | (readOnly ? MS_RDONLY : 0), nullptr);
    }

    std::string Path;

private:
    bool IsMounted = false;
    std::filesystem::path Old;
};

// A file that cannot be replaced while the object lives: the file is bind-mounted over itself,
// so it is still read and written as before, but a rename over it (the last step of a safe
// replacement) fails with EBUSY, as over any name the system holds. Needs root, as SmallDisk.
class PinnedFile {
public:
    explicit PinnedFile(const std::string& path) : Path(path) {
        IsPinned = ::mount(Path.c_str(), Path.c_str(), nullptr, MS_BIND, nullptr) == 0;
    }
    ~PinnedFile() {
        if (IsPinned) ::umount2(Path.c_str(), MNT_DETACH);
    }
    PinnedFile(const PinnedFile&) = delete;
    PinnedFile& operator=(const PinnedFile&) = delete;

    bool Pinned() const { return IsPinned; }

private:
    std::string Path;
    bool IsPinned = false;
};

// A file or folder made immutable while the object lives (chattr +i): nothing in a folder so
// made, and no such file, can be written, renamed or removed, and the system refuses with
// EPERM. Needs root (CAP_LINUX_IMMUTABLE) and a file system that keeps the flag (ext4, tmpfs);
// Made() says whether it was made so.
class ImmutableEntry {
public:
    explicit ImmutableEntry(const std::string& path) {
        Fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (Fd < 0) return;
        if (::ioctl(Fd, FS_IOC_GETFLAGS, &Flags) != 0) return;
        int flags = Flags | FS_IMMUTABLE_FL;
        IsMade = ::ioctl(Fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ~ImmutableEntry() {
        if (IsMade) ::ioctl(Fd, FS_IOC_SETFLAGS, &Flags);
        if (Fd >= 0) ::close(Fd);
    }
    ImmutableEntry(const ImmutableEntry&) = delete;
    ImmutableEntry& operator=(const ImmutableEntry&) = delete;

    bool Made() const { return IsMade; }

private:
    int Fd = -1;
    int Flags = 0;
    bool IsMade = false;
};
