/*
 * Computes the image's placement and the edit boxes' texts without Qt. Pixel sizes and scales
 * become integer hundredths of a millimetre, and most lengths leave through RoundToLength or
 * ClampPrintLength, so they stay within plus or minus MaxPrintLength. FirstInside and LastInside
 * step logical points until their device points fall inside the printable area; PrintableOrigin
 * and FitToMedia build on them. On input the user's separator and a point count alike; on output
 * printf's point is swapped for the separator.
 */
#include "print/layout/KelPrintLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int32_t DefaultResolution = 96; // dots per inch

// NaN becomes 0. Clamping before llrint keeps the result inside int32_t; llrint rounds in the
// current rounding mode, halves to even by default.
int32_t RoundToLength(long double value) {
    if (std::isnan(value))
        return 0;
    value = std::clamp<long double>(value, -MaxPrintLength, MaxPrintLength);
    return static_cast<int32_t>(std::llrint(value));
}

// printf's '.' becomes the user's separator.
std::string WithSeparator(std::string text, char decimalSeparator) {
    std::replace(text.begin(), text.end(), '.', decimalSeparator);
    return text;
}

bool IsDigit(char32_t c) {
    return c >= U'0' && c <= U'9';
}

// The printable area's edges in logical units. The floored mapping can put
// the logical point of a device edge one device pixel outside (at 1200 dpi a
// pixel is 2.1 units), so step to the nearest logical point whose device
// point is inside.
int32_t FirstInside(const TKelMapMode& mode, bool vertical) {
    const auto device = [&](int32_t logical) {
        const TPoint p = mode.LogicalToDevice(vertical ? TPoint{0, logical} : TPoint{logical, 0});
        return vertical ? p.Y : p.X;
    };
    const TPoint start = mode.DeviceToLogical(TPoint{0, 0});
    int32_t logical = vertical ? start.Y : start.X;
    // The search is capped at 1000 steps so it ends even when no logical point maps inside.
    for (int step = 0; step < 1000 && device(logical) < 0; ++step)
        ++logical;
    return logical;
}

int32_t LastInside(const TKelMapMode& mode, bool vertical, int32_t deviceEdge) {
    const auto device = [&](int32_t logical) {
        const TPoint p = mode.LogicalToDevice(vertical ? TPoint{0, logical} : TPoint{logical, 0});
        return vertical ? p.Y : p.X;
    };
    // Both coordinates get the edge and only the component of the asked axis is used, so one call
    // serves either axis.
    const TPoint start = mode.DeviceToLogical(TPoint{deviceEdge, deviceEdge});
    int32_t logical = vertical ? start.Y : start.X;
    for (int step = 0; step < 1000 && device(logical) > deviceEdge; ++step)
        --logical;
    return logical;
}

} // namespace

int32_t ClampPrintLength(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, -MaxPrintLength, MaxPrintLength));
}

int32_t NaturalLength(int32_t pixels, int32_t dotsPerInch) {
    if (dotsPerInch <= 0)
        dotsPerInch = DefaultResolution;
    // The quotient is taken in float before scaling. For example, 300 px at 96 dpi is 3.125 in,
    // and 3.125 * 2540 = 7937.5 rounds to 7938. std::max makes a result of 0 or less come out as
    // 1.
    const float inches = static_cast<float>(pixels) / static_cast<float>(dotsPerInch);
    return std::max(1, RoundToLength(static_cast<long double>(inches) * 2540));
}

int32_t ProportionalLength(int32_t value, int32_t numerator, int32_t denominator) {
    if (denominator == 0)
        return value;
    // std::round rounds halves away from zero before RoundToLength clamps. For example, 5 * 1 / 2
    // = 2.5 gives 3.
    const long double exact = static_cast<long double>(value) * numerator / denominator;
    return RoundToLength(std::round(exact));
}

int32_t ScaledLength(int32_t natural, double percent) {
    // A negative percent gives 0 through std::max. For example, 1000 at 12.5 % gives 125.
    const long double exact = static_cast<long double>(natural) * percent / 100;
    return std::max(0, RoundToLength(exact));
}

TPoint LogicalOfDevice(const TKelSheet& sheet, int32_t x, int32_t y) {
    return sheet.MapMode.DeviceToLogical(TPoint{x, y});
}

TPoint SheetExtent(const TKelSheet& sheet) {
    return LogicalOfDevice(sheet, sheet.PhysicalWidth - sheet.PhysicalOffsetX,
                           sheet.PhysicalHeight - sheet.PhysicalOffsetY);
}

TPoint CenterOnSheet(const TKelSheet& sheet, int32_t width, int32_t height) {
    const TPoint extent = SheetExtent(sheet);
    // The 64-bit difference cannot overflow, and the division truncates towards zero. For example,
    // extent 21000 and width 10001 give 10999 / 2 = 5499.
    return TPoint{ClampPrintLength((static_cast<int64_t>(extent.X) - width) / 2),
                  ClampPrintLength((static_cast<int64_t>(extent.Y) - height) / 2)};
}

