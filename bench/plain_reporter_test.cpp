// The bench programs' figures print as plain numbers: no SI suffix, no exponent.
#include <gtest/gtest.h>

#include "bench/plain_reporter.h"

TEST(PlainNumber, KeepsAboutFourFiguresWithoutSuffixOrExponent) {
    const struct {
        double Value;
        const char* Text;
    } cases[] = {
        {0.00120872, "0.001209"}, // a share Google Benchmark prints as "1.20872m"
        {1.20872, "1.209"},       {0.3482, "0.3482"},      {15.79, "15.79"}, {1234.6, "1235"},
        {2500000.4, "2500000"},   {0.0000004, "0.000000"}, {160, "160"},     {0, "0"},
        {-0.25, "-0.2500"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlainNumber(c.Value), c.Text) << c.Value;
}
