#include "tools/level/KelLevelDetector.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr double Degree = 180 / std::numbers::pi;
// The mode is found on a grid of BinWidth degrees smoothed with a Gaussian
// of KernelWidth, then refined as the weighted mean of the segments within
// SupportWindow of it.
constexpr double BinWidth = 0.05;
constexpr double KernelWidth = 0.25;
constexpr double SupportWindow = 0.5;
constexpr int Bins = static_cast<int>(2 * LevelSearchRange / BinWidth) + 1;
constexpr int KernelBins = static_cast<int>(3 * KernelWidth / BinWidth);
// Segments shorter than this share of the picture's shorter side are
// texture, not lines.
constexpr double ShortestShare = 0.02;
// Segments within this many degrees of one another whose middles lie within
// this share of the shorter side of the other's line belong to one line.
constexpr double CollinearDegrees = 1;
constexpr double CollinearShare = 0.004;
// No suggestion unless the agreeing lines are, together, at least this
// share of the shorter side long, and hold this share of the weight of all
// segments near level or plumb.
constexpr double LeastSupportShare = 0.25;
constexpr double LeastConcentration = 0.1;

struct TLean {
    // Degrees, clockwise on screen.
    double Tilt;
    double Length;
    // The middle, and the unit normal of the segment's line.
    double X, Y, NormalX, NormalY;
    // Length times the length of the line the segment lies on (itself and
    // every segment collinear with it): a line across the picture outweighs
    // any amount of short texture, even when the detector broke it up.
    double Weight = 0;
    // The length of that line.
    double Line = 0;
};

// The lean of segment from level (horizontal) or plumb (vertical);
// false when it is beyond the search range of either.
bool Lean(const TKelLineSegment& segment, bool& horizontal, double& tilt) {
    // Rows grow downwards, so a positive angle is a clockwise lean.
    double angle = std::atan2(segment.Y2 - segment.Y1, segment.X2 - segment.X1) * Degree;
    if (angle >= 90)
        angle -= 180;
    else if (angle < -90)
        angle += 180;
    horizontal = std::fabs(angle) <= 45;
    tilt = horizontal ? angle : angle > 0 ? angle - 90 : angle + 90;
    return std::fabs(tilt) <= LevelSearchRange;
}

// Weighs every lean by the line it lies on; leans come sorted by tilt.
void WeighByLines(std::vector<TLean>& leans, double distance) {
    size_t first = 0;
    for (TLean& lean : leans) {
        while (leans[first].Tilt < lean.Tilt - CollinearDegrees)
            ++first;
        double line = 0;
        for (size_t j = first; j < leans.size() && leans[j].Tilt <= lean.Tilt + CollinearDegrees;
             ++j) {
            const TLean& other = leans[j];
            if (std::fabs((other.X - lean.X) * lean.NormalX + (other.Y - lean.Y) * lean.NormalY) <=
                distance)
                line += other.Length;
        }
        lean.Weight = lean.Length * line;
        lean.Line = line;
    }
}

struct TFamily {
    // Degrees; weights in square pixels.
    double Tilt = 0;
    double Support = 0;
    double Total = 0;
};

// The weighted mode of leans.
TFamily Mode(const std::vector<TLean>& leans) {
    TFamily family;
    if (leans.empty())
        return family;
    std::array<double, KernelBins + 1> kernel{};
    for (int i = 0; i <= KernelBins; ++i) {
        const double d = i * BinWidth / KernelWidth;
        kernel[static_cast<size_t>(i)] = std::exp(-d * d / 2);
    }
    std::vector<double> density(Bins, 0.0);
    for (const TLean& lean : leans) {
        family.Total += lean.Weight;
        const int centre = static_cast<int>(std::lround((lean.Tilt + LevelSearchRange) / BinWidth));
        for (int i = std::max(0, centre - KernelBins); i <= std::min(Bins - 1, centre + KernelBins);
             ++i)
            density[static_cast<size_t>(i)] +=
                lean.Weight * kernel[static_cast<size_t>(std::abs(i - centre))];
    }
    const auto peak = std::max_element(density.begin(), density.end()) - density.begin();
    double centre = static_cast<double>(peak) * BinWidth - LevelSearchRange;
    // Twice: the second window sits on the first refinement. The estimate
    // weighs the longest lines most, so stray texture near them pulls least.
    for (int round = 0; round < 2; ++round) {
        double sum = 0;
        double weight = 0;
        double support = 0;
        for (const TLean& lean : leans)
            if (std::fabs(lean.Tilt - centre) <= SupportWindow) {
                sum += lean.Tilt * lean.Weight * lean.Line;
                weight += lean.Weight * lean.Line;
                support += lean.Weight;
            }
        if (weight == 0)
            break;
        centre = sum / weight;
        family.Support = support;
    }
    family.Tilt = centre;
    return family;
}

} // namespace

