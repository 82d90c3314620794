// The open and save dialogs: Qt's own (non-native) file dialog with a
// preview area on its right, a thumbnail of the selected file drawn by a
// background worker above a text describing the file. The format registry
// gives the type list, the descriptions and the thumbnails.
#pragma once

#include "core/KelFileFormats.h"
#include "editor/KelDialogPreviewThread.h"

#include <QFileDialog>
#include <QString>

#include <memory>

class QLabel;

class TKelOpenDialog : public QFileDialog {
public:
    // formats must outlive the dialog.
    TKelOpenDialog(QWidget* owner, const TKelFileFormats& formats);
    ~TKelOpenDialog() override;

    // The type list: every format, then all supported files (selected), then
    // all files.
    virtual void SetFilterFromFormats();
    // Runs the dialog; true when the user confirmed a file name.
    bool Execute();
    // The confirmed file.
    QString FileName() const;
    // The selected row of the type list, counting from 1; 0 selects the first.
    int FilterIndex() const;
    void SetFilterIndex(int index);

    // Frames the preview box and draws the thumbnail in it.
    void PaintPreview();

    QWidget* PreviewPanel = nullptr;
    QWidget* PreviewBox = nullptr;
    QLabel* InfoLabel = nullptr;
    std::unique_ptr<TKelDialogPreviewThread> PreviewThread;
    std::unique_ptr<TKelThumbnail> Thumbnail;

protected:
    // The rows as the type list shows them.
    void SetRows(const TKelFileFormatArray& rows);
    bool eventFilter(QObject* watched, QEvent* event) override;

    const TKelFileFormats& Formats;

private:
    void SelectionChanged(const QString& path);
    void ThumbnailArrived(std::unique_ptr<TKelThumbnail> thumbnail);
    void PlacePreviewBox();
};

class TKelSaveDialog : public TKelOpenDialog {
public:
    TKelSaveDialog(QWidget* owner, const TKelFileFormats& formats);

    // The save formats; the caller selects the row.
    void SetFilterFromFormats() override;
};

// "Description (*.a *.b)" for each row, the filters as Qt's dialog shows them.
QStringList NameFiltersOf(const TKelFileFormatArray& rows);
