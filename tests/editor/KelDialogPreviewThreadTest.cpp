/*
 * Tests the worker that builds thumbnails for a dialog's preview: files go in through Request, and
 * finished thumbnails come back through the callback given at construction. The tests spin the
 * event loop with QTest waits, since delivery is only seen there. They check that a burst of
 * requests yields only the newest, that nothing is delivered after Terminate, and that a file with
 * no thumbnail yields nothing.
 */
#include "editor/KelDialogPreviewThread.h"

#include "editor/document/KelGraphicsFormats.h"
#include "editor/document/KelGraphicsThumbnail.h"
#include "tests/core/KelTestFolder.h"
#include "tests/editor/KelTestImages.h"

#include <QObject>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The blue, green and red bytes of a thumbnail's middle pixel.
std::vector<int> MiddlePixel(const TKelThumbnail& thumbnail) {
    // The dynamic_cast to a reference throws std::bad_cast if the thumbnail is not a graphics one,
    // which fails the test.
    const auto& graphics = dynamic_cast<const TKelGraphicsThumbnail&>(thumbnail);
    const TKelPixels& pixels = graphics.Pixels();
    const uint8_t* pixel =
        pixels.PixelAddress(pixels.Left + pixels.Width / 2, pixels.Top + pixels.Height / 2);
    // Bytes are read in blue, green, red order, so a pixel of QColor(r, g, b) reads back as {b, g,
    // r}.
    return {pixel[0], pixel[1], pixel[2]};
}

TEST(DialogPreviewThread, OnlyTheNewestRequestIsDelivered) {
    const TKelTestFolder folder;
    std::vector<std::string> files;
    // File i gets red i*10 and blue 255 - i*10, so the middle pixel of a delivered thumbnail shows
    // which request produced it.
    for (int i = 0; i < 20; ++i)
        files.push_back(
            WriteTestImage(folder.Path() / QStringLiteral("f%1.png").arg(i).toStdString(), 64, 48,
                           QColor(i * 10, 0, 255 - i * 10))
                .string());
    const TKelGraphicsFormats formats;
    QObject receiver;
    std::vector<std::unique_ptr<TKelThumbnail>> delivered;
    TKelDialogPreviewThread thread(formats, receiver,
                                   [&delivered](std::unique_ptr<TKelThumbnail> thumbnail) {
                                       delivered.push_back(std::move(thumbnail));
                                   });

    // All twenty requests are made in a row, before the event loop can deliver any result.
    for (const std::string& file : files)
        thread.Request(file, 32, 32);

    ASSERT_TRUE(QTest::qWaitFor([&delivered] { return !delivered.empty(); }, 10000));
    // Whatever the worker built for earlier requests is stale by now.
    QTest::qWait(200);
    ASSERT_EQ(delivered.size(), 1u);
    // Only the last file, i = 19, may arrive: red 190 and blue 255 - 190 = 65, read back as {65,
    // 0, 190}.
    EXPECT_EQ(MiddlePixel(*delivered[0]), (std::vector<int>{255 - 190, 0, 190}));
}

TEST(DialogPreviewThread, NothingArrivesAfterTerminate) {
    const TKelTestFolder folder;
    const std::string file = WriteTestImage(folder.Path() / "a.png", 64, 48).string();
    const TKelGraphicsFormats formats;
    QObject receiver;
    int delivered = 0;
    TKelDialogPreviewThread thread(formats, receiver,
                                   [&delivered](std::unique_ptr<TKelThumbnail>) { ++delivered; });
    thread.Request(file, 32, 32);
    // Terminate comes right after Request, so the one request must not be delivered even after the
    // loop has run.
    thread.Terminate();
    EXPECT_TRUE(thread.Terminated());
    QTest::qWait(100);
    EXPECT_EQ(delivered, 0);
}

TEST(DialogPreviewThread, AFileWithoutAThumbnailDeliversNothing) {
    const TKelTestFolder folder;
    const std::string file = folder.Write("c.txt", "not an image").string();
    const TKelGraphicsFormats formats;
    QObject receiver;
    int delivered = 0;
    TKelDialogPreviewThread thread(formats, receiver,
                                   [&delivered](std::unique_ptr<TKelThumbnail>) { ++delivered; });
    thread.Request(file, 32, 32);
    QTest::qWait(200);
    EXPECT_EQ(delivered, 0);
}

} // namespace
