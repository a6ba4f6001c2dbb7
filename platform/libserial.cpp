// Serial ports for the switch devices: "COMn" as a character device and its modem lines.
#include "platform/libserial.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

std::string SerialDevicePrefix = "/dev/ttyS";

std::string SerialDevicePath(uint8_t port) {
    if (port < 1 || port > 9) return {};
    return SerialDevicePrefix + std::to_string(port - 1);
}

TSerialPort::TSerialPort(uint8_t port) {
    // The device name is built here, never typed by the player, so it is opened exactly as
    // written: the case-insensitive file layer could take /dev/ttys0 (an old-style pseudo
    // terminal) for a missing /dev/ttyS0.
    std::string path = SerialDevicePath(port);
    if (path.empty()) {
        Error = ENOENT;
        return;
    }
    // Not blocking: a serial port without carrier would otherwise hold the open until the
    // carrier comes. Not the controlling terminal of the program either.
    int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        Error = errno;
        return;
    }
    // No sharing: a port that another program holds is refused like a failed open.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        Error = errno;
        close(fd);
        return;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) {
        close(fd);
        Handle = -1;
        Error = -1;
        return;
    }
    Handle = fd;
}

TSerialPort::~TSerialPort() {
    if (Handle >= 0) close(Handle);
}

void TSerialPort::SetLine(int line, bool on) {
    if (Error != 0) return;
    if (ioctl(Handle, on ? TIOCMBIS : TIOCMBIC, &line) != 0) Error = -2;
}

bool TSerialPort::GetLine(int line) {
    if (Error != 0) return false;
    int status = 0;
    if (ioctl(Handle, TIOCMGET, &status) != 0) return false;
    return (status & line) != 0;
}

void TSerialPort::SetRTS(bool on) {
    SetLine(TIOCM_RTS, on);
}
void TSerialPort::SetDTR(bool on) {
    SetLine(TIOCM_DTR, on);
}
bool TSerialPort::GetCTS() {
    return GetLine(TIOCM_CTS);
}
bool TSerialPort::GetDSR() {
    return GetLine(TIOCM_DSR);
}
