/*
 * Replays repeated extended-precision additions mostly as integer arithmetic. Start stores step
 * and value, and Setup splits the value into sign, binade exponent and 64-bit significand, then
 * decides whether a run of integer moves is proven exact. Linear picks which state is live: Value
 * for real additions, or Negative, Exponent, Significand, Increment and MovesLeft for integer
 * moves. Next fills batches of at most RunLength values and calls Advance, which either moves the
 * significand or rebuilds the value with Join, does one real addition and calls Setup again.
 */
#include "tools/engine/KelExtendedStepper.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

// Split and Join read bytes 0-7 as the significand and bytes 8-9 as sign and exponent, which holds
// only for this layout.
static_assert(std::numeric_limits<long double>::digits == 64,
              "extended precision means the 80-bit x87 format");

namespace {

constexpr uint64_t TopBit = uint64_t{1} << 63;
constexpr int ExponentBias = 16383;
// Above this binade the rounded value no longer fits the 32-bit results.
constexpr int MaxLinearExponent = 29;

struct TExtendedParts {
    bool Normal;
    bool Negative;
    int Exponent;
    uint64_t Significand;
};

// The x87 layout: 64-bit significand with explicit integer bit, then sign
// and 15-bit biased exponent.
TExtendedParts Split(long double value) {
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &value, sizeof bytes);
    uint64_t significand;
    uint16_t signExponent;
    std::memcpy(&significand, bytes, sizeof significand);
    std::memcpy(&signExponent, bytes + 8, sizeof signExponent);
    const int biased = signExponent & 0x7FFF;
    // Zero, denormals, infinities, NaNs and encodings whose integer bit is clear all give Normal
    // false, so Setup leaves them to real additions.
    return TExtendedParts{biased != 0 && biased != 0x7FFF && (significand & TopBit) != 0,
                          (signExponent & 0x8000) != 0, biased - ExponentBias, significand};
}

