// The space-bar switch driver, fed through the SDL layer's event pump with pushed key events.
#include <SDL.h>
#include <gtest/gtest.h>
#include <vector>

#include "platform/libsdl.h"
#include "platform/libswitch.h"

namespace {

void PushKeyEvent(bool down, int sym, uint16_t unicode) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = static_cast<SDLKey>(sym);
    e.key.keysym.unicode = unicode;
    ASSERT_EQ(SDL_PushEvent(&e), 0);
}

TEventHook CurrentHook() {
    TEventHook hook = SetEventHook(nullptr);
    SetEventHook(hook);
    return hook;
}

int OtherHookCalls = 0;
void OtherHook(const SDL_Event&) {
    ++OtherHookCalls;
}

struct Polled {
    uint8_t Now, Pressed, Released;
};

Polled PollOnce(TSwitchDevice& dev) {
    uint8_t buf[3] = {0xEE, 0xEE, 0xEE};
    dev.Poll(buf);
    return {buf[0], buf[1], buf[2]};
}

// The space bar's presses and releases as X sends them (true down, false up), then a pump.
void PushSpaceChanges(const std::vector<bool>& changes) {
    for (bool down : changes)
        PushKeyEvent(down, SDLK_SPACE, down ? ' ' : 0);
    PumpEvents();
}

// A table case's first poll: the space bar held and seen pressed, or up.
void FirstPoll(TSwitchDevice& dev, bool held) {
    if (held) PushSpaceChanges({true});
    const Polled p = PollOnce(dev);
    ASSERT_EQ(p.Now, held ? swFirst : 0);
    ASSERT_EQ(p.Pressed, held ? swFirst : 0);
}

// What N polls in a row saw.
struct PollsSeen {
    std::vector<uint8_t> Now, Pressed, Released;
};
PollsSeen PollTimes(TSwitchDevice& dev, size_t n) {
    PollsSeen seen;
    for (size_t i = 0; i < n; ++i) {
        const Polled p = PollOnce(dev);
        seen.Now.push_back(p.Now);
        seen.Pressed.push_back(p.Pressed);
        seen.Released.push_back(p.Released);
    }
    return seen;
}

class SpaceBarSwitch : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
        ASSERT_NE(SDL_SetVideoMode(320, 200, 8, 0), nullptr);
        SetEventHook(nullptr);
        SpaceHeld = 0;
        OtherHookCalls = 0;
        PumpEvents();
        FreeKeyQueue();
        RepeatKey = 0;
    }
    void TearDown() override {
        SetEventHook(nullptr);
        SpaceHeld = 0;
        FreeKeyQueue();
        RepeatKey = 0;
        KbFlags = 0;
        SDL_Quit();
    }
};

} // namespace

TEST_F(SpaceBarSwitch, HeldOverThreePollsThenReleased) {
    TSwitchDevice dev("SKEY.DRV", "");
    EXPECT_EQ(dev.Driver, sdSpaceBar);
    EXPECT_EQ(dev.GetMode(), 1);
    EXPECT_EQ(dev.Error, 0);

    Polled p = PollOnce(dev);
    EXPECT_EQ(p.Now, 0);
    EXPECT_EQ(p.Pressed, 0);
    EXPECT_EQ(p.Released, 0);

    PushKeyEvent(true, SDLK_SPACE, ' ');
    PumpEvents();
    for (int i = 0; i < 3; ++i) {
        p = PollOnce(dev);
        EXPECT_EQ(p.Now, swFirst) << "poll " << i;
        EXPECT_EQ(p.Pressed, i == 0 ? swFirst : 0) << "poll " << i;
        EXPECT_EQ(p.Released, 0) << "poll " << i;
    }

    PushKeyEvent(false, SDLK_SPACE, ' ');
    PumpEvents();
    p = PollOnce(dev);
    EXPECT_EQ(p.Now, 0);
    EXPECT_EQ(p.Pressed, 0);
    EXPECT_EQ(p.Released, swFirst);
    p = PollOnce(dev);
    EXPECT_EQ(p.Released, 0);
}

