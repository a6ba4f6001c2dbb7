// The joystick switch driver: the bits of one joystick reading, their switch bits, and the
// driver on a machine without a joystick.
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/libjoy.h"
#include "platform/libswitch.h"

namespace {

// Reading fills every field but sets the button and axis counts separately, so a case can fill in
// buttons or axes beyond the count it claims and show that JoystickBits ignores them.
TJoyReading Reading(int buttons, int axes, bool b0, bool b1, int x, int y) {
    TJoyReading r;
    r.ButtonCount = buttons;
    r.AxisCount = axes;
    r.Button0 = b0;
    r.Button1 = b1;
    r.AxisX = x;
    r.AxisY = y;
    return r;
}

// NoJoystick starts SDL with the joystick subsystem and skips the test when any joystick is
// attached, so only the driver's no-device path is tested; TearDown quits SDL so each test starts
// from scratch.
class NoJoystick : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK), 0);
        if (SDL_NumJoysticks() != 0) GTEST_SKIP() << "this machine has a joystick";
    }
    void TearDown() override { SDL_Quit(); }
};

} // namespace

// The stick thresholds are strict: -16384 and 16384 set no direction, while -16385 sets left and
// 16385 sets down. With fewer than two axes no direction is read at all, and with fewer than two
// buttons button 1 keeps its previous state.
TEST(JoystickBits, ButtonsAndStickOfOneReading) {
    struct Case {
        TJoyReading r;
        uint8_t prev0, prev1;
        uint16_t bits;
        uint8_t down0, down1;
        const char* what;
    } cases[] = {
        {Reading(2, 2, false, false, 0, 0), 0, 0, 0, 0, 0, "at rest"},
        {Reading(2, 2, true, false, 0, 0), 0, 0, jbButton0Held | jbButton0Pressed, 1, 0,
         "button 0 goes down"},
        {Reading(2, 2, true, false, 0, 0), 1, 0, jbButton0Held, 1, 0, "button 0 stays down"},
        {Reading(2, 2, false, false, 0, 0), 1, 0, jbButton0Released, 0, 0, "button 0 goes up"},
        {Reading(2, 2, false, true, 0, 0), 0, 0, jbButton1Held | jbButton1Pressed, 0, 1,
         "button 1 goes down"},
        {Reading(2, 2, false, true, 0, 0), 0, 1, jbButton1Held, 0, 1, "button 1 stays down"},
        {Reading(2, 2, false, false, 0, 0), 0, 1, jbButton1Released, 0, 0, "button 1 goes up"},
        {Reading(1, 2, true, true, 0, 0), 0, 1, jbButton0Held | jbButton0Pressed, 1, 1,
         "one button: button 1 is never read"},
        {Reading(0, 2, true, true, 0, 0), 1, 1, 0, 1, 1, "no button"},
        {Reading(2, 2, false, false, -32768, -32768), 0, 0, jbLeft | jbUp, 0, 0, "left and up"},
        {Reading(2, 2, false, false, 32767, 32767), 0, 0, jbRight | jbDown, 0, 0, "right and down"},
        {Reading(2, 2, false, false, -16384, 16384), 0, 0, 0, 0, 0, "exactly on the thresholds"},
        {Reading(2, 2, false, false, 16384, -16384), 0, 0, 0, 0, 0, "the other thresholds"},
        {Reading(2, 2, false, false, -16385, 16385), 0, 0, jbLeft | jbDown, 0, 0,
         "just beyond the thresholds"},
        {Reading(2, 1, false, false, -32768, -32768), 0, 0, 0, 0, 0, "one axis: no direction"},
    };
    for (const Case& c : cases) {
        // JoystickBits updates down0 and down1 in place, so each case seeds them with the state
        // before the reading. For example, prev0 1 with button 0 now up gives jbButton0Released
        // and leaves down0 at 0, and 0 before with held now gives Held|Pressed.
        uint8_t down0 = c.prev0, down1 = c.prev1;
        EXPECT_EQ(JoystickBits(c.r, down0, down1), c.bits) << c.what;
        EXPECT_EQ(down0, c.down0) << c.what;
        EXPECT_EQ(down1, c.down1) << c.what;
    }
}

