// Sprites: step animation (delay, loops, stepping back), saved backgrounds, clipping, sprite
// lists and the exit when an image does not fit the background buffer.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/libactor.h"
#include "support/screen_fixture.h"

namespace {

using zefotest::ScreenFixture;

// Four one-pixel images told apart by address, and a four-step walk with distinct moves.
struct Walk {
    std::array<TImageBuffer, 4> Pics{TImageBuffer(1, 1, 1), TImageBuffer(1, 1, 2),
                                     TImageBuffer(1, 1, 3), TImageBuffer(1, 1, 4)};
    std::array<const TImageBuffer*, 4> Images{&Pics[0], &Pics[1], &Pics[2], &Pics[3]};
    std::array<TActorStep, 4> Steps{{{1, 1, 0}, {2, 0, 2}, {3, -1, 0}, {4, 0, -3}}};

    void Start(TActor& a, uint16_t delay, uint16_t loops) {
        a.SetAnimation(Steps.data(), Images.data(), 4, delay, loops);
    }
    int ImageNumber(const TActor& a) const {
        for (int i = 0; i < 4; ++i)
            if (a.Image == Images[static_cast<size_t>(i)]) return i + 1;
        return 0;
    }
};

struct Snapshot {
    int32_t X, Y;
    const TImageBuffer* Image;
    uint16_t Frame;
    bool operator==(const Snapshot&) const = default;
};
Snapshot Snap(const TActor& a) {
    return {a.X, a.Y, a.Image, a.Frame};
}

TEST(ActorAnimation, StepIsAppliedOnEveryDelayThCall) {
    struct Case {
        uint16_t Delay;
        std::vector<int> AppliedOnCalls; // 1-based call numbers within the first ten
    };
    const Case cases[] = {
        {0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {3, {3, 6, 9}},
        {5, {5, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("delay " + std::to_string(c.Delay));
        Walk walk;
        TActor a(0, 0, 4, 4);
        walk.Start(a, c.Delay, 0);
        std::vector<int> applied;
        for (int call = 1; call <= 10; ++call) {
            const Snapshot before = Snap(a);
            a.StepForward();
            if (!(Snap(a) == before)) applied.push_back(call);
        }
        EXPECT_EQ(applied, c.AppliedOnCalls);
    }
}

TEST(ActorAnimation, StepsApplyImageAndMoveInOrder) {
    Walk walk;
    TActor a(50, 60, 4, 4);
    walk.Start(a, 1, 0);
    const int32_t expectX[] = {51, 51, 50, 50}, expectY[] = {60, 62, 62, 59};
    for (int i = 0; i < 4; ++i) {
        a.StepForward();
        EXPECT_EQ(walk.ImageNumber(a), i + 1);
        EXPECT_EQ(a.X, expectX[i]);
        EXPECT_EQ(a.Y, expectY[i]);
        EXPECT_EQ(a.W, 1);
    }
}

TEST(ActorAnimation, LoopsStopTheAnimationOnTheLastImage) {
    struct Case {
        uint16_t Loops;
        int AppliedSteps;
        uint16_t Frame; // afterwards
        int Image;
    };
    const Case cases[] = {
        {2, 8, 0, 4}, // two passes through four steps: stopped on the image of step 4
        {1, 4, 0, 4},
        {2, 7, 4, 3},   // one step short of the end: still running
        {0, 101, 2, 1}, // endless
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("loops " + std::to_string(c.Loops) + ", steps " +
                     std::to_string(c.AppliedSteps));
        Walk walk;
        TActor a(0, 0, 4, 4);
        walk.Start(a, 0, c.Loops);
        for (int i = 0; i < c.AppliedSteps; ++i)
            a.StepForward();
        EXPECT_EQ(a.Frame, c.Frame);
        EXPECT_EQ(a.IsAnimating(), c.Frame != 0);
        EXPECT_EQ(walk.ImageNumber(a), c.Image);
        if (c.Frame == 0 && a.Frame == 0) {
            // A stopped animation moves and changes nothing more.
            const Snapshot stopped = Snap(a);
            a.StepForward();
            a.StepBack();
            a.Animate();
            EXPECT_EQ(Snap(a), stopped);
        }
    }
}

TEST(ActorAnimation, NextAndPrevFrameWrapAndCountPasses) {
    enum Op { Next, Prev };
    struct Case {
        const char* Name;
        Op Operation;
        uint16_t Loops, Loop, Frame;
        uint16_t ExpectFrame, ExpectLoop;
    };
    const Case cases[] = {
        {"next within the pass", Next, 2, 0, 2, 3, 0},
        {"next past the end, endless", Next, 0, 0, 4, 1, 0},
        {"next past the end, first of two passes", Next, 2, 0, 4, 1, 1},
        {"next past the end, last pass stops", Next, 2, 1, 4, 0, 2},
        {"prev within the pass", Prev, 2, 0, 3, 2, 0},
        {"prev at step 1 of the first pass stays", Prev, 2, 0, 1, 1, 0},
        {"prev at step 1, endless, goes to the last step", Prev, 0, 0, 1, 4, 0},
        {"prev at step 1 of a later pass", Prev, 2, 1, 1, 4, 0},
        {"next when stopped", Next, 2, 2, 0, 0, 2},
        {"prev when stopped", Prev, 2, 2, 0, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Walk walk;
        TActor a(0, 0, 4, 4);
        walk.Start(a, 0, c.Loops);
        a.Loop = c.Loop;
        a.Frame = c.Frame;
        if (c.Operation == Next)
            a.NextFrame();
        else
            a.PrevFrame();
        EXPECT_EQ(a.Frame, c.ExpectFrame);
        EXPECT_EQ(a.Loop, c.ExpectLoop);
    }
}

TEST(ActorAnimation, StepBackUndoesStepForward) {
    for (uint16_t delay : {uint16_t(1), uint16_t(3)}) {
        SCOPED_TRACE("delay " + std::to_string(delay));
        Walk walk;
        TActor a(100, 100, 4, 4);
        walk.Start(a, delay, 0);
        // Two steps applied, then one more and one back.
        for (int i = 0; i < 2 * delay; ++i)
            a.StepForward();
        const Snapshot afterTwo = Snap(a);
        for (int i = 0; i < delay; ++i)
            a.StepForward();
        EXPECT_EQ(walk.ImageNumber(a), 3);
        a.StepBack();
        EXPECT_EQ(Snap(a), afterTwo);
        // The next step back takes as many calls as a step forward: the last one undoes it.
        const Snapshot afterOne{101, 100, walk.Images[0], 2};
        for (int i = 1; i < delay; ++i) {
            a.StepBack();
            EXPECT_EQ(Snap(a), afterTwo);
        }
        a.StepBack();
        EXPECT_EQ(Snap(a), afterOne);
    }
}

TEST(ActorAnimation, StepsGoThroughTheVirtualImageAndMoveOperations) {
    struct Recording : TActor {
        std::string Log;
        using TActor::TActor;
        void SetImage(const TImageBuffer* img) override {
            Log += "I";
            TActor::SetImage(img);
        }
        void MoveBy(int32_t dx, int32_t dy) override {
            Log += "M";
            TActor::MoveBy(dx, dy);
        }
    };
    Walk walk;
    Recording a(0, 0, 4, 4);
    walk.Start(a, 1, 0);
    a.StepForward();
    a.StepForward();
    EXPECT_EQ(a.Log, "IMIM");
    a.Log.clear();
    a.StepBack();
    EXPECT_EQ(a.Log, "MI");
    EXPECT_EQ(a.X, 1);
    EXPECT_EQ(a.Y, 0);
}

// The exit when an image is larger than the background buffer. The process exit status keeps
// only the low 8 bits of the code; the full code is in the error line.
TEST(ActorDeathTest, ImageLargerThanTheBufferEndsWith769) {
    struct Case {
        uint16_t MaxW, MaxH, ImgW, ImgH;
        bool Dies;
    };
    const Case cases[] = {
        {10, 8, 11, 8, true},  // one pixel too wide
        {10, 8, 10, 9, true},  // one pixel too tall
        {10, 0, 1, 1, true},   // a buffer of height 0 still has a buffer
        {10, 8, 10, 8, false}, // exactly the maximum
        {0, 0, 40, 40, false}, // no buffer: any image
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.MaxW) + "x" + std::to_string(c.MaxH) + " takes " +
                     std::to_string(c.ImgW) + "x" + std::to_string(c.ImgH));
        TActor a(0, 0, c.MaxW, c.MaxH);
        const TImageBuffer img(c.ImgW, c.ImgH, 7);
        if (c.Dies) {
            EXPECT_EXIT(a.SetImage(&img), ::testing::ExitedWithCode(769 & 0xFF), "exit code 769");
        } else {
            a.SetImage(&img);
            EXPECT_EQ(a.W, c.ImgW);
            EXPECT_EQ(a.H, c.ImgH);
            EXPECT_EQ(a.Image, &img);
        }
    }
}

// A sprite that draws its image with the transparent colour left out, as the game's do.
struct BoxActor : TActor {
    using TActor::TActor;
    void Draw() override { Screen->PutImage(X, Y, *Image, 5); }
};

// A 4 by 3 image in colour 230 with one transparent pixel (colour 0) at (1, 1).
TImageBuffer SpriteImage() {
    TImageBuffer img(4, 3, 230);
    img.At(1, 1) = 0;
    return img;
}

class ActorScreenTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        FillPattern();
        Screen->Update();
    }
    static int Damage() { return PatternDamage(); }
    static TGraphRect Dirty(int n) { return Screen->DirtyRects[n]; }
};

bool SameRect(const TGraphRect& a, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return a.X1 == x1 && a.Y1 == y1 && a.X2 == x2 && a.Y2 == y2;
}

TEST_F(ActorScreenTest, ShowThenRestorePutsTheSavedBackgroundBack) {
    struct Case {
        int32_t X, Y;
    };
    // Fully on the screen, and crossing the right-bottom and left-top edges.
    const Case cases[] = {{10, 20}, {318, 198}, {-2, -1}};
    const TImageBuffer img = SpriteImage();
    for (const Case& c : cases) {
        SCOPED_TRACE("at " + std::to_string(c.X) + "," + std::to_string(c.Y));
        BoxActor a(c.X, c.Y, 4, 4);
        a.SetImage(&img);
        a.Show();
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < 4; ++x) {
                const int32_t sx = c.X + x, sy = c.Y + y;
                if (sx < 0 || sy < 0 || sx > MaxX || sy > MaxY) continue;
                EXPECT_EQ(Pixel(sx, sy), (x == 1 && y == 1) ? PatternAt(sx, sy) : 230);
            }
        Screen->Update();
        a.RestoreBackground();
        EXPECT_EQ(Damage(), 0);
        EXPECT_TRUE(SameRect(Dirty(1), c.X, c.Y, c.X + 3, c.Y + 2));
        Screen->Update();
    }
}

