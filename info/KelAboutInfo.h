// The rows the about box is made of: each gives a label's text, its place and
// size in the picture's own pixels, and its style. The layout turns them into
// label boxes in the pixels of the control that shows the picture.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// What a row shows.
struct TKelAboutText {
    enum TKind { String, Literal, Version, HelpPage };
    TKind Kind = Literal;
    // String: the string number; HelpPage: the help context whose page is
    // the address.
    int Number = 0;
    // Literal: the text (for a link, the address).
    QString Text;

    static TKelAboutText LocalString(int number) { return {String, number, {}}; }
    static TKelAboutText Of(const QString& text) { return {Literal, 0, text}; }
    static TKelAboutText ProgramVersion() { return {Version, 0, {}}; }
    static TKelAboutText HelpPageOf(int context) { return {HelpPage, context, {}}; }
};

// Row flags.
enum : uint8_t {
    AboutBold = 1,
    AboutSameLine = 2,
    AboutLink = 4,
    AboutWordWrap = 8,
    AboutRightAligned = 16,
    AboutAppendColon = 32,
    AboutWhite = 64,
};

struct TKelAboutInfo {
    TKelAboutText Text;
    uint8_t Flags = 0;
    // In picture pixels; 0 means not given.
    uint32_t Left = 0, Top = 0, Width = 0, Height = 0;
    // Added to the running bottom before the row, in line heights.
    float Advance = 0;
    // The tab page the row shows on; -1 on every page.
    int32_t Page = 0;
};

// The label font's metrics, in control pixels.
struct TKelAboutFontMetrics {
    int Height = 0;
    int ExternalLeading = 0;
    int AverageCharWidth = 0;
};

struct TKelAboutBox {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    int Right() const { return Left + Width; }
    int Bottom() const { return Top + Height; }
    bool operator==(const TKelAboutBox&) const = default;
};

// A label's own size for row index: its text's width and height, or with a
// width given, its height at that width.
struct TKelAboutSize {
    int Width = 0, Height = 0;
};
using TKelAboutMeasure = std::function<TKelAboutSize(size_t row, std::optional<int> width)>;

// a * numerator / denominator rounded to nearest, halves away from zero,
// held within the range of int; a when denominator is 0.
int AboutMulDiv(int a, int numerator, int denominator);

// The label boxes of rows, in order. Positions and given sizes are scaled by
// numerator / denominator (the control's width over the picture's). A row
// continuing a line starts one average character to the right of what came
// before on that line, at its top; any other row starts at its own place, or
// below the previous label by its advance plus twice the external leading.
std::vector<TKelAboutBox> LayoutAboutLabels(const std::vector<TKelAboutInfo>& rows,
                                            const TKelAboutFontMetrics& font, int numerator,
                                            int denominator, const TKelAboutMeasure& measure);

// The caption of a link: its host, the text after the first ":" without the
// "/", ":" and "\" that follow, up to the next of them ("example.org" for
// "https://example.org/help"); from the start when it has no ":".
QString AboutLinkHost(const QString& address);
