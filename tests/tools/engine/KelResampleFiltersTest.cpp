/*
 * Checks the table of resampling rows: each row's name and support radius in order, and each
 * Kernel at chosen distances, to within 1e-7. The rows' positions matter because other tests
 * select filters by index.
 */
#include "tools/engine/KelResampleFilters.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(KelResampleFilters, RowsHaveTheirNamesAndRadii) {
    const char* names[] = {"No (quickest)", "Triangle (quick)", "Hermite",        "Bell",
                           "B-Spline",      "Mitchell",         "Lanczos3 (slow)"};
    // The radii are listed by row in the same order as the names.
    const double radii[] = {0, 1, 1, 1.5, 2, 2, 3};
    for (size_t row = 0; row < ResampleFilters.size(); ++row) {
        EXPECT_EQ(std::string(ResampleFilters[row].Name), names[row]);
        EXPECT_EQ(ResampleFilters[row].Radius, radii[row]) << row;
    }
}

TEST(KelResampleFilters, KernelsAtKnownDistances) {
    struct TCase {
        int Row;
        double T, Expected;
    };
    // For example, row 2 follows 2t³ − 3t² + 1 on [0, 1]. At t = 0.25 that is 2/64 − 3/16 + 1 =
    // 0.84375.
    const TCase cases[] = {
        {0, 0.7, 1},
        {1, 0.25, 0.75},
        {1, 1, 0},
        {2, 0, 1},
        {2, 0.25, 0.84375},
        {2, 0.5, 0.5},
        {2, 1, 0},
        {3, 0, 0.75},
        {3, 1, 0.125},
        {3, 1.5, 0},
        {4, 0, 2.0 / 3},
        {4, 1, 1.0 / 6},
        {4, 2, 0},
        {5, 0, 8.0 / 9},
        {5, 1, 1.0 / 18},
        {5, 2, 0},
        {6, 0, 1},
        {6, 1, 0},
        {6, 1.5, -0.1350949},
        {6, 3, 0},
    };
    for (const TCase& c : cases)
        EXPECT_NEAR(ResampleFilters[static_cast<size_t>(c.Row)].Kernel(c.T), c.Expected, 1e-7)
            << "row " << c.Row << " at " << c.T;
}

} // namespace