TEST_F(ActorScreenTest, FrameProtocolMovesWithoutLeavingTraces) {
    const TImageBuffer img = SpriteImage();
    BoxActor a(40, 40, 4, 4);
    a.SetImage(&img);
    for (int frame = 0; frame < 5; ++frame) {
        a.RestoreBackground();
        a.MoveBy(2, 1); // overlaps the last position
        a.SaveBackground();
        a.Draw();
        EXPECT_EQ(Damage(), 11) << "frame " << frame; // the image minus its transparent pixel
    }
    a.RestoreBackground();
    EXPECT_EQ(Damage(), 0);
}

TEST_F(ActorScreenTest, RestoreBeforeAnySaveDoesNothing) {
    const TImageBuffer img = SpriteImage();
    BoxActor a(10, 10, 4, 4);
    a.SetImage(&img);
    a.RestoreBackground();
    EXPECT_EQ(Damage(), 0);
    EXPECT_FALSE(Screen->IsDirty());
}

TEST_F(ActorScreenTest, RestoringTwicePutsTheSameSavedPixelsTwice) {
    const TImageBuffer img = SpriteImage();
    BoxActor a(10, 10, 4, 4);
    a.SetImage(&img);
    a.SaveBackground();
    for (int i = 0; i < 2; ++i) {
        Screen->Bar(8, 8, 20, 20, 3);
        a.RestoreBackground();
        for (int32_t y = 10; y < 13; ++y)
            for (int32_t x = 10; x < 14; ++x)
                EXPECT_EQ(Pixel(x, y), PatternAt(x, y));
        EXPECT_EQ(Pixel(9, 9), 3); // outside the sprite's box the bar stays
    }
}

