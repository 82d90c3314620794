/*
 * Tests the fixed-point Lanczos resampler. Most cases go through ExpectMatchesReference, which
 * resamples random pixels once with the plain reference and once with each mix of portable or
 * vector kernels and one to three threads, then demands the whole destination byte for byte.
 * Further tests check exact properties directly: equal sizes copy, uniform colours survive,
 * overshoot is clamped, and clipped calls write only the clip. The last test covers the calls
 * Resample refuses or skips without touching the destination.
 */
#include "imaging/KelPixelBuffer.h"
#include "imaging/KelResampler.h"

#include "ResampleReference.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Makes the buffer 24-bit over bounds and fills each row's 3 * width pixel bytes from a seeded
// generator, so the same seed always gives the same image; row padding is not written.
void Fill(TKelPixelBuffer& buffer, const TRect& bounds, uint32_t seed) {
    ASSERT_TRUE(buffer.SetFormat(PF_BGR24, bounds));
    std::mt19937 random(seed);
    for (int y = bounds.Top; y < bounds.Bottom; ++y)
        for (int x = 0; x < 3 * bounds.Width(); ++x)
            buffer.PixelAddress(bounds.Left, y)[x] = static_cast<uint8_t>(random());
}

// Gives every pixel of a new 24-bit buffer the same three bytes, in the order b, g, r.
void FillColour(TKelPixelBuffer& buffer, const TRect& bounds, uint8_t b, uint8_t g, uint8_t r) {
    ASSERT_TRUE(buffer.SetFormat(PF_BGR24, bounds));
    for (int y = bounds.Top; y < bounds.Bottom; ++y)
        for (int x = bounds.Left; x < bounds.Right; ++x) {
            uint8_t* p = buffer.PixelAddress(x, y);
            p[0] = b;
            p[1] = g;
            p[2] = r;
        }
}

// Pixel bytes row after row, without the row padding.
std::vector<uint8_t> Bytes(const TKelPixels& pixels, const TRect& rect) {
    std::vector<uint8_t> bytes;
    for (int y = rect.Top; y < rect.Bottom; ++y) {
        const uint8_t* row = pixels.PixelAddress(rect.Left, y);
        bytes.insert(bytes.end(), row, row + 3 * rect.Width());
    }
    return bytes;
}

std::vector<uint8_t> Bytes(const TKelPixels& pixels) {
    // The whole image, row padding left out.
    return Bytes(pixels, pixels.Bounds());
}

std::string Describe(const TRect& r) {
    std::ostringstream text;
    // Prints a rectangle as (left,top,right,bottom) for failure messages.
    text << '(' << r.Left << ',' << r.Top << ',' << r.Right << ',' << r.Bottom << ')';
    return text.str();
}

// Random pixels in heap memory of exactly their size, rows unpadded, so that
// the address sanitizer sees any access beyond the last pixel.
struct TTightPixels {
    TTightPixels(const TRect& bounds, uint32_t seed)
        : Memory(3 * static_cast<size_t>(bounds.Width()) * static_cast<size_t>(bounds.Height())) {
        std::mt19937 random(seed);
        for (uint8_t& byte : Memory)
            byte = static_cast<uint8_t>(random());
        // The stride is exactly 3 * width, so the last row ends at the end of the vector.
        Pixels.Wrap(bounds, Memory.data(), PF_BGR24, 3 * bounds.Width());
    }
    std::vector<uint8_t> Memory;
    TKelPixels Pixels;
};

struct TCase {
    TRect SourceBounds, SourceRect, DestBounds, DestRect, ClipRect;
};

// Runs the case through the reference and through every kernel set and
// thread count; the whole destination, untouched pixels included, must match.
void ExpectMatchesReference(const TCase& c, uint32_t seed) {
    const std::string what = "source " + Describe(c.SourceRect) + " of " +
                             Describe(c.SourceBounds) + " -> " + Describe(c.DestRect) + " of " +
                             Describe(c.DestBounds) + " clip " + Describe(c.ClipRect);
    const TTightPixels source(c.SourceBounds, seed);
    // The expected image starts from seed + 1 noise, just like each destination below, so pixels
    // the resampler must leave alone compare equal only if they really are left alone.
    TTightPixels expected(c.DestBounds, seed + 1);
    TLanczosResampler lanczos;
    ReferenceResample(expected.Pixels, c.DestRect, c.ClipRect, source.Pixels, c.SourceRect,
                      lanczos);
    for (const bool simd : {false, true})
        for (const int threads : {1, 2, 3}) {
            // Each of the six runs gets a fresh destination, so one run's writes cannot hide
            // another's.
            TTightPixels dest(c.DestBounds, seed + 1);
            // The braced options give the thread count and whether the vector kernels are used.
            ASSERT_TRUE(Resample(dest.Pixels, c.DestRect, c.ClipRect, source.Pixels, c.SourceRect,
                                 lanczos, {threads, simd}))
                << what;
            ASSERT_EQ(dest.Memory, expected.Memory)
                << what << (simd ? " vector" : " portable") << " threads " << threads;
        }
}

