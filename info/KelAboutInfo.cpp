/*
 * Turns about rows into label boxes and builds link captions. LayoutAboutLabels walks the rows
 * once and keeps a running box for the current line. A same-line row grows that box by union, and
 * any other row replaces it. Each row's advance first stretches the running box's height, which
 * pushes down the default top of the next row. Scaling goes through AboutMulDiv, and sizes the row
 * does not give come from the measure callback.
 */
#include "info/KelAboutInfo.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

bool IsEmpty(const TKelAboutBox& box) {
    return box.Width <= 0 || box.Height <= 0;
}

// An empty box takes no part in a union.
TKelAboutBox Union(const TKelAboutBox& a, const TKelAboutBox& b) {
    // The running box starts as all zeros, so the first union yields the new box alone instead of
    // stretching back to the origin.
    if (IsEmpty(a))
        return b;
    if (IsEmpty(b))
        return a;
    const int left = std::min(a.Left, b.Left);
    const int top = std::min(a.Top, b.Top);
    return {left, top, std::max(a.Right(), b.Right()) - left,
            std::max(a.Bottom(), b.Bottom()) - top};
}

} // namespace

int AboutMulDiv(int a, int numerator, int denominator) {
    if (denominator == 0)
        return a;
    const int64_t product = int64_t{a} * numerator;
    // Adding half the divisor's magnitude before integer division rounds to nearest. For example,
    // 75 * 491 / 500 gives (36825 + 250) / 500 = 74.
    const int64_t half = std::llabs(int64_t{denominator}) / 2;
    const bool negative = (product < 0) != (denominator < 0);
    const int64_t magnitude = (std::llabs(product) + half) / std::llabs(int64_t{denominator});
    return static_cast<int>(
        std::clamp<int64_t>(negative ? -magnitude : magnitude, INT32_MIN, INT32_MAX));
}

std::vector<TKelAboutBox> LayoutAboutLabels(const std::vector<TKelAboutInfo>& rows,
                                            const TKelAboutFontMetrics& font, int numerator,
                                            int denominator, const TKelAboutMeasure& measure) {
    // A picture without a width is shown at its own scale.
    if (denominator == 0)
        denominator = numerator;
    const auto scale = [&](uint32_t value) {
        return AboutMulDiv(static_cast<int>(value), numerator, denominator);
    };
    std::vector<TKelAboutBox> boxes;
    boxes.reserve(rows.size());
    TKelAboutBox running;
    for (size_t index = 0; index < rows.size(); ++index) {
        const TKelAboutInfo& row = rows[index];
        const int bottom =
            running.Bottom() + static_cast<int>(std::lrint((font.Height + font.ExternalLeading) *
                                                           double{row.Advance}));
        // The advance stretches the running box itself, so both a following same-line union and
        // the default top below include it. For example, a height of 14, a leading of 0 and an
        // advance of 0.5 add 7 pixels.
        running.Height = bottom - running.Top;

        TKelAboutBox box;
        if (row.Flags & AboutSameLine) {
            box.Left = running.Right() + font.AverageCharWidth;
            box.Top = running.Top;
        } else {
            box.Left = row.Left != 0 ? scale(row.Left) : running.Left;
            // For example, the second caption row has Left and Top of 0. It therefore takes the
            // left edge of the running line, which is the first caption's, and sits below that
            // line by its advance plus twice the leading.
            box.Top = row.Top != 0 ? scale(row.Top) : running.Bottom() + 2 * font.ExternalLeading;
        }
        const std::optional<int> width =
            row.Width != 0 ? std::optional<int>(scale(row.Width)) : std::nullopt;
        const TKelAboutSize own = measure(index, width);
        box.Width = width.value_or(own.Width);
        box.Height = row.Height != 0 ? scale(row.Height) : own.Height;
        boxes.push_back(box);

        running = (row.Flags & AboutSameLine) ? Union(running, box) : box;
    }
    return boxes;
}

QString AboutLinkHost(const QString& address) {
    // Without a ":" the host is taken from the start.
    const qsizetype colon = address.indexOf(u':');
    const auto separator = [](QChar c) { return c == u'/' || c == u':' || c == u'\\'; };
    qsizetype start = colon + 1;
    while (start < address.size() && separator(address.at(start)))
        ++start;
    qsizetype end = start;
    while (end < address.size() && !separator(address.at(end)))
        ++end;
    return address.mid(start, end - start);
}
