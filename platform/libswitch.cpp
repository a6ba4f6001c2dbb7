// Switch devices: the space bar, a joystick or a serial port's modem lines turned into the
// switch bits the game polls once per frame.
#include "platform/libswitch.h"

#include <deque>

#include "platform/libsdl.h"

uint8_t SpaceHeld = 0;

namespace {

// The event hook that was in place before the space-bar driver put its own in.
TEventHook SavedEventHook = nullptr;

// Space-bar changes the hook has seen and no poll has taken yet, oldest first. A press and its
// release between two polls (a tap, as many switch interfaces send it) are both seen, one per
// poll, as the mouse buttons' changes are.
std::deque<uint8_t> SpaceChanges;

// The space bar is held by a press that something else took (see DiscardChanges): the polls
// see it up, and its release is no change for them.
bool SpacePressTaken = false;

} // namespace

void SpaceKeyHook(const SDL_Event& event) {
    if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) return;
    if (event.key.keysym.sym != SDLK_SPACE) return;
    const uint8_t held = event.type == SDL_KEYDOWN ? 1 : 0;
    if (held != SpaceHeld && !SpacePressTaken) SpaceChanges.push_back(held);
    if (held == 0) SpacePressTaken = false;
    SpaceHeld = held;
}

uint8_t JoystickSwitchBits(uint16_t joystickBits) {
    uint8_t bits = 0;
    if (joystickBits & jbButton0Held) bits |= swFirst;
    if (joystickBits & jbButton1Held) bits |= swSecond;
    if (joystickBits & jbUp) bits |= swUp;
    if (joystickBits & jbDown) bits |= swDown;
    if (joystickBits & jbLeft) bits |= swLeft;
    if (joystickBits & jbRight) bits |= swRight;
    return bits;
}

int32_t SwitchDriverOf(const ShortString& driver) {
    const ShortString name = UpperStr(driver);
    if (name == ShortString("SKEY.DRV")) return sdSpaceBar;
    if (name == ShortString("SJOY.DRV")) return sdJoystick;
    if (name == ShortString("SCOM.DRV")) return sdSerialPort;
    return sdNone;
}

TSwitchDevice::TSwitchDevice(const ShortString& driver, const ShortString& params) {
    const int32_t kind = SwitchDriverOf(driver);
    int32_t a = 0, b = 0;
    int comma = Pos(",", params);
    if (comma == 0) {
        a = ShortStrToInt(params);
    } else {
        a = ShortStrToInt(params.Copy(1, static_cast<size_t>(comma - 1)));
        b = ShortStrToInt(params.Copy(static_cast<size_t>(comma + 1), ShortString::MaxLength));
    }
    if (kind == sdSpaceBar) {
        Driver = sdSpaceBar;
        Mode = 1;
        SpaceChanges.clear();
        SpacePressTaken = false;
        SavedEventHook = SetEventHook(SpaceKeyHook);
    } else if (kind == sdJoystick) {
        Driver = sdJoystick;
        Mode = static_cast<uint8_t>(a);
        Joystick = std::make_unique<TJoystick>(1);
        // No joystick there (or none SDL could open): no press would ever come.
        if (Joystick->Error != 0) Error = Joystick->Error;
        else if (!Joystick->Handle) Error = -1;
    } else if (kind == sdSerialPort) {
        Driver = sdSerialPort;
        Port = a;
        Mode = static_cast<uint8_t>(b);
        // A port number beyond a byte names no port; it must not wrap round to a real one
        // (258 would otherwise open COM2).
        uint8_t port = (a >= 0 && a <= 255) ? static_cast<uint8_t>(a) : 0;
        SerialPort = std::make_unique<TSerialPort>(port);
        SerialPort->SetRTS(true);
        SerialPort->SetDTR(true);
        // A port that did not open, or whose lines cannot be raised to feed the switches.
        Error = SerialPort->Error;
    } else {
        Error = UnknownSwitchDriver;
    }
}

TSwitchDevice::~TSwitchDevice() {
    if (Driver == sdSpaceBar) {
        SetEventHook(SavedEventHook);
        SavedEventHook = nullptr;
        SpaceChanges.clear();
        SpacePressTaken = false;
    }
    Joystick.reset();
    SerialPort.reset();
}

void TSwitchDevice::DiscardChanges() {
    if (Driver != sdSpaceBar) return;
    SpaceChanges.clear();
    // A release taken elsewhere: the space bar is simply up now. A press taken elsewhere and
    // still held: it stays unseen until it is let go. A press that the polls saw and that is
    // still held stays theirs.
    if (SpaceHeld == 1 && State == 0) SpacePressTaken = true;
    if (SpaceHeld == 0) State = 0;
}

void TSwitchDevice::Poll(uint8_t (&buf)[3]) {
    PrevState = State;
    State = 0;
    switch (Driver) {
    case sdSpaceBar: {
        // The oldest change not yet polled, else the space bar as it is.
        uint8_t held = SpacePressTaken ? 0 : SpaceHeld;
        if (!SpaceChanges.empty()) {
            held = SpaceChanges.front();
            SpaceChanges.pop_front();
        }
        if (held == 1) State = swFirst;
        break;
    }
    case sdJoystick:
        State = JoystickSwitchBits(Joystick->Poll());
        break;
    case sdSerialPort:
        if (SerialPort->GetCTS()) State |= swFirst;
        if (SerialPort->GetDSR()) State |= swSecond;
        break;
    default:
        break;
    }
    constexpr uint8_t allBits = 0x3F;
    buf[0] = State;
    buf[1] = static_cast<uint8_t>(State & ~PrevState & allBits);
    buf[2] = static_cast<uint8_t>(~State & PrevState & allBits);
}
