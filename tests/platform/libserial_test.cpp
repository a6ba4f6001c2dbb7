// The serial-port switch driver through its Linux serial layer. The port devices live in a
// temporary folder: COM1 a regular file, COM2 a pseudo terminal (a character device whose modem
// lines cannot be changed or read), COM3 missing, COM4 a folder.
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string>
#include <unistd.h>

#include "platform/libserial.h"
#include "platform/libswitch.h"
#include "support/serial_ports.h"
#include "support/temp_folder.h"

namespace {

// Counts the entries of /proc/self/fd, the descriptors this process has open; the tests compare
// only two counts taken in the same way, so any descriptor the listing itself uses cancels out.
size_t OpenFileCount() {
    size_t n = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        (void)entry;
        ++n;
    }
    return n;
}

class SerialSwitch : public ::testing::Test {
protected:
    void SetUp() override {
        // SerialDevicePath maps port n to ttyS(n-1), so this file stands at port 1 and ttyS3 below
        // stands at port 4.
        TempFolder::Write(Temp.Path + "/ttyS0", "not a port");
        ASSERT_NE(Ports.PlugTerminal(2), "");
        std::filesystem::create_directory(Temp.Path + "/ttyS3");
    }

    TempFolder Temp;
    // Declared after Temp, so it is built after Temp and can read Temp.Path.
    zefotest::StandInSerialPorts Ports{Temp.Path};
};

} // namespace

TEST(SerialDevicePath, PortsOneToNineAreTheSerialDevices) {
    EXPECT_EQ(SerialDevicePath(1), "/dev/ttyS0");
    EXPECT_EQ(SerialDevicePath(9), "/dev/ttyS8");
    // Only ports 1 to 9 have a device; 0 and anything above 9 give an empty path.
    EXPECT_EQ(SerialDevicePath(0), "");
    EXPECT_EQ(SerialDevicePath(10), "");
    EXPECT_EQ(SerialDevicePath(255), "");
}

TEST_F(SerialSwitch, OpeningEachKindOfName) {
    struct Case {
        uint8_t port;
        int32_t error;
        bool open;
        const char* what;
    } cases[] = {
        {2, 0, true, "pseudo terminal"},      {1, -1, false, "regular file"},
        {3, ENOENT, false, "missing device"}, {4, EISDIR, false, "folder"},
        {0, ENOENT, false, "port 0"},         {10, ENOENT, false, "port 10"},
    };
    for (const Case& c : cases) {
        // Each case checks that the port holds exactly one descriptor while open, none when the
        // open failed, and that leaving the inner block gives back what it took.
        size_t before = OpenFileCount();
        {
            TSerialPort port(c.port);
            EXPECT_EQ(port.Error, c.error) << c.what;
            EXPECT_EQ(port.Handle >= 0, c.open) << c.what;
            EXPECT_EQ(OpenFileCount(), before + (c.open ? 1 : 0)) << c.what;
        }
        EXPECT_EQ(OpenFileCount(), before) << c.what;
    }
}

TEST_F(SerialSwitch, RefusedLineChangeStopsThePort) {
    TSerialPort port(2);
    ASSERT_EQ(port.Error, 0);
    // A pseudo terminal has no modem lines to read: no switch, and the port stays usable.
    EXPECT_FALSE(port.GetCTS());
    EXPECT_FALSE(port.GetDSR());
    EXPECT_EQ(port.Error, 0);

    // Once a line change is refused, Error becomes -2; later line changes keep it there, and the
    // CTS and DSR reads still return false.
    port.SetDTR(false);
    EXPECT_EQ(port.Error, -2);
    port.SetRTS(true);
    EXPECT_EQ(port.Error, -2);
    EXPECT_FALSE(port.GetCTS());
    EXPECT_FALSE(port.GetDSR());
}

