// Opens addresses and files with the desktop's default handler. Tests put an
// opener of their own in place to see what would have been opened.
#pragma once

#include <QUrl>

#include <functional>

using TKelUrlOpener = std::function<bool(const QUrl& url)>;

// Opens url with the current opener (QDesktopServices::openUrl unless one is
// set); true when the handler took it.
bool OpenUrl(const QUrl& url);

// Makes opener the one OpenUrl uses; an empty one restores the desktop's.
// Returns the opener that was in place.
TKelUrlOpener SetUrlOpener(TKelUrlOpener opener);
