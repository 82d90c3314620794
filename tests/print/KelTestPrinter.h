// A printer for the tests: a PDF file instead of a queue, Letter at 254 dpi
// (one device pixel is 0.1 mm) with margins of 1 in left and bottom and 0.5 in
// top and right, and a printer list the test chooses. Qt keeps pages and
// margins in whole points, which these are.
#pragma once

#include "print/KelPrinter.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>

class TKelTestPrinter : public TKelPrinter {
public:
    explicit TKelTestPrinter(const QString& outputFile,
                             QStringList printers = {QStringLiteral("Test")})
        : Printers(std::move(printers)) {
        setOutputFormat(QPrinter::PdfFormat);
        setOutputFileName(outputFile);
        setResolution(254);
        setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                  QMarginsF(1, 0.5, 0.5, 1), QPageLayout::Inch));
    }
    QStringList GetPrinters() const override { return Printers; }

    QStringList Printers;
};
