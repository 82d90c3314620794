// Replays the sequence v(0) = start, v(n + 1) = v(n) + step, each addition
// rounded to 80-bit extended precision, without doing most of the additions.
//
// While v stays inside one binade [2^E, 2^(E+1)) of magnitude, a long double
// is M * 2^(E-63) with a 64-bit integer M, and v + step rounds to the nearest
// multiple of 2^(E-63). If k = step / 2^(E-63) rounded is not a tie and
// M + k stays in [2^63 + 1, 2^64 - 1], the exact sum lies strictly inside
// the binade and within half a unit of (M + k) * 2^(E-63), so that is the
// rounded sum. The stepper therefore advances M by the integer k as long as
// that holds (a "run"), and falls back to a real long double addition at
// binade edges, for |v| < 1 or huge |v|, and for steps that are not small
// against v. The values it yields are bit for bit those of the additions.
#pragma once

#include <cstdint>

// Rounded values of a run of non-negative values as a digital differential
// analyser: r(i + 1) = r(i) + Whole + the carry out of Fraction +=
// FractionStep (unsigned 64-bit), for Length values from the current one.
struct TKelRoundedRun {
    // Values up to the first one halfway between two integers, within the
    // run; 0 when the current value is one, or outside integer stepping.
    uint64_t Length = 0;
    int32_t First = 0;
    int32_t Whole = 0;
    uint64_t Fraction = 0;
    uint64_t FractionStep = 0;
};

class TKelExtendedStepper {
public:
    void Start(long double start, long double step);

    // How many values, from the current one on, follow one integer rule;
    // at least 1, capped at 2^32.
    uint64_t RunLength() const;
    // Round(value) (nearest, halves to even, saturated to 32 bits) of the
    // index-th value of the run.
    int32_t RoundedAt(uint64_t index) const;
    // The rounding rule for the run from the current value on; only for a
    // run of non-negative values.
    TKelRoundedRun RoundedRun() const;
    // Moves count values on; count <= RunLength().
    void Advance(uint64_t count);

    // Round(v) for the next count values, and also v as double.
    void NextRounded(int32_t* rounded, int count);
    void NextRoundedAndDouble(int32_t* rounded, double* values, int count);

    // The value the next call starts with.
    long double Current() const;

private:
    // Chooses integer stepping from Value when it is provably exact.
    void Setup();
    uint64_t TieFreeLength() const;
    template <bool WithDoubles> void Next(int32_t* rounded, double* values, int count);

    long double Step = 0;
    // Real-addition mode: the current value.
    long double Value = 0;
    bool Linear = false;
    // Integer mode: value = +-Significand * 2^(Exponent - 63).
    bool Negative = false;
    int Exponent = 0;
    uint64_t Significand = 0;
    // Significand step per addition, and how many more additions are proven.
    int64_t Increment = 0;
    uint64_t MovesLeft = 0;
};
