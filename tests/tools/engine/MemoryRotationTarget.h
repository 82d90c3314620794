// A rotation target held in memory, allocating its pixels as the program
// does (page-granular, huge pages for large images), and recording what the
// engine asked of it and reported to it.
#pragma once

#include "imaging/KelPixelBuffer.h"
#include "tools/engine/KelRotationProgress.h"
#include "tools/engine/KelRotationTarget.h"

#include <memory>

// Serves as both the rotation target and the progress sink, so one object can be handed to the
// engine for both.
class TMemoryRotationTarget : public IKelRotationTarget, public IKelRotationProgress {
public:
    // Opens a copy of image as original, working image and committed copy.
    void Open(const TKelPixels& image) {
        // Makes three separate copies, so the engine's writes to Working leave Original and
        // Committed as they were opened.
        Original.SetFormat(image.PixelFormat, image.Bounds());
        Original.CopyFrom(image);
        Working = std::make_unique<TKelPixelBuffer>();
        Working->SetFormat(image.PixelFormat, image.Bounds());
        Working->CopyFrom(image);
        Committed.SetFormat(image.PixelFormat, image.Bounds());
        Committed.CopyFrom(image);
        HasCrop = false;
    }

    const TKelPixels& OriginalPixels() override { return Original; }
    const TKelPixels& CommittedBuffer() override { return Committed; }
    TKelPixels& WorkingPixels() override { return *Working; }

    // The new buffer is built before Working is replaced, so a refusal or a failed SetFormat
    // leaves the old working image in place; the new buffer does not get the old pixels.
    bool SetImageSize(int width, int height) override {
        if (RefuseMemory)
            return false;
        auto fresh = std::make_unique<TKelPixelBuffer>();
        if (!fresh->SetFormat(Working->PixelFormat, Rect(0, 0, width, height)))
            return false;
        Working = std::move(fresh);
        return true;
    }

    void ImageChanged() override {
        ++ImageChanges;
        // With KeepCommittedCopy set, every change copies Working, bounds and all, into Committed.
        if (KeepCommittedCopy) {
            Committed.SetFormat(Working->PixelFormat, Working->Bounds());
            Committed.CopyFrom(*Working);
        }
    }

    TRect GetCropRect() override { return HasCrop ? Crop : Working->Bounds(); }
    // The rectangle is clipped to the working bounds. A crop covering the whole image counts as no
    // crop, so HasCropRect returns false and GetCropRect returns the full bounds.
    void SetCropRect(const TRect& rect) override {
        TRect r;
        IntersectRect(r, rect, Working->Bounds());
        HasCrop = r != Working->Bounds();
        Crop = r;
    }
    void ClearCropRect() override { HasCrop = false; }
    bool HasCropRect() override { return HasCrop; }

    void Repaint() override { ++Repaints; }

    void ProgressReset(int count) override {
        ++Resets;
        ResetCount = count;
        Steps = 0;
    }
    void ProgressStep() override { ++Steps; }
    // At -1 a stop is never requested. Otherwise a stop is asked for once the steps since the last
    // ProgressReset reach StopAfterSteps; 0 stops at once.
    bool StopRequested() override { return StopAfterSteps >= 0 && Steps >= StopAfterSteps; }

    TKelPixelBuffer Original;
    TKelPixelBuffer Committed;
    std::unique_ptr<TKelPixelBuffer> Working = std::make_unique<TKelPixelBuffer>();
    bool HasCrop = false;
    TRect Crop;

    // Settings of a test.
    bool RefuseMemory = false;
    bool KeepCommittedCopy = true;
    int StopAfterSteps = -1;

    // What happened.
    int ImageChanges = 0;
    int Repaints = 0;
    int Resets = 0;
    int ResetCount = 0;
    int Steps = 0;
};
