// A 4 x 3 image document shown at 10:1 in a 200 x 100 view (so the image
// covers device pixels (80, 35)..(120, 65)), with a test editor and a tool
// with two controls.
#pragma once

#include "editor/document/KelGraphicsDocument.h"
#include "tests/view/ViewTestDoubles.h"
#include "view/KelGraphicDocumentView.h"
#include "view/KelGraphicsView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// Collects the regions a widget is asked to paint.
class TPaintSpy : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            Painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
    QRegion Painted;
};

class GraphicsViewFixture : public ::testing::Test {
protected:
    GraphicsViewFixture() {
        FillImage(4, 3);
        View = std::make_unique<TKelGraphicsView>(Document, &Host);
        View->resize(200, 100);
        View->DocumentView->SetVisible(true);
        View->SetZoom(10, 1);
    }
    ~GraphicsViewFixture() override { View.reset(); }

    // Red 10 x, green 10 y, blue 50 at image pixel (x, y).
    void FillImage(int width, int height) {
        ASSERT_TRUE(Document.Image.Allocate(width, height, PF_BGR24));
        const TKelPixels& pixels = *Document.Image.Pixels();
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                uint8_t* pixel = pixels.PixelAddress(x, y);
                pixel[0] = 50;
                pixel[1] = static_cast<uint8_t>(10 * y);
                pixel[2] = static_cast<uint8_t>(10 * x);
            }
        }
    }
    TTestControl& AddControl(const std::string& name) {
        return TKelGraphicsToolControl::Create<TTestControl>(Tool, *View, Log, name);
    }
    TPoint Origin() const {
        return TPoint{View->MapMode().DeviceOriginX, View->MapMode().DeviceOriginY};
    }
    void Show() {
        View->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(View.get()));
        QApplication::processEvents();
    }
    // A move without buttons over point (window pixels), delivered even
    // while the view is not shown (QTest would move the system pointer).
    void MoveTo(const QPoint& point) {
        QMouseEvent event(QEvent::MouseMove, point, View->mapToGlobal(point), Qt::NoButton,
                          QGuiApplication::mouseButtons(), Qt::NoModifier);
        QApplication::sendEvent(View.get(), &event);
    }
    // Shows the view and collects what it paints from then on.
    void WatchPaints() {
        Show();
        View->installEventFilter(&Paints);
    }

    TKelGraphicsDocument Document;
    TTestHost Host;
    TTestTool Tool;
    std::vector<std::string> Log;
    TPaintSpy Paints;
    std::unique_ptr<TKelGraphicsView> View;
};
