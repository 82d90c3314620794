#include "info/KelAboutInfo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace {

// Label heights 15, leading 2, characters 6 wide on average.
constexpr TKelAboutFontMetrics Font{13, 2, 6};

// Each row's own size comes from its list; a row with a given width keeps the
// height, and a word-wrapped one (own width 0 here) takes two lines of 15
// when narrower than 200.
struct TFakeLabels {
    std::vector<TKelAboutSize> Own;
    std::vector<std::optional<int>> AskedWidths;
    TKelAboutMeasure Measure() {
        return [this](size_t row, std::optional<int> width) {
            AskedWidths.push_back(width);
            TKelAboutSize size = Own.at(row);
            if (width && size.Width == 0)
                size.Height = *width < 200 ? 30 : 15;
            return size;
        };
    }
};

TKelAboutInfo Row(uint8_t flags, uint32_t left, uint32_t top, uint32_t width, float advance) {
    TKelAboutInfo row;
    row.Flags = flags;
    row.Left = left;
    row.Top = top;
    row.Width = width;
    row.Advance = advance;
    return row;
}

// The title with the version after it, two captioned links below it and a
// notice far down: the about page's own rows.
const std::vector<TKelAboutInfo> AboutPage{
    Row(AboutBold, 150, 90, 0, 0),
    Row(AboutBold | AboutSameLine, 0, 0, 0, 0),
    Row(AboutRightAligned | AboutAppendColon, 4, 126, 75, 0.5f),
    Row(AboutSameLine | AboutLink, 0, 0, 0, 0),
    Row(AboutRightAligned | AboutAppendColon, 0, 0, 75, 0.5f),
    Row(AboutSameLine | AboutLink, 0, 0, 0, 0),
    Row(0, 0, 275, 0, 0),
};

TEST(KelAboutLayout, TheAboutPageAtThePicturesOwnScale) {
    TFakeLabels labels{{{60, 15}, {30, 15}, {50, 15}, {100, 15}, {45, 15}, {90, 15}, {200, 15}},
                       {}};
    const auto boxes = LayoutAboutLabels(AboutPage, Font, 499, 499, labels.Measure());
    const std::vector<TKelAboutBox> expected{
        {150, 90, 60, 15},
        {216, 90, 30, 15},  // one average character after the title, on its top
        {4, 126, 75, 15},   // the given width, not the text's
        {85, 126, 100, 15}, // right of the right-aligned caption
        // Below the line above: its bottom 141, half a line (7.5 -> 8), and
        // twice the leading.
        {4, 153, 75, 15},
        {85, 153, 90, 15},
        {4, 275, 200, 15}, // its own top, the left of the line above
    };
    EXPECT_EQ(boxes, expected);
    const std::vector<std::optional<int>> widths{std::nullopt, std::nullopt, 75, std::nullopt, 75,
                                                 std::nullopt, std::nullopt};
    EXPECT_EQ(labels.AskedWidths, widths) << "a given width is passed to the label";
}

TEST(KelAboutLayout, PlacesAndGivenSizesFollowTheControlsWidth) {
    const struct {
        int Numerator, Denominator;
        TKelAboutBox First, Second;
    } cases[] = {
        // 150 * 491 / 499 = 147.6, 90 -> 88.6, 75 -> 73.8, 40 -> 39.4
        {491, 499, {148, 89, 74, 39}, {228, 89, 20, 15}},
        {998, 499, {300, 180, 150, 80}, {456, 180, 20, 15}},
        // A picture without a width: its own scale.
        {491, 0, {150, 90, 75, 40}, {231, 90, 20, 15}},
        {250, 500, {75, 45, 38, 20}, {119, 45, 20, 15}},
    };
    for (const auto& c : cases) {
        TKelAboutInfo first = Row(0, 150, 90, 75, 0);
        first.Height = 40;
        TFakeLabels labels{{{10, 15}, {20, 15}}, {}};
        const auto boxes = LayoutAboutLabels({first, Row(AboutSameLine, 0, 0, 0, 0)}, Font,
                                             c.Numerator, c.Denominator, labels.Measure());
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[0], c.First) << c.Numerator << "/" << c.Denominator;
        EXPECT_EQ(boxes[1], c.Second) << c.Numerator << "/" << c.Denominator;
    }
}