TEST(KelResample, MatchesReferenceOnChosenShapes) {
    const TCase cases[] = {
        // Halving and doubling, big enough for the full vector blocks.
        {Rect(0, 0, 301, 203), Rect(0, 0, 301, 203), Rect(0, 0, 150, 101), Rect(0, 0, 150, 101),
         Rect(0, 0, 150, 101)},
        {Rect(-5, 7, 92, 68), Rect(-5, 7, 92, 68), Rect(3, -2, 197, 120), Rect(3, -2, 197, 120),
         Rect(3, -2, 197, 120)},
        // Mixed directions, odd sizes.
        {Rect(0, 0, 97, 31), Rect(0, 0, 97, 31), Rect(0, 0, 41, 77), Rect(0, 0, 41, 77),
         Rect(0, 0, 41, 77)},
        // A tall image squeezed: windows of thousands of rows, done in strips.
        {Rect(0, 0, 40, 3000), Rect(0, 0, 40, 3000), Rect(0, 0, 40, 7), Rect(0, 0, 40, 7),
         Rect(0, 0, 40, 7)},
        // One-pixel sources and destinations.
        {Rect(0, 0, 1, 50), Rect(0, 0, 1, 50), Rect(0, 0, 37, 9), Rect(0, 0, 37, 9),
         Rect(0, 0, 37, 9)},
        {Rect(0, 0, 7, 1), Rect(0, 0, 7, 1), Rect(0, 0, 1, 5), Rect(0, 0, 1, 5), Rect(0, 0, 1, 5)},
        // 13 -> 29 clipped from 14: the first cluster [(6, 256)] starts right
        // of the second, which reads source pixel 4.
        {Rect(0, 0, 13, 13), Rect(0, 0, 13, 13), Rect(0, 0, 29, 29), Rect(0, 0, 29, 29),
         Rect(14, 14, 29, 29)},
        // Part of the source onto part of the destination, clipped across
        // the destination rectangle's edge.
        {Rect(0, 0, 60, 40), Rect(10, 5, 50, 38), Rect(0, 0, 90, 70), Rect(20, 10, 80, 60),
         Rect(5, 30, 85, 70)},
    };
    // Sources get seeds 3, 5, 7, ... and destinations 4, 6, 8, ..., so no two images share noise.
    uint32_t seed = 1;
    for (const TCase& c : cases)
        ExpectMatchesReference(c, seed += 2);
}

TEST(KelResample, MatchesReferenceOnRandomShapes) {
    std::mt19937 random(11);
    auto span = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    for (int i = 0; i < 150; ++i) {
        TCase c;
        // Source bounds reach 1 to 45 pixels each way from near the origin, and the source
        // rectangle is a non-empty part of them.
        c.SourceBounds = Rect(span(-9, 9), span(-9, 9), 0, 0);
        c.SourceBounds.Right = c.SourceBounds.Left + span(1, 45);
        c.SourceBounds.Bottom = c.SourceBounds.Top + span(1, 45);
        c.SourceRect = Rect(span(c.SourceBounds.Left, c.SourceBounds.Right - 1),
                            span(c.SourceBounds.Top, c.SourceBounds.Bottom - 1), 0, 0);
        c.SourceRect.Right = span(c.SourceRect.Left + 1, c.SourceBounds.Right);
        c.SourceRect.Bottom = span(c.SourceRect.Top + 1, c.SourceBounds.Bottom);
        c.DestBounds = Rect(0, 0, span(1, 70), span(1, 70));
        // The destination rectangle can stick out of the destination bounds on any side.
        c.DestRect = Rect(span(-5, 10), span(-5, 10), 0, 0);
        c.DestRect.Right = c.DestRect.Left + span(1, 80);
        c.DestRect.Bottom = c.DestRect.Top + span(1, 80);
        // Right and bottom are drawn apart from left and top, so the clip can be empty, reversed
        // or off the destination.
        c.ClipRect = Rect(span(-5, 30), span(-5, 30), span(0, 80), span(0, 80));
        ExpectMatchesReference(c, static_cast<uint32_t>(100 + i));
    }
}

