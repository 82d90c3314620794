/*
 * Checks that TKelExtendedStepper, started from a value and a step, gives the same results as
 * adding the step again and again in long double. Three ways of reading it are compared with that
 * reference: irregular chunks through NextRoundedAndDouble and NextRounded, and runs through
 * RunLength, RoundedRun, RoundedAt and Advance. Rounded is the reference rounding to int32. The
 * cases are a table of edge cases, thousands of random sequences, and runs that must break at
 * exact halves.
 */
#include "tools/engine/KelExtendedStepper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

int32_t Rounded(long double value) {
    const long double r = std::nearbyint(value);
    if (!(r > std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (r >= std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(r);
}

// The plain additions the stepper must reproduce.
std::vector<long double> Added(long double start, long double step, int count) {
    // Each value is the previous one plus step, so the reference carries the rounding errors of
    // repeated long double addition, not those of start + k·step. For example, start 2.5 with step
    // 1 gives 2.5, 3.5, 4.5 and so on.
    std::vector<long double> values(static_cast<size_t>(count));
    long double v = start;
    for (long double& value : values) {
        value = v;
        v += step;
    }
    return values;
}

// Takes the values in irregular portions, as the renderer's row chunks do.
void ExpectSameAsAdditions(long double start, long double step, int count,
                           std::mt19937_64& random) {
    SCOPED_TRACE(testing::Message() << "start " << static_cast<double>(start) << " step "
                                    << static_cast<double>(step));
    const std::vector<long double> expected = Added(start, step, count);
    std::vector<int32_t> rounded(static_cast<size_t>(count)),
        roundedOnly(static_cast<size_t>(count));
    std::vector<double> values(static_cast<size_t>(count));
    TKelExtendedStepper withDoubles, withoutDoubles;
    withDoubles.Start(start, step);
    withoutDoubles.Start(start, step);
    // Each chunk holds 1 to 150 values, capped at what remains, so every call must carry on
    // exactly where the previous one stopped. Both steppers get the same chunk sizes.
    for (int done = 0; done < count;) {
        const int n = std::min(count - done, 1 + static_cast<int>(random() % 150));
        withDoubles.NextRoundedAndDouble(&rounded[static_cast<size_t>(done)],
                                         &values[static_cast<size_t>(done)], n);
        withoutDoubles.NextRounded(&roundedOnly[static_cast<size_t>(done)], n);
        done += n;
    }
    for (size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(rounded[i], Rounded(expected[i])) << "value " << i;
        ASSERT_EQ(roundedOnly[i], rounded[i]) << "value " << i;
        // The doubles must equal the long double sums converted to double, with no drift of their
        // own.
        ASSERT_EQ(values[i], static_cast<double>(expected[i])) << "value " << i;
    }
    // After count values, Current holds the next one, the count-th addition of step to start.
    EXPECT_EQ(withDoubles.Current(), Added(start, step, count + 1).back());
}

TEST(KelExtendedStepper, MatchesAdditionsInEdgeCases) {
    struct TCase {
        long double Start, Step;
        int Count;
    };
    const TCase cases[] = {
        {1500.25L, -0.0436194L, 4000}, // a column at a small angle
        {-130.7L, 0.9990482L, 4000},   // ... and its rows, through zero
        {1023.9L, 0.013L, 1000},       // across the 1024 binade edge
        {1024.0L, -0.3L, 50},          // from a power of two downwards
        {2.5L, 1.0L, 3000},            // every value halfway: ties to even
        {-3.5L, 1.0L, 20},             // negative halves
        {0.5L, 0.25L, 600},            // exactly representable steps
        {7.0L, 0.0L, 300},             // no step at all
        {100.0L, 1e-25L, 300},         // a step below the value's precision
        {3.0L, 0.75L, 300},            // a step large against the value
        {1.0L, -1.0L / 3, 100},        // below 1 and negative
        {-1e9L, 1e8L / 3, 80},         // beyond the 32-bit results
        {std::ldexp(1.0L, 20) - 0.5L, std::ldexp(1.0L, -45),
         400}, // a step whose last bit is half a unit
    };
    // A fixed seed keeps the chunk sizes, and so any failure, repeatable.
    std::mt19937_64 random(1);
    for (const TCase& c : cases)
        ExpectSameAsAdditions(c.Start, c.Step, c.Count, random);
}

TEST(KelExtendedStepper, MatchesAdditionsForRandomSequences) {
    std::mt19937_64 random(20261215);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (int i = 0; i < 3000; ++i) {
        // start is a value in [-1, 1) scaled by 2^0 to 2^14, plus up to ±1e-12 so its low bits are
        // not all zero. step is a value in [-1, 1) scaled by 2^0 down to 2^-7.
        long double start =
            std::ldexp(static_cast<long double>(unit(random)), static_cast<int>(random() % 15)) +
            static_cast<long double>(unit(random)) * 1e-12L;
        long double step =
            std::ldexp(static_cast<long double>(unit(random)), -static_cast<int>(random() % 8));
        if (i % 4 == 0) { // short binary fractions: many exact halves and ties
            // For example, 3.51 becomes nearbyint(224.64) / 64 = 225 / 64 = 3.515625. With
            // multiples of 1/64 the sums stay exact, so exact halves really occur.
            start = std::nearbyint(start * 64) / 64;
            step = std::nearbyint(step * 64) / 64;
        }
        // Sequence lengths run from 1 to 2000 values.
        ExpectSameAsAdditions(start, step, 1 + static_cast<int>(random() % 2000), random);
    }
}

// The renderer walks tie-free runs by carries instead of rounding each value.
TEST(KelExtendedStepper, RoundedRunsFollowTheValuesAndStopAtTies) {
    struct TCase {
        long double Start, Step;
    };
    const TCase cases[] = {{3.5L, 0.125L},
                           {1000.5L, 1.0L},
                           {1500.25L, -0.0436194L},
                           {10.0L, 0.999048L},
                           {2.25L, 0.5L}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(static_cast<double>(c.Start));
        const std::vector<long double> expected = Added(c.Start, c.Step, 3000);
        TKelExtendedStepper stepper;
        stepper.Start(c.Start, c.Step);
        int ties = 0;
        for (size_t i = 0; i < expected.size();) {
            // A run is the stepper's RunLength, cut to the values still expected. Advance at the
            // end of the loop moves past exactly that many.
            const uint64_t length = std::min<uint64_t>(stepper.RunLength(), expected.size() - i);
            TKelRoundedRun run = stepper.RoundedRun();
            const uint64_t tieFree = std::min(run.Length, length);
            for (uint64_t k = 0; k < length; ++k)
                ASSERT_EQ(stepper.RoundedAt(k), Rounded(expected[i + k]));
            if (tieFree > 0) {
                int32_t r = run.First;
                for (uint64_t k = 0; k < tieFree; ++k) {
                    ASSERT_EQ(r, Rounded(expected[i + k]));
                    // This is the carry walk: r grows by Whole each step, plus one when Fraction
                    // has wrapped past its fixed width. The wrap shows as Fraction being below
                    // FractionStep right after the addition.
                    run.Fraction += run.FractionStep;
                    r += run.Whole + (run.Fraction < run.FractionStep ? 1 : 0);
                }
            }
            // When the tie-free part ends inside a run of more than one value, the value where it
            // ends must be an exact half.
            if (tieFree < length && length > 1) {
                const long double v = expected[i + tieFree];
                EXPECT_EQ(v - std::floor(v), 0.5L);
                ++ties;
            }
            stepper.Advance(length);
            i += length;
        }
        // Only 3.5 with step 0.125 and 1000.5 with step 1 reach exact halves. 2.25 with step 0.5
        // passes through 2.75, 3.25 and so on, never a half, and the other steps are not binary
        // fractions that land on one.
        EXPECT_EQ(ties > 0, c.Start == 3.5L || c.Start == 1000.5L);
    }
}

} // namespace
