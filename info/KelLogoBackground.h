// The about box's page: a picture stretched over the whole control, with the
// labels laid over it.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

class TKelLogoBackground : public QWidget {
public:
    explicit TKelLogoBackground(QWidget* parent = nullptr);

    // Replaces the picture by the program's picture resource name (an SVG in
    // the resource file under :/about/); false, with no picture, when there
    // is none.
    bool LoadPicture(const QString& name);
    const QImage& GetPicture() const { return Picture; }
    // In picture pixels; 0 without a picture.
    int PictureWidth() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage Picture;
};
