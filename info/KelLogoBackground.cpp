#include "info/KelLogoBackground.h"

#include <QPaintEvent>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>

// Resources of a static library must be registered by name, from outside
// any namespace.
static void RegisterAboutResources() {
    Q_INIT_RESOURCE(about);
}

namespace {

// Rendered at twice its size, so the picture stays sharp on screens with two
// device pixels per window pixel.
constexpr int PictureScale = 2;

} // namespace

TKelLogoBackground::TKelLogoBackground(QWidget* parent) : QWidget(parent) {
    RegisterAboutResources();
    // The picture covers every pixel: nothing to erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool TKelLogoBackground::LoadPicture(const QString& name) {
    Picture = QImage();
    QSvgRenderer renderer(QStringLiteral(":/about/") + name + QStringLiteral(".svg"));
    if (!renderer.isValid() || renderer.defaultSize().isEmpty()) {
        update();
        return false;
    }
    QImage picture(renderer.defaultSize() * PictureScale, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    renderer.render(&painter);
    painter.end();
    picture.setDevicePixelRatio(PictureScale);
    Picture = picture;
    update();
    return true;
}

int TKelLogoBackground::PictureWidth() const {
    return static_cast<int>(std::lround(Picture.deviceIndependentSize().width()));
}

void TKelLogoBackground::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setClipRegion(event->region());
    if (Picture.isNull()) {
        painter.fillRect(rect(), palette().window());
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), Picture);
}
