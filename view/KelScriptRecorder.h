// What an image view needs of a demonstration being recorded: somewhere to
// append script lines, and the text of the message recorded with a click.
#pragma once

#include <string>

class IKelScriptRecorder {
public:
    virtual void RecordLine(const std::string& line) = 0;
    // Whether a message line goes with each recorded click.
    virtual bool ShowMessages() const = 0;
    // The message recorded after a click on the image.
    virtual std::string ClickMessage() const = 0;

protected:
    ~IKelScriptRecorder() = default;
};
