// The program's single printer: Qt's printer with the measurements the print
// dialog needs, a map mode in hundredths of a millimetre from the sheet's
// corner, and the list of the system's printer queues.
#pragma once

#include "print/layout/KelPrintLayout.h"
#include "view/geometry/KelMapMode.h"

#include <QPrinter>
#include <QStringList>

#include <memory>

class TKelPrinter : public QPrinter {
public:
    // The system's default printer (PDF output when there is none), at the
    // printer's own resolution.
    TKelPrinter();

    // The system's printer queues; tests put in their own.
    virtual QStringList GetPrinters() const;
    bool HasPrinters() const { return !GetPrinters().isEmpty(); }

    // Why the print system refused the job the painter just ended on this
    // printer, in the print system's words; empty when it took the job or
    // the output went to a file. Ask right after QPainter::end.
    QString JobRefusal() const;

    // The whole sheet, device pixels.
    int PhysicalWidth() const;
    int PhysicalHeight() const;
    // From the sheet's corner to the printable area's, device pixels.
    QPoint PhysicalOffset() const;
    // The printable area, device pixels.
    int PageWidth() const;
    int PageHeight() const;
    // Set afresh from the current printer and paper on every call: logical
    // units are 0.01 mm from the sheet's corner, device points are relative
    // to the printable area's corner (where a QPainter on the printer starts).
    TKelHiMetric& GetMapMode();
    // All of the above at once, for the layout.
    TKelSheet GetSheet();

private:
    TKelHiMetric MapMode;
};

// The program's printer; nullptr when there is none.
TKelPrinter* KelPrinter();
// Makes printer the program's printer and returns the previous one.
std::unique_ptr<TKelPrinter> SetKelPrinter(std::unique_ptr<TKelPrinter> printer);
