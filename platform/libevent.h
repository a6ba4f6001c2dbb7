// The event manager: one stream of key, mouse and posted command events, and the drawn
// mouse pointer.
#pragma once

#include <cstdint>

void InitEvents();
void DoneEvents();
void ShowMouse();
void HideMouse();
