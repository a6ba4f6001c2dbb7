// Test entry point: every suite runs headless, without a display or a sound card.
#include <cstdlib>

#include <gtest/gtest.h>

#include "base/liberror.h"

namespace {
// Files a test noted as not saved are not carried into the next test (the program names them
// once, at its end, and a test's process lives on).
class ForgetFailedWrites : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { TakeWriteFailures(); }
};
} // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ForgetFailedWrites);
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    return RUN_ALL_TESTS();
}
