// Finds how far a photo leans: the clockwise correction that makes its
// dominant horizontal lines (a horizon, a waterline, a roof edge) level or,
// when they are stronger, its dominant vertical lines (walls, trees, poles)
// plumb. Line segments come from OpenCV's line segment detector on a
// reduced grey copy; the estimate is a length-weighted mode over the
// segments within the search range of level or plumb, so diagonals and
// scattered texture never decide. A photo without clear lines gets no
// suggestion rather than a guess.
#pragma once

#include "imaging/KelPixels.h"

#include <vector>

// A segment in image pixels.
struct TKelLineSegment {
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};

struct TKelLevelSuggestion {
    bool Found = false;
    // The clockwise turn that levels the photo, degrees.
    double Degrees = 0;
    // 0 (no support) to 1 (long lines, all agreeing).
    double Confidence = 0;
    // The lines that decided are horizontal; else vertical.
    bool Horizontal = true;
};

// The least confidence at which a suggestion is offered (the window's Auto)
// or applied (verlome-cli --auto-level, unless --min-confidence says
// otherwise). The rendered test scenes with a horizon, walls or trunks score
// 0.13 and more; of those without a usable line, rippled dunes give wrong
// guesses at 0.02 to 0.09, and sand, sky, leaves and noise none.
constexpr double LeastLevelConfidence = 0.1;

// A suggestion was found with at least least confidence.
inline bool IsReliable(const TKelLevelSuggestion& suggestion, double least = LeastLevelConfidence) {
    return suggestion.Found && suggestion.Confidence >= least;
}

// Degrees either side of level and of plumb that a segment may lean.
constexpr double LevelSearchRange = 20;

// The suggestion from segments of a width x height picture.
TKelLevelSuggestion EstimateLevel(const std::vector<TKelLineSegment>& segments, double width,
                                  double height);

// The segments of pixels (B,G,R), found on a copy reduced to about
// AnalysisPixels, in the coordinates of that copy; width and height give
// its size.
std::vector<TKelLineSegment> FindLineSegments(const TKelPixels& pixels, double& width,
                                              double& height);
constexpr double AnalysisPixels = 1.2e6;

// FindLineSegments, then EstimateLevel. Nothing found for an empty picture
// or another pixel format.
TKelLevelSuggestion DetectLevel(const TKelPixels& pixels);
