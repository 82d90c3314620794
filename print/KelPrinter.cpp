#include "print/KelPrinter.h"

#include <QPrinterInfo>

#include <cups/cups.h>

namespace {

std::unique_ptr<TKelPrinter>& ProgramPrinter() {
    static std::unique_ptr<TKelPrinter> printer;
    return printer;
}

} // namespace

TKelPrinter* KelPrinter() {
    return ProgramPrinter().get();
}

std::unique_ptr<TKelPrinter> SetKelPrinter(std::unique_ptr<TKelPrinter> printer) {
    std::swap(ProgramPrinter(), printer);
    return printer;
}

TKelPrinter::TKelPrinter() : QPrinter(QPrinter::HighResolution) {
    // Photos print in colour unless the user picks grey in the setup.
    setColorMode(QPrinter::Color);
}

QStringList TKelPrinter::GetPrinters() const {
    return QPrinterInfo::availablePrinterNames();
}

QString TKelPrinter::JobRefusal() const {
    // Qt hands a queue's job to CUPS when the painter ends and drops CUPS's
    // answer, which CUPS keeps as this thread's last error.
    if (outputFormat() != QPrinter::NativeFormat || !outputFileName().isEmpty())
        return QString();
    if (cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE)
        return QString();
    return QString::fromUtf8(cupsLastErrorString());
}

int TKelPrinter::PhysicalWidth() const {
    return pageLayout().fullRectPixels(resolution()).width();
}

int TKelPrinter::PhysicalHeight() const {
    return pageLayout().fullRectPixels(resolution()).height();
}

QPoint TKelPrinter::PhysicalOffset() const {
    return pageLayout().paintRectPixels(resolution()).topLeft();
}

int TKelPrinter::PageWidth() const {
    return pageLayout().paintRectPixels(resolution()).width();
}

int TKelPrinter::PageHeight() const {
    return pageLayout().paintRectPixels(resolution()).height();
}

TKelHiMetric& TKelPrinter::GetMapMode() {
    const QRect paint = pageLayout().paintRectPixels(resolution());
    // The millimetres of the very pixels a painter gets (Qt rounds the page
    // to whole points), so that both extents describe one length.
    const double millimetersPerPixel = 25.4 / resolution();
    TKelDeviceMetrics device;
    device.PrintableWidth = paint.width();
    device.PrintableHeight = paint.height();
    device.PrintableWidthMillimeters = paint.width() * millimetersPerPixel;
    device.PrintableHeightMillimeters = paint.height() * millimetersPerPixel;
    device.PhysicalOffsetX = paint.left();
    device.PhysicalOffsetY = paint.top();
    MapMode.SetFromDevice(device);
    return MapMode;
}

TKelSheet TKelPrinter::GetSheet() {
    TKelSheet sheet;
    sheet.MapMode = GetMapMode();
    sheet.PhysicalWidth = PhysicalWidth();
    sheet.PhysicalHeight = PhysicalHeight();
    const QPoint offset = PhysicalOffset();
    sheet.PhysicalOffsetX = offset.x();
    sheet.PhysicalOffsetY = offset.y();
    sheet.PageWidth = PageWidth();
    sheet.PageHeight = PageHeight();
    return sheet;
}
