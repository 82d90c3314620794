// Mouse cursors by number, as tool controls name them: 0 is the arrow, the
// program registers its own under numbers of its choosing.
#pragma once

#include <QCursor>

#include <map>

class TKelScreenCursors {
public:
    void Register(int number, const QCursor& cursor) { Cursors[number] = cursor; }
    // The arrow for 0 and for numbers nobody registered.
    QCursor Get(int number) const;

private:
    std::map<int, QCursor> Cursors;
};

// The program's cursors.
TKelScreenCursors& ScreenCursors();
