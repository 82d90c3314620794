// Qt shows a label's text as HTML whenever the text merely looks like it, and
// loads the pictures such HTML names. Our labels show file names, paths,
// language texts, script messages and metadata: outside input that must be
// shown as it is. This filter makes every label whose format was left to
// Qt's guess plain text before it is first shown; a label that needs HTML
// (a link) says so with setTextFormat(Qt::RichText). Tooltips keep their own
// format: ours escape what they show.
#pragma once

#include <QObject>

class TKelPlainTextLabels : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
