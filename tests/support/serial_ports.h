// Serial ports for tests: the serial layer's devices looked for in a test's folder for as long as
// the stand-in lives, and a pseudo terminal plugged in as a port (a character device whose modem
// lines a test cannot change: the tests answer those requests themselves where they need them).
#pragma once

#include <fcntl.h>
#include <filesystem>
#include <stdlib.h>
#include <string>
#include <unistd.h>

#include "platform/libserial.h"

namespace zefotest {

class StandInSerialPorts {
public:
    explicit StandInSerialPorts(const std::string& folder)
        : Folder(folder), OldPrefix(SerialDevicePrefix) {
        SerialDevicePrefix = Folder + "/ttyS";
    }
    ~StandInSerialPorts() {
        if (Master >= 0) close(Master);
        SerialDevicePrefix = OldPrefix;
    }
    StandInSerialPorts(const StandInSerialPorts&) = delete;
    StandInSerialPorts& operator=(const StandInSerialPorts&) = delete;

    // COM`port` made a link to a new pseudo terminal; the terminal's device, or "" when none
    // could be opened.
    std::string PlugTerminal(int port) {
        Master = posix_openpt(O_RDWR | O_NOCTTY);
        if (Master < 0 || grantpt(Master) != 0 || unlockpt(Master) != 0) return "";
        const char* device = ptsname(Master);
        if (!device) return "";
        std::filesystem::create_symlink(device, SerialDevicePrefix + std::to_string(port - 1));
        return device;
    }

    int Master = -1; // the terminal's other end

private:
    std::string Folder;
    std::string OldPrefix;
};

} // namespace zefotest