TEST(JoystickSwitchBits, EachJoystickBitItsSwitch) {
    struct Case {
        uint16_t joy;
        uint8_t sw;
    } cases[] = {
        {jbButton0Held, swFirst},
        {jbButton1Held, swSecond},
        {jbUp, swUp},
        {jbDown, swDown},
        {jbLeft, swLeft},
        {jbRight, swRight},
        {jbLeft | jbUp, swLeft | swUp},
        // Only held buttons count: the joystick's own pressed and released bits are not used.
        {jbButton0Pressed | jbButton0Released | jbButton1Pressed | jbButton1Released, 0},
        {jbButton0Pressed | jbButton0Held, swFirst},
    };
    // Only held buttons and directions reach the switch bits; a pressed or released bit alone
    // yields 0.
    for (const Case& c : cases)
        EXPECT_EQ(JoystickSwitchBits(c.joy), c.sw) << std::hex << c.joy;
}

// Each index, negative, zero or beyond the count, gives Error -1, a null Handle, a Poll of 0 and
// no button down.
TEST_F(NoJoystick, EveryIndexIsUnusable) {
    for (int index : {-1, 0, 1, 2, 4, 5}) {
        TJoystick joy(index);
        EXPECT_EQ(joy.Error, -1) << index;
        EXPECT_EQ(joy.Handle, nullptr) << index;
        EXPECT_EQ(joy.Poll(), 0) << index;
        EXPECT_EQ(joy.Button0Down, 0) << index;
    }
}

// SDL is started without SDL_INIT_JOYSTICK; the inner block destroys the joystick before SDL_Quit.
TEST(NoJoystickSubsystem, JoystickIsUnusable) {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
    {
        TJoystick joy(1);
        EXPECT_EQ(joy.Error, -1);
        EXPECT_EQ(joy.Poll(), 0);
    }
    SDL_Quit();
}

// The name matches SJOY.DRV in any letter case and must be whole. The mode is the number before
// any comma, kept to one byte: "258" gives 2 and "-1" gives 255, while an empty, non-numeric or
// trailing-junk parameter gives 0.
TEST_F(NoJoystick, DriverNameAndParameters) {
    struct Case {
        const char* driver;
        const char* params;
        int32_t wantDriver;
        uint8_t mode;
    } cases[] = {
        {"SJOY.DRV", "1", sdJoystick, 1},    {"sjoy.drv", "2", sdJoystick, 2},
        {"SJoy.Drv", "3,9", sdJoystick, 3},  {"SJOY.DRV", "", sdJoystick, 0},
        {"SJOY.DRV", "two", sdJoystick, 0},  {"SJOY.DRV", ",2", sdJoystick, 0},
        {"SJOY.DRV", "1x", sdJoystick, 0},   {"SJOY.DRV", "258", sdJoystick, 2},
        {"SJOY.DRV", "-1", sdJoystick, 255}, {"SJOY", "1", sdNone, 0},
        {"SJOY.DRV,1", "1", sdNone, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.driver) + " / " + c.params);
        TSwitchDevice dev(c.driver, c.params);
        EXPECT_EQ(dev.Driver, c.wantDriver);
        EXPECT_EQ(dev.GetMode(), c.mode);
        // No joystick there, or a driver name it does not know: the device cannot serve.
        EXPECT_EQ(dev.Error, c.wantDriver == sdJoystick ? -1 : UnknownSwitchDriver);
        // A joystick driver never opens a serial port.
        EXPECT_EQ(dev.SerialPort, nullptr);
        if (c.wantDriver == sdJoystick) {
            ASSERT_NE(dev.Joystick, nullptr);
            EXPECT_EQ(dev.Joystick->Error, -1);
        } else {
            EXPECT_EQ(dev.Joystick, nullptr);
        }
        // Each buffer starts as 0xEE, so three zeroed bytes on every poll show that Poll writes
        // all three even when the device has failed.
        for (int i = 0; i < 3; ++i) {
            uint8_t buf[3] = {0xEE, 0xEE, 0xEE};
            SDL_JoystickUpdate();
            dev.Poll(buf);
            EXPECT_EQ(buf[0], 0);
            EXPECT_EQ(buf[1], 0);
            EXPECT_EQ(buf[2], 0);
        }
    }
}
