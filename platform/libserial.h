// Serial ports for the switch devices: a port's modem lines, nothing else. The lines RTS and
// DTR are raised to feed the switches, which close onto CTS and DSR. The line settings (speed,
// parity) are never changed and no data is read or written.
//
// Port n ("COMn", n from 1 to 9) is the character device SerialDevicePrefix + (n - 1), that is
// /dev/ttyS0 for COM1.
#pragma once

#include <cstdint>
#include <string>

// Folder and name stem of the serial devices; tests point it at devices of their own.
extern std::string SerialDevicePrefix;

// The device path of serial port Port; empty for a port number that names no "COMn" (0, 10 and
// above), which no device answers to.
std::string SerialDevicePath(uint8_t port);

class TSerialPort {
public:
    // Opens port Port for reading and writing, for this program alone. Error is then 0, the
    // system error code (errno) of a failed open, or -1 when the name is not a character device.
    explicit TSerialPort(uint8_t port);
    // Closes the port; the lines are left as they are.
    ~TSerialPort();
    TSerialPort(const TSerialPort&) = delete;
    TSerialPort& operator=(const TSerialPort&) = delete;

    // Raise or lower RTS or DTR; only while Error is 0. A refused change sets Error to -2.
    void SetRTS(bool on);
    void SetDTR(bool on);
    // The CTS and DSR lines; false while Error is not 0 or when the port refuses to tell.
    bool GetCTS();
    bool GetDSR();

    int32_t Error = 0;
    int Handle = -1;

private:
    void SetLine(int line, bool on);
    bool GetLine(int line);
};