TKelLevelSuggestion EstimateLevel(const std::vector<TKelLineSegment>& segments, double width,
                                  double height) {
    TKelLevelSuggestion suggestion;
    const double shorter = std::min(width, height);
    const double longer = std::max(width, height);
    if (!(shorter > 0))
        return suggestion;
    std::vector<TLean> horizontals;
    std::vector<TLean> verticals;
    for (const TKelLineSegment& segment : segments) {
        const double dx = segment.X2 - segment.X1;
        const double dy = segment.Y2 - segment.Y1;
        const double length = std::hypot(dx, dy);
        bool horizontal = true;
        double tilt = 0;
        if (!(length >= ShortestShare * shorter) || !Lean(segment, horizontal, tilt))
            continue;
        (horizontal ? horizontals : verticals)
            .push_back({tilt, length, (segment.X1 + segment.X2) / 2, (segment.Y1 + segment.Y2) / 2,
                        -dy / length, dx / length});
    }
    for (std::vector<TLean>* leans : {&horizontals, &verticals}) {
        std::sort(leans->begin(), leans->end(),
                  [](const TLean& a, const TLean& b) { return a.Tilt < b.Tilt; });
        WeighByLines(*leans, CollinearShare * shorter);
    }
    const TFamily level = Mode(horizontals);
    const TFamily plumb = Mode(verticals);
    const bool useLevel = level.Support >= plumb.Support;
    const TFamily& chosen = useLevel ? level : plumb;
    const double total = level.Total + plumb.Total;
    if (total == 0)
        return suggestion;
    const double concentration = chosen.Support / total;
    const double least = LeastSupportShare * shorter;
    if (chosen.Support < least * least || concentration < LeastConcentration)
        return suggestion;
    suggestion.Found = true;
    // The lean is undone by the opposite turn; + 0 makes -0 a plain 0.
    suggestion.Degrees = -chosen.Tilt + 0.0;
    suggestion.Confidence = concentration * std::min(1.0, std::sqrt(chosen.Support) / longer);
    suggestion.Horizontal = useLevel;
    return suggestion;
}

std::vector<TKelLineSegment> FindLineSegments(const TKelPixels& pixels, double& width,
                                              double& height) {
    std::vector<TKelLineSegment> segments;
    width = height = 0;
    if (pixels.PixelFormat != PF_BGR24 || pixels.Width <= 0 || pixels.Height <= 0)
        return segments;
    try {
        const cv::Mat colour(pixels.Height, pixels.Width, CV_8UC3,
                             pixels.PixelAddress(pixels.Left, pixels.Top),
                             static_cast<size_t>(pixels.Stride));
        cv::Mat grey;
        cv::cvtColor(colour, grey, cv::COLOR_BGR2GRAY);
        const double scale =
            std::sqrt(AnalysisPixels / (static_cast<double>(pixels.Width) * pixels.Height));
        if (scale < 1) {
            cv::Mat reduced;
            const cv::Size size(std::max(1, static_cast<int>(std::lround(pixels.Width * scale))),
                                std::max(1, static_cast<int>(std::lround(pixels.Height * scale))));
            cv::resize(grey, reduced, size, 0, 0, cv::INTER_AREA);
            grey = reduced;
        }
        std::vector<cv::Vec4f> lines;
        cv::createLineSegmentDetector(cv::LSD_REFINE_STD)->detect(grey, lines);
        segments.reserve(lines.size());
        for (const cv::Vec4f& line : lines)
            segments.push_back({line[0], line[1], line[2], line[3]});
        width = grey.cols;
        height = grey.rows;
    } catch (const cv::Exception&) {
        // Memory refused inside OpenCV: no lines rather than a crash.
        segments.clear();
        width = height = 0;
    }
    return segments;
}

TKelLevelSuggestion DetectLevel(const TKelPixels& pixels) {
    double width = 0;
    double height = 0;
    const std::vector<TKelLineSegment> segments = FindLineSegments(pixels, width, height);
    return EstimateLevel(segments, width, height);
}