// Presses and releases that arrive between two polls (a switch interface's short tap) are each
// seen, one change per poll, in the order they came. Changes given away to something else (a
// dialog read the space bar as keys) are never polled, neither as a press nor as a release; what
// comes after them counts as usual, and a press the polls saw stays theirs.
TEST_F(SpaceBarSwitch, ChangesArePolledOneAtATimeUnlessGivenAway) {
    const struct {
        const char* What;
        bool HeldBefore;              // held and polled before the changes
        std::vector<bool> GivenAway;  // pushed, then given away: true down, false up
        std::vector<bool> Changes;    // pushed after that, before the polls
        std::vector<uint8_t> Pressed; // Buf[1] of the polls that follow
        std::vector<uint8_t> Now;     // Buf[0]
        std::vector<uint8_t> Released;
    } cases[] = {
        // clang-format off
        // what, held before, given away, changes; pressed, now, released
        {"a tap", false, {}, {true, false}, {swFirst, 0, 0}, {swFirst, 0, 0}, {0, swFirst, 0}},
        {"two taps", false, {}, {true, false, true, false},
         {swFirst, 0, swFirst, 0, 0}, {swFirst, 0, swFirst, 0, 0}, {0, swFirst, 0, swFirst, 0}},
        {"let go and pressed again", true, {}, {false, true},
         {0, swFirst, 0}, {0, swFirst, swFirst}, {swFirst, 0, 0}},
        {"a press held on", false, {}, {true}, {swFirst, 0}, {swFirst, swFirst}, {0, 0}},
        {"a press the polls saw, let go", true, {}, {false}, {0, 0}, {0, 0}, {swFirst, 0}},
        {"a tap given away", false, {true, false}, {}, {0, 0}, {0, 0}, {0, 0}},
        {"a press given away, still held", false, {true}, {}, {0, 0}, {0, 0}, {0, 0}},
        {"a press given away, let go afterwards", false, {true}, {false},
         {0, 0}, {0, 0}, {0, 0}},
        {"a press given away, let go, then a tap", false, {true}, {false, true, false},
         {swFirst, 0, 0}, {swFirst, 0, 0}, {0, swFirst, 0}},
        {"a tap given away, then a tap", false, {true, false}, {true, false},
         {swFirst, 0, 0}, {swFirst, 0, 0}, {0, swFirst, 0}},
        {"a release given away", true, {false}, {}, {0, 0}, {0, 0}, {0, 0}},
        {"a release and a press given away", true, {false, true}, {},
         {0, 0}, {swFirst, swFirst}, {0, 0}},
        // clang-format on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TSwitchDevice dev("SKEY.DRV", "");
        FirstPoll(dev, c.HeldBefore);
        PushSpaceChanges(c.GivenAway);
        dev.DiscardChanges();
        PushSpaceChanges(c.Changes);
        const PollsSeen seen = PollTimes(dev, c.Pressed.size());
        EXPECT_EQ(seen.Pressed, c.Pressed);
        EXPECT_EQ(seen.Now, c.Now);
        EXPECT_EQ(seen.Released, c.Released);
        PushSpaceChanges({false});
    }
}

TEST_F(SpaceBarSwitch, SpaceStillReachesTheKeyQueue) {
    TSwitchDevice dev("skey.drv", "");
    PushKeyEvent(true, SDLK_SPACE, ' ');
    EXPECT_EQ(ReadKeyNoWait(), 0x0020);
    EXPECT_EQ(SpaceHeld, 1);
    PushKeyEvent(false, SDLK_SPACE, ' ');
    EXPECT_EQ(ReadKeyNoWait(), 0);
    EXPECT_EQ(SpaceHeld, 0);
}

TEST_F(SpaceBarSwitch, OtherKeysAndEventsAreIgnored) {
    TSwitchDevice dev("SKEY.DRV", "");
    PushKeyEvent(true, SDLK_SPACE, ' ');
    PumpEvents();
    ASSERT_EQ(SpaceHeld, 1);

    // Another key going up, a mouse click and a key with the blank's character but another
    // symbol leave the space bar held.
    PushKeyEvent(true, SDLK_a, 'a');
    PushKeyEvent(false, SDLK_a, 'a');
    PushKeyEvent(false, SDLK_KP0, ' ');
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONUP;
    click.button.button = SDL_BUTTON_LEFT;
    SDL_PushEvent(&click);
    PumpEvents();
    EXPECT_EQ(SpaceHeld, 1);
    EXPECT_EQ(PollOnce(dev).Now, swFirst);
}

TEST_F(SpaceBarSwitch, HookInPlaceOnlyWhileTheDeviceLives) {
    SetEventHook(OtherHook);
    {
        TSwitchDevice dev("SKEY.DRV", "1,2");
        EXPECT_EQ(CurrentHook(), SpaceKeyHook);
        PushKeyEvent(true, SDLK_SPACE, ' ');
        PumpEvents();
        EXPECT_EQ(OtherHookCalls, 0);
        EXPECT_EQ(SpaceHeld, 1);
    }
    EXPECT_EQ(CurrentHook(), OtherHook);
    // The space bar keeps its last state once nobody watches it.
    PushKeyEvent(false, SDLK_SPACE, ' ');
    PumpEvents();
    EXPECT_EQ(OtherHookCalls, 1);
    EXPECT_EQ(SpaceHeld, 1);

    SetEventHook(nullptr);
    { TSwitchDevice dev("SKEY.DRV", ""); }
    EXPECT_EQ(CurrentHook(), nullptr);
}

TEST_F(SpaceBarSwitch, SpaceAlreadyHeldCountsAsPressedOnTheFirstPoll) {
    SpaceHeld = 1;
    TSwitchDevice dev("SKEY.DRV", "");
    Polled p = PollOnce(dev);
    EXPECT_EQ(p.Now, swFirst);
    EXPECT_EQ(p.Pressed, swFirst);
}

// A driver name the program does not know gives a device that is not ready (its Error says
// so), so the checks before a game refuse it as a device that is not there.
TEST_F(SpaceBarSwitch, UnknownDriverNeverPressesIsNotReadyAndLeavesTheHookAlone) {
    SetEventHook(OtherHook);
    for (const char* name : {"SKEY", "SKEY.DRV ", "", "FOO.DRV", "XYZ.DRV"}) {
        EXPECT_EQ(SwitchDriverOf(name), sdNone) << name;
        TSwitchDevice dev(name, "1,1");
        EXPECT_EQ(dev.Driver, sdNone) << name;
        EXPECT_EQ(dev.GetMode(), 0) << name;
        EXPECT_EQ(dev.Error, UnknownSwitchDriver) << name;
        EXPECT_EQ(CurrentHook(), OtherHook) << name;
        SpaceHeld = 1;
        for (int i = 0; i < 2; ++i) {
            Polled p = PollOnce(dev);
            EXPECT_EQ(p.Now | p.Pressed | p.Released, 0) << name;
        }
    }
    EXPECT_EQ(CurrentHook(), OtherHook);
}
