// The top ten's name question after a game played with a serial-port or a joystick switch: a
// switch already held when the question opens was pressed for the game and does not answer it.
// The switches are stand-ins: a pseudo terminal as the serial port, whose modem lines the test
// sets (a pseudo terminal has none, so the program's line requests on it are answered here),
// and a FIFO as SDL's joystick device, into which the test writes the joystick's button events.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <linux/joystick.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "game/libballoon.h"
#include "game/libexer.h"
#include "game/libgame.h"
#include "game/zefodata.h"
#include "platform/libserial.h"
#include "support/game_fixture.h"
#include "support/serial_ports.h"
#include "toolkit/libtopten.h"

using zefotest::GameFixture;

namespace {

// The stand-in serial port: the device number of its pseudo terminal (0: none) and the modem
// lines it shows.
dev_t StandInPort = 0;
int StandInLines = 0;

bool IsStandInPort(int fd) {
    struct stat st;
    return StandInPort != 0 && fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) &&
           st.st_rdev == StandInPort;
}

} // namespace

// The program's modem-line requests on the stand-in port are answered from StandInLines; every
// other request goes to the system.
extern "C" int ioctl(int fd, unsigned long request, ...) noexcept {
    va_list args;
    va_start(args, request);
    void* arg = va_arg(args, void*);
    va_end(args);
    if ((request == TIOCMGET || request == TIOCMBIS || request == TIOCMBIC) && IsStandInPort(fd)) {
        int* lines = static_cast<int*>(arg);
        if (request == TIOCMGET) *lines = StandInLines;
        else if (request == TIOCMBIS) StandInLines |= *lines;
        else StandInLines &= ~*lines;
        return 0;
    }
    using Ioctl = int (*)(int, unsigned long, ...);
    static const auto next = reinterpret_cast<Ioctl>(dlsym(RTLD_NEXT, "ioctl"));
    return next(fd, request, arg);
}

namespace {

class TopTenSwitch : public GameFixture {
protected:
    void WriteFiles() override {
        GameFixture::WriteFiles();
        TempFolder::Write("config.ini",
                          "[GLOBAL]\r\nFULLSCREEN=0\r\nNATIVE=1\r\nAUDIO=0\r\nJOYSTICK=1\r\n");
    }

    void SetUp() override {
        // The serial port COM1: a pseudo terminal.
        const std::string terminal = Ports.PlugTerminal(1);
        ASSERT_NE(terminal, "");
        struct stat st;
        ASSERT_EQ(stat(terminal.c_str(), &st), 0);
        StandInPort = st.st_rdev;
        StandInLines = 0;
        // The joystick: a FIFO that SDL takes for a joystick device as it starts, held open
        // here for writing so that SDL's opens do not wait.
        const std::string joystick = Folder.Path + "/js0";
        ASSERT_EQ(mkfifo(joystick.c_str(), 0600), 0);
        Joystick = open(joystick.c_str(), O_RDWR | O_NONBLOCK);
        ASSERT_GE(Joystick, 0);
        setenv("SDL_JOYSTICK_DEVICE", joystick.c_str(), 1);
        GameFixture::SetUp();
        Settings.GameKind = gkBalloons;
        Settings.ExerciseName[0] = ShortString("PROVA");
        Settings.BalloonWait = 1;
        Settings.TopTenOn = 1;
        Settings.InputMode = 2;
    }

    void TearDown() override {
        GameFixture::TearDown();
        unsetenv("SDL_JOYSTICK_DEVICE");
        if (Joystick >= 0) close(Joystick);
        StandInPort = 0;
    }

    // The switch (the serial port's CTS line, the joystick's first button) goes down or up.
    void SetSwitch(bool serial, bool down) {
        if (serial) {
            StandInLines = down ? StandInLines | TIOCM_CTS : StandInLines & ~TIOCM_CTS;
            return;
        }
        js_event e{};
        e.value = down ? 1 : 0;
        e.type = JS_EVENT_BUTTON;
        e.number = 0;
        ASSERT_EQ(write(Joystick, &e, sizeof e), static_cast<ssize_t>(sizeof e));
    }

    zefotest::StandInSerialPorts Ports{Folder.Path};
    int Joystick = -1;
};

bool DartReady() {
    return Dart && Dart->State == dsReady;
}

} // namespace

// A child answers the last word and presses the switch again in the second after it, holding
// it as the name question opens: the question stays open, its helper types the child's name,
// and the child's next press of the switch confirms it. The top ten keeps the name typed.
TEST_F(TopTenSwitch, ASwitchHeldAsTheNameQuestionOpensDoesNotAnswerIt) {
    const struct {
        const char* What;
        bool Serial;
        const char* Driver;
        const char* Params;
    } cases[] = {
        {"a serial-port switch", true, "SCOM.DRV", "1,1"},
        {"a joystick switch", false, "SJOY.DRV", "1"},
    };
    WriteExercise("PROVA.PAC", "gatto\r\ncane\r\ntopo\r\nmela\r\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        std::filesystem::remove("zefo.hit");
        UserName = ShortString("Anna");
        Settings.SwitchDriver = ShortString(c.Driver);
        Settings.SwitchParams = ShortString(c.Params);
        const bool serial = c.Serial;
        Script.When(DartReady).KeyOf([] {
            return static_cast<SDLKey>(SDLK_F9 + Exercise->CorrectSlot - 1);
        });
        // In the game's tail (a turn a tick for just over a second) the switch goes down and
        // stays down until the question has been open for a while.
        Script.When([] { return Score == 40 && !Balloons[1]->LabelImage; }).Wait(50);
        Script.Call([&] { SetSwitch(serial, true); }).Wait(120);
        Script.Call([&] { SetSwitch(serial, false); }).Wait(10);
        for (int i = 0; i < 4; ++i)
            Script.Key(SDLK_DELETE);
        Script.Key(SDLK_l, 'L').Key(SDLK_u, 'u').Key(SDLK_c, 'c').Key(SDLK_a, 'a').Wait(5);
        // Pressed again: it confirms the name; Esc then closes the table.
        Script.Call([&] { SetSwitch(serial, true); }).Wait(5);
        Script.Call([&] { SetSwitch(serial, false); }).Wait(10).Esc();
        PlayGame();
        EXPECT_TRUE(Script.Finished());
        EXPECT_EQ(UserName.Get().Str(), "Luca");
        const std::string hit = TempFolder::Read("zefo.hit");
        ASSERT_EQ(hit.size(), 250u);
        TTopTenEntry first;
        first.Load(reinterpret_cast<const uint8_t*>(hit.data()));
        EXPECT_EQ(first.Score, 40);
        Script = zefotest::GameScript();
        Script.Clock = &Time.Clock;
    }
}