class ClipActorTest : public ActorScreenTest {};

TEST_F(ClipActorTest, OnlyThePartInsideTheClipIsSavedDrawnAndRestored) {
    TGraphRect clip;
    SetGraphRect(clip, 100, 100, 150, 150);
    struct Case {
        int32_t X, Y;
        bool Empty;
        int32_t X1, Y1, X2, Y2; // the part inside the clip
    };
    const Case cases[] = {
        {120, 120, false, 120, 120, 123, 122}, // wholly inside
        {98, 99, false, 100, 100, 101, 101},   // across the left and top edges
        {148, 149, false, 148, 149, 150, 150}, // across the right and bottom edges
        {97, 120, false, 100, 120, 100, 122},  // one column inside
        {151, 120, true, 0, 0, 0, 0},          // right of the clip
        {120, 151, true, 0, 0, 0, 0},          // below
        {96, 120, true, 0, 0, 0, 0},           // left
        {120, 97, true, 0, 0, 0, 0},           // above
    };
    const TImageBuffer img = SpriteImage();
    for (const Case& c : cases) {
        SCOPED_TRACE("at " + std::to_string(c.X) + "," + std::to_string(c.Y));
        TGraphRect other;
        SetGraphRect(other, 0, 0, 10, 10);
        Screen->SetClip(other);
        TClipActor a(c.X, c.Y, 4, 4, clip);
        a.SetImage(&img);

        a.SaveBackground();
        if (c.Empty) {
            EXPECT_EQ(a.SavedX, -1);
        } else {
            EXPECT_EQ(a.SavedX, c.X1);
            EXPECT_EQ(a.SavedY, c.Y1);
            EXPECT_EQ(a.Background->Width, c.X2 - c.X1 + 1);
            EXPECT_EQ(a.Background->Height, c.Y2 - c.Y1 + 1);
        }

        a.Draw();
        EXPECT_TRUE(SameRect(Screen->Clip, 100, 100, 150, 150)); // left set to the sprite's clip
        for (int32_t y = c.Y; y < c.Y + 3; ++y)
            for (int32_t x = c.X; x < c.X + 4; ++x) {
                const bool inside = !c.Empty && x >= c.X1 && x <= c.X2 && y >= c.Y1 && y <= c.Y2;
                const bool transparent = x == c.X + 1 && y == c.Y + 1;
                EXPECT_EQ(Pixel(x, y), inside && !transparent ? 230 : PatternAt(x, y))
                    << x << "," << y;
            }
        if (c.Empty)
            EXPECT_FALSE(Screen->IsDirty());
        else
            EXPECT_TRUE(SameRect(Dirty(1), c.X1, c.Y1, c.X2, c.Y2));
        Screen->Update();

        a.RestoreBackground();
        EXPECT_EQ(Damage(), 0);
        if (c.Empty)
            EXPECT_FALSE(Screen->IsDirty());
        else
            EXPECT_TRUE(SameRect(Dirty(1), c.X1, c.Y1, c.X2, c.Y2));
        Screen->Update();
    }
}

