// Joystick access for the switch devices: the buttons and the stick of one SDL joystick.
#include "platform/libjoy.h"

namespace {

// The handle is only valid while SDL's joystick subsystem runs; SDL_Quit frees its tables, and a
// joystick touched afterwards would reach freed memory.
bool JoystickSubsystemRunning() {
    return SDL_WasInit(SDL_INIT_JOYSTICK) != 0;
}

} // namespace

// Pressed and released compare with the state the previous call left in Button0Down and
// Button1Down. For example, button 0 going down gives 0x0003 (held and pressed), and the next call
// with it still down gives only 0x0002.
uint16_t JoystickBits(const TJoyReading& r, uint8_t& button0Down, uint8_t& button1Down) {
    uint16_t bits = 0;
    // Without the button, its stored state is never touched and it sets no bits.
    if (r.ButtonCount >= 1) {
        if (r.Button0) {
            bits |= jbButton0Held;
            if (!button0Down) bits |= jbButton0Pressed;
        } else if (button0Down) {
            bits |= jbButton0Released;
        }
        button0Down = r.Button0 ? 1 : 0;
    }
    if (r.ButtonCount >= 2) {
        if (r.Button1) {
            bits |= jbButton1Held;
            if (!button1Down) bits |= jbButton1Pressed;
        } else if (button1Down) {
            bits |= jbButton1Released;
        }
        button1Down = r.Button1 ? 1 : 0;
    }
    // Only values strictly beyond the limits count: an AxisX of -16384 sets nothing, while -16385
    // sets jbLeft. The two axes combine, so up-left is 0x0140.
    if (r.AxisCount >= 2) {
        if (r.AxisX < JoyAxisLow)
            bits |= jbLeft;
        else if (r.AxisX > JoyAxisHigh)
            bits |= jbRight;
        if (r.AxisY < JoyAxisLow)
            bits |= jbUp;
        else if (r.AxisY > JoyAxisHigh)
            bits |= jbDown;
    }
    return bits;
}

TJoystick::TJoystick(int32_t index) {
    // Index counts from 1 while SDL counts from 0.
    if (index < 1 || index > 4 || index > SDL_NumJoysticks()) {
        Error = -1;
        Handle = nullptr;
        return;
    }
    Handle = SDL_JoystickOpen(index - 1);
    // A failed open keeps Error at 0, but the null Handle makes Poll return 0.
    if (Handle) {
        AxisCount = SDL_JoystickNumAxes(Handle);
        ButtonCount = SDL_JoystickNumButtons(Handle);
    }
}

TJoystick::~TJoystick() {
    if (Handle && JoystickSubsystemRunning()) SDL_JoystickClose(Handle);
}

uint16_t TJoystick::Poll() {
    if (Error != 0 || !Handle || !JoystickSubsystemRunning()) return 0;
    TJoyReading r;
    r.ButtonCount = ButtonCount;
    r.AxisCount = AxisCount;
    if (ButtonCount >= 1) r.Button0 = SDL_JoystickGetButton(Handle, 0) != 0;
    if (ButtonCount >= 2) r.Button1 = SDL_JoystickGetButton(Handle, 1) != 0;
    if (AxisCount >= 2) {
        r.AxisX = SDL_JoystickGetAxis(Handle, 0);
        r.AxisY = SDL_JoystickGetAxis(Handle, 1);
    }
    // Handing over the members keeps pressed and released relative to the previous Poll.
    return JoystickBits(r, Button0Down, Button1Down);
}