// Setup only makes Linear true for exponents 0 to 29 and a significand with the top bit set, so
// the biased exponent always fits its 15 bits.
long double Join(bool negative, int exponent, uint64_t significand) {
    unsigned char bytes[sizeof(long double)] = {};
    const auto signExponent =
        static_cast<uint16_t>((negative ? 0x8000 : 0) | (exponent + ExponentBias));
    std::memcpy(bytes, &significand, sizeof significand);
    std::memcpy(bytes + 8, &signExponent, sizeof signExponent);
    long double value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

int32_t SaturatedRound(long double value) {
    // A NaN fails this test and gives the minimum.
    if (!(value > std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (value >= std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::lrint(value));
}

// significand / 2^shift rounded to nearest, halves to even; 1 <= shift <= 63.
inline uint64_t RoundShift(uint64_t significand, int shift, uint64_t fractionMask,
                           uint64_t halfLess1) {
    // The sum carries into bit shift exactly when the fraction is above half, or equals half with
    // an odd whole part. With shift 2, 6 (1.5) gives 1 + ((2 + 1 + 1) >> 2) = 2, and 10 (2.5)
    // gives 2 + ((2 + 0 + 1) >> 2) = 2.
    const uint64_t whole = significand >> shift;
    return whole + (((significand & fractionMask) + (whole & 1) + halfLess1) >> shift);
}

} // namespace

void TKelExtendedStepper::Start(long double start, long double step) {
    Step = step;
    Value = start;
    Setup();
}

long double TKelExtendedStepper::Current() const {
    return Linear ? Join(Negative, Exponent, Significand) : Value;
}

void TKelExtendedStepper::Setup() {
    Linear = false;
    const TExtendedParts value = Split(Value);
    // Below exponent 0 the value is under 1; above 29 the rounded results would not fit 32 bits.
    if (!value.Normal || value.Exponent < 0 || value.Exponent > MaxLinearExponent)
        return;

    // k = |step| / 2^(E-63) rounded; a tie or a step too large against the
    // value needs real additions.
    uint64_t magnitude = 0;
    bool sameSign = true;
    if (Step != 0) {
        const TExtendedParts step = Split(Step);
        if (!step.Normal)
            return;
        const int shift = value.Exponent - step.Exponent;
        // Shift below 2 puts the step within a factor of 4 of the value, so k would be too large
        // against M.
        if (shift < 2)
            return;
        // At shift 64 the step is half a unit or more but below one, so k is 1 unless it is
        // exactly half; beyond 64 k stays 0.
        if (shift == 64) {
            if (step.Significand == TopBit)
                return;
            magnitude = 1;
        } else if (shift < 64) {
            const uint64_t half = uint64_t{1} << (shift - 1);
            const uint64_t rest = step.Significand & ((half << 1) - 1);
            // With shift 3, half is 4: low bits 4 are a tie, 5 rounds k up, 3 rounds it down.
            if (rest == half)
                return;
            magnitude = (step.Significand >> shift) + (rest > half ? 1 : 0);
        }
        sameSign = step.Negative == value.Negative;
    }

    // Proven additions: M + n * k stays in [2^63 + 1, 2^64 - 1] for each.
    const uint64_t m = value.Significand;
    uint64_t moves;
    // With k 0 the sum rounds back to v, but at M = 2^63 a negative step would cross into the
    // smaller binade.
    if (magnitude == 0)
        moves = m > TopBit ? std::numeric_limits<uint64_t>::max() : 0;
    else if (sameSign)
        moves = (std::numeric_limits<uint64_t>::max() - m) / magnitude;
    else
        moves = m > TopBit ? (m - TopBit - 1) / magnitude : 0;
    if (moves == 0)
        return;

    Linear = true;
    Negative = value.Negative;
    Exponent = value.Exponent;
    Significand = m;
    // Shift is at least 2, so k is at most 2^62 and fits int64.
    Increment = sameSign ? static_cast<int64_t>(magnitude) : -static_cast<int64_t>(magnitude);
    MovesLeft = moves;
}

uint64_t TKelExtendedStepper::RunLength() const {
    // The cap keeps each batch in Next comparable with its int count.
    constexpr uint64_t Cap = uint64_t{1} << 32;
    return Linear ? (MovesLeft < Cap ? MovesLeft + 1 : Cap) : 1;
}

int32_t TKelExtendedStepper::RoundedAt(uint64_t index) const {
    if (!Linear)
        return SaturatedRound(Value);
    // Exponent is at most 29, so shift is at least 34 and the rounded magnitude fits int32.
    const int shift = 63 - Exponent;
    const auto r = static_cast<int32_t>(
        RoundShift(Significand + index * static_cast<uint64_t>(Increment), shift,
                   (uint64_t{1} << shift) - 1, (uint64_t{1} << (shift - 1)) - 1));
    return Negative ? -r : r;
}

uint64_t TKelExtendedStepper::TieFreeLength() const {
    if (!Linear)
        return 0;
    // A tie at index i: Significand + i * Increment = half (mod 2^shift).
    // With Increment = 2^t * odd (mod 2^shift) that is solvable only when
    // 2^t divides the distance, and then i = distance / 2^t * odd^-1.
    const int shift = 63 - Exponent;
    // With shift 4, low significand bits 2 and increment 3: distance 6, inverse of 3 is 11 mod 16,
    // first = 66 & 15 = 2; indeed 2 + 2 * 3 = 8 is the tie, so values 0 and 1 are tie-free.
    const uint64_t mask = (uint64_t{1} << shift) - 1;
    const uint64_t distance = ((uint64_t{1} << (shift - 1)) - Significand) & mask;
    const uint64_t step = static_cast<uint64_t>(Increment) & mask;
    const uint64_t length = RunLength();
    if (step == 0)
        return distance == 0 ? 0 : length;
    const int twos = std::countr_zero(step);
    if ((distance & ((uint64_t{1} << twos) - 1)) != 0)
        return length;
    const uint64_t odd = step >> twos;
    // For odd a, a * a is 1 mod 8; five steps give 96 bits, more than 64.
    uint64_t inverse = odd; // correct to 3 bits; each Newton step doubles them
    for (int i = 0; i < 5; ++i)
        inverse *= 2 - odd * inverse;
    const uint64_t first = ((distance >> twos) * inverse) & ((uint64_t{1} << (shift - twos)) - 1);
    return std::min(first, length);
}

TKelRoundedRun TKelExtendedStepper::RoundedRun() const {
    TKelRoundedRun run;
    run.Length = TieFreeLength();
    if (run.Length == 0)
        return run;
    // Rounding half up, which is Round() away from ties: the carry out of the
    // fraction (moved to the top bits) is the carry into the integer part.
    const int shift = 63 - Exponent;
    const uint64_t mask = (uint64_t{1} << shift) - 1;
    const uint64_t half = uint64_t{1} << (shift - 1);
    // With shift 4, significand 0x25 and increment 0x1C: First 2, Fraction 13 << 60, Whole 1,
    // FractionStep 12 << 60; the next step carries, giving 4, and 0x41 is 4.0625.
    run.First =
        static_cast<int32_t>((Significand >> shift) + (((Significand & mask) + half) >> shift));
    run.Whole = static_cast<int32_t>(Increment >> shift);
    run.Fraction = (((Significand & mask) + half) & mask) << (64 - shift);
    run.FractionStep = (static_cast<uint64_t>(Increment) & mask) << (64 - shift);
    return run;
}

void TKelExtendedStepper::Advance(uint64_t count) {
    // Staying within MovesLeft keeps every move proven exact.
    if (Linear && count <= MovesLeft) {
        Significand += count * static_cast<uint64_t>(Increment);
        MovesLeft -= count;
        return;
    }
    if (Linear)
        Value =
            Join(Negative, Exponent, Significand + (count - 1) * static_cast<uint64_t>(Increment));
    Value += Step;
    Setup();
}

template <bool WithDoubles>
__attribute__((target_clones("avx2", "default"))) void
TKelExtendedStepper::Next(int32_t* rounded, double* values, int count) {
    while (count > 0) {
        // A pass never runs past the current run; without Linear RunLength is 1 and the pass
        // writes one value.
        const uint64_t n = std::min(static_cast<uint64_t>(count), RunLength());
        if (Linear) {
            const int shift = 63 - Exponent;
            const uint64_t fractionMask = (uint64_t{1} << shift) - 1;
            const uint64_t halfLess1 = (uint64_t{1} << (shift - 1)) - 1;
            // Two's complement negation without branching in the loop.
            const int32_t sign = Negative ? -1 : 0;
            const auto increment = static_cast<uint64_t>(Increment);
            uint64_t m = Significand;
            for (uint64_t i = 0; i < n; ++i, m += increment) {
                const auto r = static_cast<int32_t>(RoundShift(m, shift, fractionMask, halfLess1));
                // With sign -1, (r ^ -1) + 1 is -r; with 0 it is r.
                rounded[i] = (r ^ sign) - sign;
            }
            if constexpr (WithDoubles) {
                // The double's 53-bit significand, rounded, placed under the
                // biased exponent; a carry to 2^53 moves into the exponent.
                const uint64_t exponentBits = static_cast<uint64_t>(Exponent + 1023) << 52;
                const uint64_t signBit = Negative ? TopBit : 0;
                m = Significand;
                for (uint64_t i = 0; i < n; ++i, m += increment)
                    values[i] = std::bit_cast<double>(
                        (exponentBits + (RoundShift(m, 11, 0x7FF, 0x3FF) - (uint64_t{1} << 52))) |
                        signBit);
            }
        } else {
            rounded[0] = SaturatedRound(Value);
            if constexpr (WithDoubles)
                values[0] = static_cast<double>(Value);
        }
        rounded += n;
        if constexpr (WithDoubles)
            values += n;
        count -= static_cast<int>(n);
        // When n equals the run length this does the real addition at the run's end and chooses
        // the next run.
        Advance(n);
    }
}

void TKelExtendedStepper::NextRounded(int32_t* rounded, int count) {
    // values is never read when WithDoubles is false.
    Next<false>(rounded, nullptr, count);
}

void TKelExtendedStepper::NextRoundedAndDouble(int32_t* rounded, double* values, int count) {
    Next<true>(rounded, values, count);
}
