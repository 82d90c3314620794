/*
 * Tests the open and save dialogs that are built over QFileDialog from the editor's graphics
 * formats: their filter lists, titles, accept modes and filter indexes, and the open dialog's
 * preview panel, which shows a thumbnail and a description of the picked file. The preview tests
 * show a real dialog on the test folder, wait until its file list is filled, and click a file as a
 * user would. They then wait for the thumbnail, since it arrives later through the event loop.
 */
#include "editor/KelDialogs.h"

#include "editor/document/KelGraphicsFormats.h"
#include "tests/app/framework/KelAppFixture.h"
#include "tests/editor/KelTestImages.h"

#include <QFileSystemModel>
#include <QLabel>
#include <QListView>
#include <QTest>

namespace {

class DialogsTest : public KelAppFixture {
protected:
    // Shows dialog on the test folder once its files are listed.
    void ShowFolder(TKelOpenDialog& dialog) {
        const QString folder = QString::fromStdString(Folder.Path().string());
        dialog.setDirectory(folder);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        const auto* model = dialog.findChild<QFileSystemModel*>();
        ASSERT_NE(model, nullptr);
        // QFileSystemModel fills in its rows in the background, so the folder must show at least
        // one row before any file can be clicked.
        ASSERT_TRUE(QTest::qWaitFor(
            [model, folder] { return model->rowCount(model->index(folder)) > 0; }, 10000));
    }

    // Clicks name in the dialog's file list, as a user picks a file.
    static void ClickFile(TKelOpenDialog& dialog, const QString& name) {
        // The list is found by object name among QFileDialog's own widgets, so this works only
        // when the dialog shows those widgets rather than a native dialog.
        auto* list = dialog.findChild<QListView*>(QStringLiteral("listView"));
        ASSERT_NE(list, nullptr);
        const QAbstractItemModel& model = *list->model();
        for (int row = 0; row < model.rowCount(list->rootIndex()); ++row) {
            const QModelIndex index = model.index(row, 0, list->rootIndex());
            if (index.data().toString() == name) {
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                  list->visualRect(index).center());
                return;
            }
        }
        // A soft failure: the caller goes on, and its own wait for a thumbnail then fails as well.
        ADD_FAILURE() << "no " << name.toStdString() << " in the list";
    }

    const TKelGraphicsFormats Formats;
};

TEST_F(DialogsTest, TheOpenDialogListsEveryFormatAndSelectsAllSupported) {
    const TKelOpenDialog dialog(nullptr, Formats);
    const QStringList filters = dialog.nameFilters();
    // Six filters: the four formats, then one for all supported files, then one for all files;
    // filters[4] starts with the first format's JPEG patterns.
    ASSERT_EQ(filters.size(), 6);
    EXPECT_EQ(filters[0], QStringLiteral("JPEG (*.JPG *.JPEG)"));
    EXPECT_EQ(filters[3], QStringLiteral("BMP (*.BMP *.RLE *.DIB)"));
    EXPECT_TRUE(filters[4].startsWith(Text(146) + QStringLiteral(" (*.JPG *.JPEG *.TIF")));
    EXPECT_EQ(filters[5], Text(147) + QStringLiteral(" (*)"));
    // FilterIndex counts from one, so 5 selects filters[4], the filter for every supported format.
    EXPECT_EQ(dialog.FilterIndex(), 5);
    EXPECT_EQ(dialog.windowTitle(), Text(12));
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptOpen);
}

TEST_F(DialogsTest, TheSaveDialogListsTheSaveFormatsForTheCallerToChoose) {
    TKelSaveDialog dialog(nullptr, Formats);
    EXPECT_EQ(dialog.nameFilters().size(), 4);
    EXPECT_EQ(dialog.windowTitle(), Text(15));
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
    // The save dialog does not confirm overwrites itself; the caller has to ask.
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
    dialog.SetFilterIndex(3);
    EXPECT_EQ(dialog.FilterIndex(), 3);
    dialog.SetFilterIndex(0);
    // An index of 0 comes back as 1, the first filter.
    EXPECT_EQ(dialog.FilterIndex(), 1);
}

TEST_F(DialogsTest, SelectingAnImageShowsItsThumbnailAndDescription) {
    const std::filesystem::path image =
        WriteTestImage(Folder.Path() / "photo.png", 300, 200, QColor(0, 200, 0));
    TKelOpenDialog dialog(nullptr, Formats);
    dialog.resize(900, 500);
    ShowFolder(dialog);

    ClickFile(dialog, QStringLiteral("photo.png"));

    ASSERT_TRUE(QTest::qWaitFor([&dialog] { return dialog.Thumbnail != nullptr; }, 10000));
    // The description starts with a line break and gives the picture's size as "300 x 200".
    EXPECT_TRUE(dialog.InfoLabel->text().startsWith(QLatin1Char('\n')));
    EXPECT_TRUE(dialog.InfoLabel->text().contains(QStringLiteral("300 x 200")));
    const QImage painted = dialog.PreviewBox->grab().toImage();
    EXPECT_EQ(painted.pixelColor(painted.width() / 2, painted.height() / 2), QColor(0, 200, 0));
    // The corner is part of the box's frame rather than the picture, so it must not be the green
    // fill.
    EXPECT_NE(painted.pixelColor(0, 0), QColor(0, 200, 0)) << "the frame";
    // Seven lines of text fit below the box.
    EXPECT_LT(dialog.PreviewBox->height(),
              dialog.PreviewPanel->height() - 7 * dialog.InfoLabel->fontMetrics().height());
}

TEST_F(DialogsTest, SelectingAFolderClearsThePreview) {
    WriteTestImage(Folder.Path() / "photo.png", 30, 20);
    std::filesystem::create_directory(Folder.Path() / "sub");
    TKelOpenDialog dialog(nullptr, Formats);
    ShowFolder(dialog);
    ClickFile(dialog, QStringLiteral("photo.png"));
    ASSERT_TRUE(QTest::qWaitFor([&dialog] { return dialog.Thumbnail != nullptr; }, 10000));

    // Clicking a folder clears the preview at once, so no wait comes before the checks.
    ClickFile(dialog, QStringLiteral("sub"));

    EXPECT_EQ(dialog.Thumbnail, nullptr);
    EXPECT_TRUE(dialog.InfoLabel->text().isEmpty());
    const QImage painted = dialog.PreviewBox->grab().toImage();
    // The middle of the box shows only its window colour, so nothing of the earlier thumbnail is
    // left.
    EXPECT_EQ(painted.pixelColor(painted.width() / 2, painted.height() / 2),
              dialog.PreviewBox->palette().color(QPalette::Window));
}

} // namespace