TKelPrintPlacement FitToMedia(const TKelSheet& sheet, int32_t width, int32_t height) {
    const TPoint extent = SheetExtent(sheet);
    const int64_t b = extent.X;
    const int64_t c = extent.Y;
    const TPoint topLeft = PrintableOrigin(sheet);
    const int64_t right = LastInside(sheet.MapMode, false, sheet.PageWidth);
    const int64_t bottom = LastInside(sheet.MapMode, true, sheet.PageHeight);
    // x0 and y0 start as the left and top margins, and b - x1 and c - y1 are the right and bottom
    // ones. Each axis takes its larger margin on both sides. For example, b = 21000 with a
    // printable span of 400..20700 gives x1 = min(21000 - 400, 20700) = 20600.
    int64_t x0 = topLeft.X;
    int64_t y0 = topLeft.Y;
    int64_t x1 = right;
    int64_t y1 = bottom;
    // Symmetric margins, the larger one of each axis on both sides, kept
    // within the printable area where rounding would leave it.
    if (b - x1 >= x0)
        x0 = b - x1;
    else
        x1 = std::min<int64_t>(b - x0, right);
    // The branches are in the opposite order to the horizontal case but have the same effect: a
    // smaller bottom margin pulls y1 in, and otherwise y0 moves down.
    if (c - y1 < y0)
        y1 = std::min<int64_t>(c - y0, bottom);
    else
        y0 = c - y1;
    x0 = std::max<int64_t>(x0, topLeft.X);
    y0 = std::max<int64_t>(y0, topLeft.Y);

    // Counting a zero side as 1 keeps the ratios below from dividing by zero.
    const long double w = width == 0 ? 1 : width;
    const long double h = height == 0 ? 1 : height;
    // The smaller ratio makes both sides fit. For example, an area of 20200 x 28900 and an image
    // of 4000 x 3000 give f = min(9.63, 5.05) = 5.05, so the size becomes 20200 x 15150.
    const long double f = std::min((y1 - y0) / h, (x1 - x0) / w);
    TKelPrintPlacement result;
    result.Height = RoundToLength(h * f);
    result.Width = RoundToLength(w * f);
    // The image is centred between the symmetric margins; both halvings truncate.
    result.Left = ClampPrintLength((x0 + x1) / 2 - result.Width / 2);
    result.Top = ClampPrintLength((y0 + y1) / 2 - result.Height / 2);
    return result;
}

TPoint PrintableOrigin(const TKelSheet& sheet) {
    return TPoint{FirstInside(sheet.MapMode, false), FirstInside(sheet.MapMode, true)};
}

TRect DeviceRect(const TKelSheet& sheet, const TKelPrintPlacement& placement) {
    return sheet.MapMode.LogicalRectToDevice(Rect(placement.Left, placement.Top,
                                                  placement.Left + placement.Width,
                                                  placement.Top + placement.Height));
}

bool InsidePrintableArea(const TKelSheet& sheet, const TRect& deviceRect) {
    // Device points start at the printable area's corner, so 0 and PageWidth or PageHeight are
    // that area's edges.
    return deviceRect.Left >= 0 && deviceRect.Top >= 0 && deviceRect.Right <= sheet.PageWidth &&
           deviceRect.Bottom <= sheet.PageHeight;
}

bool MustFitToMedia(const TKelSheet& sheet, const TRect& deviceRect) {
    // Only the size is compared, not the position: a rectangle no larger than the area always fits
    // once it is moved to the printable origin.
    return sheet.PageWidth < deviceRect.Width() || sheet.PageHeight < deviceRect.Height();
}

float UnitsToDisplay(int32_t units, TKelPrintUnit unit) {
    switch (unit) {
    case TKelPrintUnit::Millimeters:
        return TKelMapMode::UnitsToMillimeters(units);
    case TKelPrintUnit::Centimeters:
        return TKelMapMode::UnitsToCentimeters(units);
    case TKelPrintUnit::Inches:
        return TKelMapMode::UnitsToInches(units);
    case TKelPrintUnit::Points:
        return TKelMapMode::UnitsToPoints(units);
    }
    // Only reached for a value outside the four enumerators.
    return 0;
}

int32_t DisplayToUnits(float value, TKelPrintUnit unit) {
    int32_t units = 0;
    switch (unit) {
    case TKelPrintUnit::Millimeters:
        units = TKelMapMode::MillimetersToUnits(value);
        break;
    case TKelPrintUnit::Centimeters:
        units = TKelMapMode::CentimetersToUnits(value);
        break;
    case TKelPrintUnit::Inches:
        units = TKelMapMode::InchesToUnits(value);
        break;
    case TKelPrintUnit::Points:
        units = TKelMapMode::PointsToUnits(value);
        break;
    }
    return ClampPrintLength(units);
}

