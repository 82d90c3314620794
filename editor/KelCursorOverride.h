// Shows one cursor over the whole program while it is in scope: the busy
// cursor while long work (opening, saving) runs, the arrow while a dialog
// asks something in the middle of it.
#pragma once

#include <QApplication>
#include <QCursor>

class TKelCursorOverride {
public:
    explicit TKelCursorOverride(Qt::CursorShape shape = Qt::WaitCursor) {
        QApplication::setOverrideCursor(QCursor(shape));
    }
    ~TKelCursorOverride() { QApplication::restoreOverrideCursor(); }
    TKelCursorOverride(const TKelCursorOverride&) = delete;
    TKelCursorOverride& operator=(const TKelCursorOverride&) = delete;
};