TEST(KelResample, EqualSizeCopiesExactly) {
    TKelPixelBuffer source, dest;
    // Same 37 x 23 size at a different offset: every cluster is a single tap of weight 256, so the
    // bytes copy exactly.
    Fill(source, Rect(4, -3, 41, 20), 5);
    FillColour(dest, Rect(0, 0, 37, 23), 0, 0, 0);
    TLanczosResampler lanczos;
    ASSERT_TRUE(Resample(dest, dest.Bounds(), dest.Bounds(), source, source.Bounds(), lanczos));
    EXPECT_EQ(Bytes(dest), Bytes(source));
}

TEST(KelResample, UniformColourStaysExactlyTheSame) {
    TKelPixelBuffer source;
    FillColour(source, Rect(0, 0, 31, 17), 40, 128, 251);
    TLanczosResampler lanczos;
    // Every cluster's weights sum to 256, so a constant channel value v sums to v * 65536 and the
    // shift by 16 returns v. The sizes cover enlarging, shrinking, both at once and a single
    // pixel.
    for (const TRect& size :
         {Rect(0, 0, 64, 40), Rect(0, 0, 9, 5), Rect(0, 0, 70, 3), Rect(0, 0, 1, 1)}) {
        TKelPixelBuffer dest, expected;
        FillColour(dest, size, 0, 0, 0);
        FillColour(expected, size, 40, 128, 251);
        ASSERT_TRUE(Resample(dest, size, size, source, source.Bounds(), lanczos));
        EXPECT_EQ(Bytes(dest), Bytes(expected)) << Describe(size);
    }
}

TEST(KelResample, OnePixelWideSourceFillsEveryColumn) {
    TKelPixelBuffer source, dest;
    // With one source column, every horizontal cluster is column 0 at weight 256, and the equal
    // heights make the vertical pass a copy, so each destination column equals the source.
    Fill(source, Rect(0, 0, 1, 6), 9);
    FillColour(dest, Rect(0, 0, 25, 6), 0, 0, 0);
    TLanczosResampler lanczos;
    ASSERT_TRUE(Resample(dest, dest.Bounds(), dest.Bounds(), source, source.Bounds(), lanczos));
    for (int x = 0; x < 25; ++x)
        EXPECT_EQ(Bytes(dest, Rect(x, 0, x + 1, 6)), Bytes(source)) << x;
}

// Lanczos without the clamping: bits 16-23 of each sum, overshoot wraps.
class TUnclampedLanczos : public TLanczosResampler {
public:
    // Skips the clamp, so the byte written is only the low 8 bits of the shifted sum.
    bool NeedsClamping() const override { return false; }
};

TEST(KelResample, OvershootAtASharpEdgeIsClampedNotWrapped) {
    // Black | white, doubled: the ringing beside the edge leaves 0..255.
    TKelPixelBuffer source;
    FillColour(source, Rect(0, 0, 8, 1), 0, 0, 0);
    for (int x = 4; x < 8; ++x)
        for (int channel = 0; channel < 3; ++channel)
            source.PixelAddress(x, 0)[channel] = 255;
    TLanczosResampler lanczos;
    TUnclampedLanczos unclamped;
    for (const bool simd : {false, true}) {
        TKelPixelBuffer clamped, wrapped;
        // Both start at 1, not 0, so a pixel left unwritten cannot pass for a clamped 0.
        FillColour(clamped, Rect(0, 0, 16, 1), 1, 1, 1);
        FillColour(wrapped, Rect(0, 0, 16, 1), 1, 1, 1);
        ASSERT_TRUE(Resample(clamped, clamped.Bounds(), clamped.Bounds(), source, source.Bounds(),
                             lanczos, {1, simd}));
        ASSERT_TRUE(Resample(wrapped, wrapped.Bounds(), wrapped.Bounds(), source, source.Bounds(),
                             unclamped, {1, simd}));
        const std::vector<uint8_t> c = Bytes(clamped), w = Bytes(wrapped);
        // Green channel. Pixel 6 sums -26/256 of white, pixel 9 282/256:
        // clamped to 0 and 255, wrapped to bits 16-23 without the clamping.
        EXPECT_EQ(c[3 * 6 + 1], 0);
        // -26/256 of white is S = -26 * 255 * 256, and S >> 16 is -26, whose low byte is 230.
        EXPECT_EQ(w[3 * 6 + 1], 230);
        EXPECT_EQ(c[3 * 9 + 1], 255);
        // 282 * 255 * 256 >> 16 is 280, whose low byte is 24.
        EXPECT_EQ(w[3 * 9 + 1], 24);
        // Pixel 8 sums 202/256 of white, in range either way.
        EXPECT_EQ(c[3 * 8 + 1], 201);
        EXPECT_EQ(w[3 * 8 + 1], 201);
    }
}