TEST_F(SerialSwitch, FailedOpenKeepsItsErrorCode) {
    for (uint8_t n : {1, 3}) {
        TSerialPort port(n);
        // The code from the failed open must survive the later line calls unchanged: -1 for the
        // regular file, ENOENT for the missing one.
        int32_t error = port.Error;
        ASSERT_NE(error, 0);
        port.SetRTS(true);
        port.SetDTR(true);
        EXPECT_FALSE(port.GetCTS());
        EXPECT_FALSE(port.GetDSR());
        EXPECT_EQ(port.Error, error) << int(n);
    }
}

TEST_F(SerialSwitch, PortIsNotShared) {
    auto first = std::make_unique<TSerialPort>(2);
    ASSERT_EQ(first->Error, 0);
    {
        TSerialPort second(2);
        // A port already open elsewhere is refused with EWOULDBLOCK and no handle.
        EXPECT_EQ(second.Error, EWOULDBLOCK);
        EXPECT_EQ(second.Handle, -1);
    }
    // The first port must be destroyed before the next open, or that open would be refused as
    // well.
    first.reset();
    TSerialPort again(2);
    EXPECT_EQ(again.Error, 0);
}

TEST_F(SerialSwitch, DriverParametersAndPorts) {
    struct Case {
        const char* driver;
        const char* params;
        int32_t port;
        uint8_t mode;
        int32_t portError;
        const char* what;
    } cases[] = {
        // The pseudo terminal opens and refuses the raised lines.
        {"SCOM.DRV", "2,1", 2, 1, -2, "COM2 with scan mode 1"},
        {"scom.drv", "2", 2, 0, -2, "no scan mode"},
        {"SCOM.DRV", "2,2,7", 2, 0, -2, "text after the second comma spoils the mode"},
        {"SCOM.DRV", "1,2", 1, 2, -1, "not a character device"},
        {"SCOM.DRV", "3,1", 3, 1, ENOENT, "missing port"},
        {"SCOM.DRV", "", 0, 0, ENOENT, "no parameters"},
        {"SCOM.DRV", "com2,1", 0, 1, ENOENT, "port not a number"},
        {"SCOM.DRV", "258,1", 258, 1, ENOENT, "port beyond a byte does not wrap to COM2"},
        {"SCOM.DRV", "-254,1", -254, 1, ENOENT, "negative port does not wrap to COM2"},
        {"SCOM.DRV", "2,257", 2, 1, -2, "mode is the low byte"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        size_t before = OpenFileCount();
        {
            // Parameters read as "port,mode". The port is an int32 that is never cut to a byte, so
            // 258 stays 258 and misses COM2. The mode keeps only the low byte, so 257 gives 1. Any
            // text after a second comma leaves the mode at 0.
            TSwitchDevice dev(c.driver, c.params);
            EXPECT_EQ(dev.Driver, sdSerialPort);
            EXPECT_EQ(dev.Port, c.port);
            EXPECT_EQ(dev.GetMode(), c.mode);
            EXPECT_EQ(dev.Error, c.portError); // no port to serve the switches
            EXPECT_EQ(dev.Joystick, nullptr);
            ASSERT_NE(dev.SerialPort, nullptr);
            EXPECT_EQ(dev.SerialPort->Error, c.portError);
            for (int i = 0; i < 2; ++i) {
                // Each byte starts at 0xEE, so a zero afterwards shows that Poll wrote it. The
                // second round checks that a failed port keeps reporting no switches.
                uint8_t buf[3] = {0xEE, 0xEE, 0xEE};
                dev.Poll(buf);
                EXPECT_EQ(buf[0] | buf[1] | buf[2], 0);
            }
        }
        EXPECT_EQ(OpenFileCount(), before);
    }
}

TEST_F(SerialSwitch, DeviceReleasesThePort) {
    {
        TSwitchDevice dev("SCOM.DRV", "2,1");
        ASSERT_NE(dev.SerialPort->Handle, -1);
        // While the device lives it keeps the port open, so a second open is refused.
        TSerialPort other(2);
        EXPECT_EQ(other.Error, EWOULDBLOCK);
    }
    TSerialPort after(2);
    EXPECT_EQ(after.Error, 0);
}