TEST(KelAboutLayout, RowsWithoutATopStackByTheirAdvance) {
    // Line height 13 + leading 2 = 15, or 12 + 1 = 13 with the second font.
    const struct {
        TKelAboutFontMetrics Font;
        float Advance;
        int Top;
    } cases[] = {
        {Font, 0, 20 + 15 + 4},
        {Font, 1, 20 + 15 + 15 + 4},
        {Font, 0.5f, 20 + 15 + 8 + 4},       // 7.5 rounds to the even 8
        {{12, 1, 6}, 0.5f, 20 + 15 + 6 + 2}, // 6.5 rounds to the even 6
        {Font, 2.2f, 20 + 15 + 33 + 4},
        {Font, -1, 20 + 15 - 15 + 4}, // a negative advance moves up
    };
    for (const auto& c : cases) {
        TFakeLabels labels{{{40, 15}, {30, 15}}, {}};
        const auto boxes = LayoutAboutLabels({Row(0, 10, 20, 0, 0), Row(0, 0, 0, 0, c.Advance)},
                                             c.Font, 1, 1, labels.Measure());
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[1], (TKelAboutBox{10, c.Top, 30, 15})) << c.Advance;
    }
}

TEST(KelAboutLayout, ALineContinuedTwiceStacksBelowItsTallestLabel) {
    // A word-wrapped label of two lines in the middle of a line: the next row
    // goes below it, at the line's left.
    TFakeLabels labels{{{40, 15}, {0, 0}, {20, 15}, {30, 15}}, {}};
    const auto boxes =
        LayoutAboutLabels({Row(0, 10, 20, 0, 0), Row(AboutSameLine | AboutWordWrap, 0, 0, 100, 0),
                           Row(AboutSameLine, 0, 0, 0, 0), Row(0, 0, 0, 0, 0)},
                          Font, 1, 1, labels.Measure());
    const std::vector<TKelAboutBox> expected{
        {10, 20, 40, 15}, {56, 20, 100, 30}, {162, 20, 20, 15}, {10, 54, 30, 15}};
    EXPECT_EQ(boxes, expected);
}

TEST(KelAboutLayout, TheFirstRowWithoutAPlaceStartsAtTheCorner) {
    TFakeLabels labels{{{40, 15}, {25, 15}}, {}};
    const auto boxes = LayoutAboutLabels({Row(0, 0, 0, 0, 0), Row(AboutSameLine, 0, 0, 0, 0)}, Font,
                                         1, 1, labels.Measure());
    const std::vector<TKelAboutBox> expected{{0, 4, 40, 15}, {46, 4, 25, 15}};
    EXPECT_EQ(boxes, expected);
}

TEST(KelAboutLayout, AnEmptyLabelTakesNoPartInTheLine) {
    // An empty text before: the next label continues from the one before it.
    TFakeLabels labels{{{40, 15}, {0, 15}, {25, 15}}, {}};
    const auto boxes = LayoutAboutLabels(
        {Row(0, 10, 20, 0, 0), Row(AboutSameLine, 0, 0, 0, 0), Row(AboutSameLine, 0, 0, 0, 0)},
        Font, 1, 1, labels.Measure());
    const std::vector<TKelAboutBox> expected{{10, 20, 40, 15}, {56, 20, 0, 15}, {56, 20, 25, 15}};
    EXPECT_EQ(boxes, expected);
}

TEST(KelAboutLayout, MulDivRoundsHalvesAwayFromZero) {
    const struct {
        int A, Numerator, Denominator, Result;
    } cases[] = {{150, 491, 499, 148},
                 {1, 1, 2, 1},
                 {3, 1, 2, 2},
                 {-3, 1, 2, -2},
                 {3, -1, 2, -2},
                 {5, 7, 0, 5},
                 {0, 5, 3, 0},
                 {2000000000, 3, 2, INT32_MAX},
                 {-2000000000, 3, 2, INT32_MIN}};
    for (const auto& c : cases)
        EXPECT_EQ(AboutMulDiv(c.A, c.Numerator, c.Denominator), c.Result)
            << c.A << "*" << c.Numerator;
}

TEST(KelAboutLayout, ALinksCaptionIsItsHost) {
    const struct {
        const char* Address;
        const char* Host;
    } cases[] = {
        {"https://example.org/help/", "example.org"},
        {"http://example.org:8080/x", "example.org"},
        {"file:///usr/share/verlome/help/en/info.html", "usr"},
        {"mailto:someone@example.org", "someone@example.org"},
        {"C:\\Program Files\\x", "Program Files"},
        {"example.org/path", "example.org"},
        {"https://", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AboutLinkHost(QString::fromLatin1(c.Address)), QString::fromLatin1(c.Host))
            << c.Address;
}

} // namespace
