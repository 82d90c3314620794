/*
 * On each label's Polish event, switches an AutoText label to PlainText; tooltip labels, of class
 * QTipLabel, keep the format Qt chose.
 */
#include "app/framework/KelPlainTextLabels.h"

#include <QEvent>
#include <QLabel>

bool TKelPlainTextLabels::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Polish && !watched->inherits("QTipLabel")) {
        if (auto* label = qobject_cast<QLabel*>(watched);
            label != nullptr && label->textFormat() == Qt::AutoText)
            label->setTextFormat(Qt::PlainText);
    }
    // The event always passes on; the filter only changes the label's format.
    return QObject::eventFilter(watched, event);
}
