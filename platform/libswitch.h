// Switch devices: one or two switches for players who cannot use a keyboard or mouse. A device
// turns the space bar, a joystick's buttons and stick, or a serial port's modem lines into up
// to six switch bits, which the game polls once per frame.
#pragma once

#include <SDL.h>
#include <cstdint>
#include <memory>

#include "base/libstr.h"
#include "platform/libjoy.h"
#include "platform/libserial.h"

// Switch bits, the same for every driver that can produce them.
constexpr uint8_t swFirst = 0x01;  // space bar, joystick button 0, serial CTS
constexpr uint8_t swSecond = 0x02; // joystick button 1, serial DSR
constexpr uint8_t swUp = 0x04;
constexpr uint8_t swDown = 0x08;
constexpr uint8_t swLeft = 0x10;
constexpr uint8_t swRight = 0x20;

// Drivers of TSwitchDevice::Driver.
constexpr int32_t sdNone = 0;
constexpr int32_t sdSpaceBar = 1;
constexpr int32_t sdJoystick = 2;
constexpr int32_t sdSerialPort = 3;

// TSwitchDevice::Error of a driver name that is none of the drivers above (a damaged MENU.CFG or
// register record, a SWITCHES.INI line with a name mistyped): no switch could ever be pressed.
constexpr int32_t UnknownSwitchDriver = -3;

// The driver of a driver name, in any letter case: sdSpaceBar for "SKEY.DRV", sdJoystick for
// "SJOY.DRV", sdSerialPort for "SCOM.DRV", sdNone for any other name.
int32_t SwitchDriverOf(const ShortString& driver);

// The space bar is held (1) or not (0), as the space-bar driver's event hook last saw it.
extern uint8_t SpaceHeld;

// The space-bar driver's event hook: space going down sets SpaceHeld, going up clears it. Each
// change also waits for the device's polls, one change per poll, so a press and release between
// two polls still counts as pressed at the next poll and released at the one after (unless
// the device gives them away, DiscardChanges). The event goes on to the SDL layer as usual.
void SpaceKeyHook(const SDL_Event& event);

// The joystick bits of TJoystick::Poll as switch bits.
uint8_t JoystickSwitchBits(uint16_t joystickBits);

class TSwitchDevice {
public:
    // Driver is "SKEY.DRV" (space bar), "SJOY.DRV" (joystick 1) or "SCOM.DRV" (serial port),
    // in any letter case; any other name gives a device whose switches are never pressed and
    // whose Error is UnknownSwitchDriver.
    // Params is "A" or "A,B": the joystick's scan mode A; the serial port A with scan mode B.
    TSwitchDevice(const ShortString& driver, const ShortString& params);
    // Releases what the driver took: the event hook, the joystick or the serial port.
    virtual ~TSwitchDevice();
    TSwitchDevice(const TSwitchDevice&) = delete;
    TSwitchDevice& operator=(const TSwitchDevice&) = delete;

    // Buf[0]: the switch bits now; Buf[1]: the bits set since the previous poll (pressed);
    // Buf[2]: the bits cleared since the previous poll (released).
    virtual void Poll(uint8_t (&buf)[3]);
    // Gives away the space bar's changes since the last poll, for the time the keys went to
    // something else (a dialog read the space bar as keys): the polls never see them. Those
    // not yet polled are dropped; a press taken so and still held reads as up until it is let
    // go, and its release is no change; a release taken so leaves the space bar up without a
    // release. A press the polls saw and that is still held stays theirs. The other drivers'
    // switches reach nothing else, so they keep their changes.
    void DiscardChanges();
    // The scan mode for the game's switch selection.
    uint8_t GetMode() const { return Mode; }

    // 0 when the device can serve: always for the space bar. A joystick that is not there or
    // cannot be opened gives -1 (or its own error); a serial port its error (the system's code
    // of a failed open, -1 not a character device, -2 lines that cannot be raised); a driver
    // name the program does not know UnknownSwitchDriver.
    int32_t Error = 0;
    std::unique_ptr<TJoystick> Joystick;
    int32_t Port = 0;
    std::unique_ptr<TSerialPort> SerialPort;
    int32_t Driver = sdNone;
    uint8_t Mode = 0;
    uint8_t State = 0;
    uint8_t PrevState = 0;
};