// Sprites that log their operations, for the order of the list operations.
struct LoggingActor : TActor {
    std::string* Log;
    char Name;
    LoggingActor(std::string* log, char name) : TActor(0, 0, 0, 0), Log(log), Name(name) {}
    void SaveBackground() override { *Log += std::string("S") + Name + " "; }
    void Draw() override { *Log += std::string("D") + Name + " "; }
    void RestoreBackground() override { *Log += std::string("R") + Name + " "; }
    void StepForward() override { *Log += std::string("F") + Name + " "; }
    void StepBack() override { *Log += std::string("B") + Name + " "; }
};

TEST(ActorList, OperationsRunFirstToLastOverEverySprite) {
    struct Case {
        const char* Name;
        void (TActorList::*Operation)();
        const char* Expected;
    };
    const Case cases[] = {
        {"SaveAll", &TActorList::SaveAll, "Sa Sb "},
        {"DrawAll", &TActorList::DrawAll, "Da Db "},
        {"RestoreAll", &TActorList::RestoreAll, "Ra Rb "}, // not in reverse
        {"ShowAll", &TActorList::ShowAll, "Sa Sb Da Db "},
        {"StepAllForward", &TActorList::StepAllForward, "Fa Fb "},
        {"StepAllBack", &TActorList::StepAllBack, "Ba Bb "},
        {"AnimateAll", &TActorList::AnimateAll, "Ra Rb Fa Fb Sa Sb Da Db "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string log;
        TActorList list(4, 4);
        list.Insert(new LoggingActor(&log, 'a'));
        list.Insert(nullptr); // empty slots are passed over
        list.Insert(new LoggingActor(&log, 'b'));
        (list.*c.Operation)();
        EXPECT_EQ(log, c.Expected);
    }
}

TEST_F(ActorScreenTest, OverlappingSpritesOfAListLeaveNoTrace) {
    // Every background is saved before any sprite is drawn, so restoring in list order gives
    // back the untouched picture even where the sprites overlap.
    const TImageBuffer img = SpriteImage();
    TActorList list(2, 0);
    auto* a = new BoxActor(30, 30, 4, 4);
    auto* b = new BoxActor(32, 31, 4, 4);
    a->SetImage(&img);
    b->SetImage(&img);
    list.Insert(a);
    list.Insert(b);
    list.ShowAll();
    EXPECT_EQ(Pixel(32, 31), 230);
    list.RestoreAll();
    EXPECT_EQ(Damage(), 0);
}

} // namespace
