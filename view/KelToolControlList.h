// The side of an image tool that its on-image controls talk to: the tool
// keeps one control per view, and the views own them.
#pragma once

class TKelGraphicsToolControl;

class IKelToolControlList {
public:
    virtual void AddControl(TKelGraphicsToolControl& control) = 0;
    virtual void RemoveControl(TKelGraphicsToolControl& control) = 0;

protected:
    ~IKelToolControlList() = default;
};
