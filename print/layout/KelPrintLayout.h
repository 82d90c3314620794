// The arithmetic of placing an image on a printer's sheet. Lengths are
// integers in hundredths of a millimetre measured from the top-left corner
// of the physical sheet; device lengths are printer pixels. No Qt here: the
// print dialog only calls these.
#pragma once

#include "core/KelTypes.h"
#include "view/geometry/KelMapMode.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Every stored length stays within this many hundredths of a millimetre
// (one kilometre), so a position plus a size never leaves 32 bits.
inline constexpr int32_t MaxPrintLength = 100'000'000;

// What the layout needs of the printer, asked afresh for every use.
struct TKelSheet {
    TKelHiMetric MapMode;
    // The whole sheet and the printable area, device pixels.
    int32_t PhysicalWidth = 0;
    int32_t PhysicalHeight = 0;
    // From the sheet's corner to the printable area's, device pixels.
    int32_t PhysicalOffsetX = 0;
    int32_t PhysicalOffsetY = 0;
    int32_t PageWidth = 0;
    int32_t PageHeight = 0;
};

// Position and size of the image on the sheet, hundredths of a millimetre.
struct TKelPrintPlacement {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    constexpr bool operator==(const TKelPrintPlacement&) const = default;
};

// The entries of the units lists, in list order.
enum class TKelPrintUnit { Millimeters = 0, Centimeters = 1, Inches = 2, Points = 3 };

// The five edit boxes, as far as their keys and values differ.
enum class TKelPrintEdit { Position, Size, Scale };

int32_t ClampPrintLength(int64_t value);

// pixels / dotsPerInch * 2540, the quotient in single precision, rounded
// halves to even and kept within 1..MaxPrintLength, so that a tiny picture
// at a huge resolution is never 0 wide. A resolution <= 0 counts as 96.
int32_t NaturalLength(int32_t pixels, int32_t dotsPerInch);

// value * numerator / denominator with a 64-bit intermediate, rounded halves
// away from zero, kept within +-MaxPrintLength; value when denominator is 0.
int32_t ProportionalLength(int32_t value, int32_t numerator, int32_t denominator);

// round(natural * percent / 100), halves to even, kept within
// 0..MaxPrintLength.
int32_t ScaledLength(int32_t natural, double percent);

// The logical point of a device point through the sheet's map mode. Device
// points are relative to the printable area's corner.
TPoint LogicalOfDevice(const TKelSheet& sheet, int32_t x, int32_t y);
// The whole sheet in hundredths of a millimetre: the logical point of the
// sheet's far corner, which lies the physical offset short of (physical
// width, physical height) in printable-area device points.
TPoint SheetExtent(const TKelSheet& sheet);

// Left and top that centre a width x height image on the sheet (halves
// truncated towards zero).
TPoint CenterOnSheet(const TKelSheet& sheet, int32_t width, int32_t height);
// The size scaled, proportions kept, into the printable area made symmetric
// with the larger margin of each axis, centred there; the result passes
// InsidePrintableArea. A zero side counts as 1.
TKelPrintPlacement FitToMedia(const TKelSheet& sheet, int32_t width, int32_t height);
// The top-left corner of the printable area: the first logical point whose
// device point is inside it.
TPoint PrintableOrigin(const TKelSheet& sheet);

// The placement in printer pixels, relative to the printable area's corner.
TRect DeviceRect(const TKelSheet& sheet, const TKelPrintPlacement& placement);
// True when the device rectangle lies inside the printable area.
bool InsidePrintableArea(const TKelSheet& sheet, const TRect& deviceRect);
// When the user declines to print outside the printable area: true when the
// image is larger than that area (it is then fitted), false when moving it to
// the printable origin is enough.
bool MustFitToMedia(const TKelSheet& sheet, const TRect& deviceRect);

// Hundredths of a millimetre in a unit (single precision), and back (rounded
// halves to even, kept within +-MaxPrintLength).
float UnitsToDisplay(int32_t units, TKelPrintUnit unit);
int32_t DisplayToUnits(float value, TKelPrintUnit unit);

// The scale shown for a printed size: against the width when the natural
// image is wider than high, else against the height. 1 is 100 %.
double PrintScale(const TKelPrintPlacement& placement, int32_t naturalWidth, int32_t naturalHeight);

// "0.###": at least one integer digit, at most three decimals.
std::string FormatLength(float value, char decimalSeparator);
// "#.##%" of percent: no integer digit below 1 % (".5%").
std::string FormatScale(double percent, char decimalSeparator);
// The shortest general form with up to 15 significant digits.
std::string FormatGeneral(double value, char decimalSeparator);

// Reads an optionally signed decimal number written with decimalSeparator or
// with a point (a pasted "12.5" under a decimal comma); surrounding spaces
// are allowed. False for anything else.
bool ParseNumber(std::string_view text, char decimalSeparator, double& value);

// What EditExit writes back: every '%' removed, a trailing separator dropped,
// the number in the shortest general form with decimalSeparator, '%'
// appended for the scale box. Nothing when the text is no number.
std::optional<std::string> TidyEditText(std::string_view text, TKelPrintEdit edit,
                                        char decimalSeparator);

// The key filter of the edit boxes. key is the typed character; caret is
// where it goes (the selection's start, as typing replaces the selection)
// and selectionEnd the selection's end, character positions in text. Returns
// the character to insert (the decimal separator for '.' and ','), the key
// itself for keys that type no character (Backspace, Tab, Return, Escape,
// Delete: they do their usual work), or 0 when the key is refused.
char FilterEditKey(TKelPrintEdit edit, char32_t key, std::string_view text, int caret,
                   int selectionEnd, char decimalSeparator);