double PrintScale(const TKelPrintPlacement& placement, int32_t naturalWidth,
                  int32_t naturalHeight) {
    // A zero height reaches the check below only when the width is no larger, and then 0 is
    // returned instead of dividing.
    if (naturalHeight < naturalWidth)
        return static_cast<double>(placement.Width) / naturalWidth;
    if (naturalHeight == 0)
        return 0;
    return static_cast<double>(placement.Height) / naturalHeight;
}

std::string FormatLength(float value, char decimalSeparator) {
    char buffer[64];
    // Trailing zeros and the point are stripped. For example, "12.500" becomes "12.5" and "3.000"
    // becomes "3". A tiny negative prints as "-0.000", which shrinks to "-0" and is then shown as
    // "0".
    std::snprintf(buffer, sizeof buffer, "%.3f", static_cast<double>(value));
    std::string text = buffer;
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    if (text == "-0")
        text = "0";
    return WithSeparator(text, decimalSeparator);
}

std::string FormatScale(double percent, char decimalSeparator) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", percent);
    std::string text = buffer;
    // The stripping is the same as in FormatLength. For example, 0.5 gives ".5%", and a percent
    // that rounds to zero leaves only "%".
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    // '#' before the point: no lone zero.
    if (text == "0" || text == "-0")
        text.clear();
    else if (text.starts_with("0."))
        text.erase(0, 1);
    else if (text.starts_with("-0."))
        text.erase(1, 1);
    return WithSeparator(text, decimalSeparator) + '%';
}

std::string FormatGeneral(double value, char decimalSeparator) {
    char buffer[64];
    // Up to 15 significant digits without trailing zeros. For example, 12.50 gives "12.5". The
    // "-0" case is shown as "0".
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    std::string text = buffer;
    if (text == "-0")
        text = "0";
    return WithSeparator(text, decimalSeparator);
}

bool ParseNumber(std::string_view text, char decimalSeparator, double& value) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    std::string plain;
    bool digits = false;
    bool separator = false;
    // A sign is allowed only as the first character, and only one separator, either
    // decimalSeparator or '.', which is rewritten as '.' for strtod. For example, "-3,5" with ','
    // becomes "-3.5", while "+" alone fails because it has no digits.
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if ((c == '-' || c == '+') && i == 0) {
            plain += c;
        } else if (c >= '0' && c <= '9') {
            digits = true;
            plain += c;
        } else if ((c == decimalSeparator || c == '.') && !separator) {
            separator = true;
            plain += '.';
        } else {
            return false;
        }
    }
    if (!digits)
        return false;
    char* end = nullptr;
    value = std::strtod(plain.c_str(), &end);
    // Only a complete, finite conversion counts; value is written even when false is returned.
    return end != nullptr && *end == '\0' && std::isfinite(value);
}

std::optional<std::string> TidyEditText(std::string_view text, TKelPrintEdit edit,
                                        char decimalSeparator) {
    std::string plain;
    for (char c : text)
        if (c != '%')
            plain += c;
    // Dropping the trailing separator lets a half-typed "12," tidy to "12" instead of being
    // refused.
    if (!plain.empty() && (plain.back() == decimalSeparator || plain.back() == '.'))
        plain.pop_back();
    double value = 0;
    if (!ParseNumber(plain, decimalSeparator, value))
        return std::nullopt;
    std::string result = FormatGeneral(value, decimalSeparator);
    if (edit == TKelPrintEdit::Scale)
        result += '%';
    return result;
}

char FilterEditKey(TKelPrintEdit edit, char32_t key, std::string_view text, int caret,
                   int selectionEnd, char decimalSeparator) {
    const int length = static_cast<int>(text.size());
    const bool endsWithPercent = !text.empty() && text.back() == '%';
    // Control characters and Delete pass unchanged so that editing keys keep working.
    if (key < U' ' || key == U'\x7f')
        return static_cast<char>(key);
    if (IsDigit(key)) {
        // In the scale box no digit may follow a trailing '%' typed at the end.
        if (edit == TKelPrintEdit::Scale && endsWithPercent && caret == length)
            return 0;
        return static_cast<char>(key);
    }
    if (key == U'.' || key == U',')
        return caret > 0 ? decimalSeparator : 0;
    if (key == U'-')
        return edit == TKelPrintEdit::Position && caret == 0 ? '-' : 0;
    if (key == U'%') {
        // '%' is accepted only in a non-empty scale box, when the caret or selection reaches the
        // end and no '%' is there yet.
        const bool accepted = edit == TKelPrintEdit::Scale && !text.empty() &&
                              std::max(caret, selectionEnd) == length && !endsWithPercent;
        return accepted ? '%' : 0;
    }
    return 0;
}
