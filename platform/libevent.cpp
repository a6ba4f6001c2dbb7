#include "platform/libevent.h"

#include "platform/libapp.h"
#include "platform/libgraph.h"
#include "platform/libsdl.h"

void InitEvents() {
    MouseAvail = 1;
    SetMouseWindow(0, 0, MaxX, MaxY);
}

void DoneEvents() {}

void ShowMouse() {}

void HideMouse() {}
