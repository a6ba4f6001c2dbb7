// Joystick access for the switch devices: the buttons and the stick of one SDL joystick, read
// from the state SDL keeps (SDL refreshes it whenever the SDL layer pumps its events).
#pragma once

#include <SDL.h>
#include <cstdint>

// Bits of TJoystick::Poll.
constexpr uint16_t jbButton0Pressed = 0x0001; // button 0 went down since the previous Poll
constexpr uint16_t jbButton0Held = 0x0002;
constexpr uint16_t jbButton0Released = 0x0004; // button 0 went up since the previous Poll
constexpr uint16_t jbButton1Pressed = 0x0008;
constexpr uint16_t jbButton1Held = 0x0010;
constexpr uint16_t jbButton1Released = 0x0020;
constexpr uint16_t jbLeft = 0x0040;
constexpr uint16_t jbRight = 0x0080;
constexpr uint16_t jbUp = 0x0100;
constexpr uint16_t jbDown = 0x0200;

// Axis values beyond these (strictly) count as the stick pushed that way.
constexpr int32_t JoyAxisLow = -16384;
constexpr int32_t JoyAxisHigh = 16384;

// One reading of a joystick's controls, as SDL reports them.
struct TJoyReading {
    int32_t ButtonCount = 0;
    int32_t AxisCount = 0;
    bool Button0 = false;
    bool Button1 = false;
    int32_t AxisX = 0; // horizontal axis (SDL axis 0)
    int32_t AxisY = 0; // vertical axis (SDL axis 1)
};

// The bits of Poll for one reading; Button0Down and Button1Down hold the button states of the
// previous reading and receive those of this one.
uint16_t JoystickBits(const TJoyReading& r, uint8_t& button0Down, uint8_t& button1Down);

class TJoystick {
public:
    // Opens joystick Index (1 to 4). A joystick that SDL does not report leaves Error at -1;
    // one that SDL fails to open leaves Error at 0 and Handle empty.
    explicit TJoystick(int32_t index);
    ~TJoystick();
    TJoystick(const TJoystick&) = delete;
    TJoystick& operator=(const TJoystick&) = delete;

    // Buttons and directions as the jb bits; 0 without a usable joystick.
    uint16_t Poll();

    int32_t Error = 0;
    SDL_Joystick* Handle = nullptr;
    uint8_t Button0Down = 0;
    uint8_t Button1Down = 0;
    int32_t AxisCount = 0;
    int32_t ButtonCount = 0;
};