TEST(KelResample, ClippedCallWritesExactlyTheFullCallsPixels) {
    TKelPixelBuffer source, full, clipped;
    Fill(source, Rect(0, 0, 53, 38), 3);
    FillColour(full, Rect(0, 0, 80, 61), 0, 0, 0);
    // The clipped destination starts as 9s, so any write outside the clip shows.
    FillColour(clipped, Rect(0, 0, 80, 61), 9, 9, 9);
    TLanczosResampler lanczos;
    const TRect clip = Rect(17, 5, 62, 40);
    ASSERT_TRUE(Resample(full, full.Bounds(), full.Bounds(), source, source.Bounds(), lanczos));
    ASSERT_TRUE(Resample(clipped, clipped.Bounds(), clip, source, source.Bounds(), lanczos));
    // Inside the clip both calls agree; rows 0 to 4, above the clip, keep their 9s.
    EXPECT_EQ(Bytes(clipped, clip), Bytes(full, clip));
    EXPECT_EQ(Bytes(clipped, Rect(0, 0, 80, 5)), std::vector<uint8_t>(3 * 80 * 5, 9))
        << "outside the clip";
}

// Weights that fit 32 bits while their products with pixels do not.
class TLoudResampler : public TPixelResampler {
public:
    double Filter(double x) const override { return x > -1.0 && x < 1.0 ? 1000.0 : 0.0; }
    double Support() const override { return 1.0; }
};

TEST(KelResample, RefusesOrSkipsWithoutTouchingTheDestination) {
    TKelPixelBuffer source, dest, grey;
    TKelPixels bare;
    // A 10 x 10 image with no memory behind it.
    bare.Wrap(Rect(0, 0, 10, 10), nullptr, PF_BGR24, 32);
    Fill(source, Rect(0, 0, 10, 10), 1);
    Fill(dest, Rect(0, 0, 20, 20), 2);
    ASSERT_TRUE(grey.SetFormat(0x1011, Rect(0, 0, 10, 10))); // one 8-bit channel
    const std::vector<uint8_t> before = Bytes(dest);
    const TRect all = dest.Bounds();
    TLanczosResampler lanczos;
    TLoudResampler loud;
    struct TCase {
        const char* What;
        TKelPixels* Dest;
        TRect Clip;
        const TKelPixels* Source;
        TRect SourceRect;
        bool Result;
    } cases[] = {
        {"clip outside the destination", &dest, Rect(30, 30, 40, 40), &source, source.Bounds(),
         true},
        {"empty source rectangle", &dest, all, &source, Rect(2, 2, 2, 8), true},
        {"8-bit source", &dest, all, &grey, grey.Bounds(), false},
        {"source rectangle beyond the source", &dest, all, &source, Rect(-1, 0, 10, 10), false},
        {"source without memory", &dest, all, &bare, bare.Bounds(), false},
    };
    // True means there was nothing to do and false means refused; either way the destination bytes
    // must match their state before the call.
    for (const TCase& c : cases) {
        EXPECT_EQ(Resample(*c.Dest, all, c.Clip, *c.Source, c.SourceRect, lanczos), c.Result)
            << c.What;
        EXPECT_EQ(Bytes(dest), before) << c.What;
    }
    // Each loud weight fits 32 bits, but a pixel times that weight, summed over the taps, may not,
    // so the call must fail before writing anything.
    EXPECT_FALSE(Resample(dest, all, all, source, source.Bounds(), loud)) << "sums could overflow";
    EXPECT_EQ(Bytes(dest), before);
}

} // namespace
