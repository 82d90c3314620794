/*
 * Builds the open and save dialogs on Qt's own file dialog and adds a preview panel at the right:
 * a box showing a thumbnail and a label showing the file's description. When the current file
 * changes, its description is read at once and the background worker is asked for a thumbnail. The
 * thumbnail arrives later through ThumbnailArrived and is painted through the event filter.
 * Resizing the panel recomputes the box height so the label keeps room for its lines. The save
 * dialog reuses all of this with save modes and the save format rows.
 */
#include "editor/KelDialogs.h"

#include "app/framework/KelLocalText.h"
#include "editor/KelFileNames.h"
#include "view/KelCanvasPainter.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QToolTip>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Room for the file description below the thumbnail, in lines of text.
constexpr double InfoLines = 7 * 1.25;
constexpr int PreviewWidth = 200;
constexpr int PreviewBorder = 6;

} // namespace

// For a row described "Pictures" with mask "*.png;*.jpg" the filter is "Pictures (*.png *.jpg)";
// empty parts between semicolons are skipped.
QStringList NameFiltersOf(const TKelFileFormatArray& rows) {
    QStringList filters;
    for (const TKelFileFormatInfo& row : rows) {
        QStringList masks;
        for (const QString& mask :
             QString::fromStdString(row.Mask).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            // "*.*" asks for every file; Qt's "*.*" would want a dot.
            masks << (mask == QStringLiteral("*.*") ? QStringLiteral("*") : mask);
        filters << QString::fromStdString(row.Description) + QStringLiteral(" (") +
                       masks.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters;
}

TKelOpenDialog::TKelOpenDialog(QWidget* owner, const TKelFileFormats& formats)
    : QFileDialog(owner), Formats(formats) {
    // Qt's own dialog: the desktop's cannot take a preview area.
    setOption(QFileDialog::DontUseNativeDialog);
    setFileMode(QFileDialog::ExistingFile);
    setAcceptMode(QFileDialog::AcceptOpen);
    setWindowTitle(LocalText(12));

    PreviewPanel = new QWidget(this);
    PreviewPanel->setFixedWidth(PreviewWidth);
    auto* panelLayout = new QVBoxLayout(PreviewPanel);
    panelLayout->setContentsMargins(PreviewBorder, PreviewBorder, PreviewBorder, PreviewBorder);
    PreviewBox = new QWidget(PreviewPanel);
    // This is only a starting height; PlacePreviewBox resets it on every resize of the panel.
    PreviewBox->setFixedHeight(224);
    PreviewBox->installEventFilter(this);
    InfoLabel = new QLabel(PreviewPanel);
    InfoLabel->setWordWrap(true);
    InfoLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    panelLayout->addWidget(PreviewBox);
    panelLayout->addWidget(InfoLabel, 1);
    PreviewPanel->installEventFilter(this);
    // The panel becomes a new last column that spans every row of the dialog's grid.
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(PreviewPanel, 0, grid->columnCount(), grid->rowCount(), 1);

    PreviewThread = std::make_unique<TKelDialogPreviewThread>(
        Formats, *this, [this](std::unique_ptr<TKelThumbnail> thumbnail) {
            ThumbnailArrived(std::move(thumbnail));
        });
    connect(this, &QFileDialog::currentChanged, this, &TKelOpenDialog::SelectionChanged);
    // Terminating on close drops any thumbnail still queued, because the worker then reports no
    // request as current.
    connect(this, &QDialog::finished, this, [this] {
        PreviewThread->Terminate();
        QToolTip::hideText();
    });
    // Called from the base constructor, this runs the open version even for a save dialog, whose
    // constructor then loads its own rows.
    SetFilterFromFormats();
}

TKelOpenDialog::~TKelOpenDialog() {
    PreviewThread->Terminate();
}

void TKelOpenDialog::SetRows(const TKelFileFormatArray& rows) {
    setNameFilters(NameFiltersOf(rows));
}

void TKelOpenDialog::SetFilterFromFormats() {
    TKelFileFormatArray rows;
    Formats.GetOpenFormats(rows);
    SetRows(rows);
    // SetFilterIndex is 1-based and falls back to the first filter when Count() + 1 is past the
    // list.
    SetFilterIndex(Formats.Count() + 1);
}

bool TKelOpenDialog::Execute() {
    return exec() == QDialog::Accepted && !FileName().isEmpty();
}

QString TKelOpenDialog::FileName() const {
    return selectedFiles().value(0);
}

int TKelOpenDialog::FilterIndex() const {
    // A selected filter missing from the list gives indexOf -1, hence 0.
    return static_cast<int>(nameFilters().indexOf(selectedNameFilter())) + 1;
}

void TKelOpenDialog::SetFilterIndex(int index) {
    const QStringList filters = nameFilters();
    if (filters.isEmpty())
        return;
    const int row = index >= 1 && index <= filters.size() ? index - 1 : 0;
    selectNameFilter(filters[row]);
}

void TKelOpenDialog::SelectionChanged(const QString& path) {
    // Cleared at once so the previous file's picture does not stay up while the new one is built.
    Thumbnail.reset();
    std::unique_ptr<TKelFileInfo> info;
    const std::string fileName = FileNameOf(path);
    if (!path.isEmpty() && Formats.GetFileInfo(fileName, info)) {
        InfoLabel->setText(QLatin1Char('\n') + QString::fromStdString(info->GetDescription()));
        // Two pixels less in each direction keep the thumbnail inside the 1-pixel frame that
        // PaintPreview draws.
        PreviewThread->Request(fileName, PreviewBox->width() - 2, PreviewBox->height() - 2);
    } else {
        InfoLabel->clear();
    }
    PreviewBox->update();
}

void TKelOpenDialog::ThumbnailArrived(std::unique_ptr<TKelThumbnail> thumbnail) {
    Thumbnail = std::move(thumbnail);
    PreviewBox->repaint();
}

void TKelOpenDialog::PlacePreviewBox() {
    // With a font 16 pixels high the label keeps round(8.75 × 16) = 140 pixels, so a 500-pixel
    // panel leaves 500 − 12 − 140 = 348 for the box; a panel too short gives 0, not a negative
    // height.
    const int infoHeight =
        static_cast<int>(std::lround(InfoLines * InfoLabel->fontMetrics().height()));
    PreviewBox->setFixedHeight(
        std::max(0, PreviewPanel->height() - 2 * PreviewBorder - infoHeight));
}

void TKelOpenDialog::PaintPreview() {
    QPainter painter(PreviewBox);
    const QRect client = PreviewBox->rect();
    painter.fillRect(client, PreviewBox->palette().color(QPalette::Window));
    if (Thumbnail) {
        TKelCanvasPainter target(painter);
        TRect drawn;
        Thumbnail->Draw(target, Rect(0, 0, client.width(), client.height()), drawn);
    }
    painter.setPen(PreviewBox->palette().color(QPalette::Dark));
    // Shrunk by one because a 1-pixel pen would otherwise outline one pixel past the right and
    // bottom edges.
    painter.drawRect(client.adjusted(0, 0, -1, -1));
}

bool TKelOpenDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == PreviewBox && event->type() == QEvent::Paint) {
        PaintPreview();
        // Returning true consumes the paint event, so the box's own painting does not also run.
        return true;
    }
    if (watched == PreviewPanel && event->type() == QEvent::Resize)
        PlacePreviewBox();
    return QFileDialog::eventFilter(watched, event);
}

TKelSaveDialog::TKelSaveDialog(QWidget* owner, const TKelFileFormats& formats)
    : TKelOpenDialog(owner, formats) {
    setFileMode(QFileDialog::AnyFile);
    setAcceptMode(QFileDialog::AcceptSave);
    // The editor asks before replacing a file, in its own words.
    setOption(QFileDialog::DontConfirmOverwrite);
    setWindowTitle(LocalText(15));
    // Replaces the open rows that the base constructor set with the save rows.
    SetFilterFromFormats();
}

void TKelSaveDialog::SetFilterFromFormats() {
    TKelFileFormatArray rows;
    Formats.GetSaveFormats(rows);
    SetRows(rows);
}
