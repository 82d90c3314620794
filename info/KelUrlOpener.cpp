/*
 * Keeps one process-wide opener in a function-local static; OpenUrl uses it, or QDesktopServices
 * while it is empty.
 */
#include "info/KelUrlOpener.h"

#include <QDesktopServices>

#include <utility>

namespace {

TKelUrlOpener& CurrentOpener() {
    static TKelUrlOpener opener;
    return opener;
}

} // namespace

bool OpenUrl(const QUrl& url) {
    if (const TKelUrlOpener& opener = CurrentOpener())
        return opener(url);
    return QDesktopServices::openUrl(url);
}

TKelUrlOpener SetUrlOpener(TKelUrlOpener opener) {
    // std::exchange hands back the previous opener, so a test can restore it.
    return std::exchange(CurrentOpener(), std::move(opener));
}
