// The progress of a rotation and the window's chance to stop it: the
// progress bar, the pending events handled once per output column, Esc.
// The engine reports to it directly; without one nothing shows and nothing
// stops a rendering.
#pragma once

class IKelRotationProgress {
public:
    // A new count of steps (0: the bar's default), position 0.
    virtual void ProgressReset(int count) = 0;
    virtual void ProgressStep() = 0;
    // Asked after each step of an any-angle rendering; true stops it.
    virtual bool StopRequested() = 0;

protected:
    ~IKelRotationProgress() = default;
};
