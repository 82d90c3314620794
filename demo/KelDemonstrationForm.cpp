/*
 * Builds the modal list of demonstrations and hands the chosen script to the caller. The
 * constructor lays out the dialog and wires its signals, then FillList scans the folder, loads
 * each ".dsc" script, and adds one list item per script that has lines to play. Scripts keeps one
 * entry per list row in the same order, so a row number indexes both. Selecting a row enables
 * Start, and a double click presses it. ShowDemonstrationList runs the dialog, writes the
 * selection and the check box back to the caller, and moves the chosen script out of the form.
 */
#include "demo/KelDemonstrationForm.h"

#include "app/framework/KelLocalText.h"
#include "core/KelAsciiCase.h"
#include "core/KelLocalizer.h"
#include "imaging/KelPixelBuffer.h"
#include "imaging/codec/KelImageFile.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <system_error>

namespace {

// A fixed size, set in the constructor, so the icon grid wraps the same way every time.
constexpr int FormWidth = 520;
constexpr int FormHeight = 400;
// The frame around every list picture (CB CB CB).
const QColor FrameColor(203, 203, 203);

// The error_code overload makes an entry that cannot be examined count as no file instead of
// throwing; the extension is lower-cased, so "Intro.DSC" also qualifies.
bool IsDemoFile(const std::filesystem::directory_entry& entry) {
    std::error_code error;
    return entry.is_regular_file(error) && AsciiLower(entry.path().extension().string()) == ".dsc";
}

QString TitleOf(const TKelDemoScript& script) {
    const TKelLocalizer* localizer = Localizer();
    // Without a localizer the base language passed to GetTitle is 0.
    const uint16_t base = localizer != nullptr ? localizer->GetBaseLanguageId() : 0;
    return QString::fromStdString(script.GetTitle(CurrentLanguageId(), base));
}

QImage FramedPicture() {
    QImage picture(TKelDemonstrationForm::ImageSize, TKelDemonstrationForm::ImageSize,
                   QImage::Format_RGB888);
    picture.fill(Qt::white);
    return picture;
}

// Draws the outline on the outermost pixels: for a 64 by 64 picture, the rectangle from (0,0) to
// (63,63).
void DrawFrame(QImage& picture) {
    QPainter painter(&picture);
    painter.setPen(FrameColor);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(0, 0, picture.width() - 1, picture.height() - 1);
}

} // namespace

TKelDemonstrationForm::TKelDemonstrationForm(const std::filesystem::path& demoFolder,
                                             int lastDemoIndex, bool showAtStartup, QWidget* parent)
    : QDialog(parent), FShowAtStartup(showAtStartup) {
    setFixedSize(FormWidth, FormHeight);
    SelectLabel = new QLabel(this);
    SelectLabel->setWordWrap(true);
    DemoListView = new QListWidget(this);
    DemoListView->setViewMode(QListView::IconMode);
    DemoListView->setIconSize(QSize(ImageSize, ImageSize));
    DemoListView->setMovement(QListView::Static);
    DemoListView->setResizeMode(QListView::Adjust);
    DemoListView->setWordWrap(true);
    // Each grid cell is 2*64+16 = 144 wide and 64+72 = 136 high, leaving room for a wrapped title
    // under the picture.
    DemoListView->setGridSize(QSize(ImageSize * 2 + 16, ImageSize + 72));
    DemoListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DemoListView->setSelectionMode(QAbstractItemView::SingleSelection);
    ShowAtStartupCheckBox = new QCheckBox(this);
    StartButton = new QPushButton(this);
    StartButton->setDefault(true);
    StartButton->setEnabled(false);
    CloseButton = new QPushButton(this);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ShowAtStartupCheckBox);
    buttons->addStretch();
    buttons->addWidget(StartButton);
    buttons->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SelectLabel);
    layout->addWidget(DemoListView, 1);
    layout->addLayout(buttons);

    connect(StartButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(DemoListView, &QListWidget::itemSelectionChanged, this,
            [this] { DemoListViewChange(); });
    // Enter is left to the dialog, whose default button is Start.
    connect(DemoListView, &QListWidget::itemDoubleClicked, this,
            [this] { DemoListViewDblClick(); });
    connect(ShowAtStartupCheckBox, &QCheckBox::toggled, this,
            [this](bool checked) { FShowAtStartup = checked; });

    FillList(demoFolder);
    if (!Scripts.empty()) {
        // The empty check above keeps clamp's bounds ordered. With 5 scripts, a saved -1 selects
        // row 0 and a saved 9 selects row 4.
        const int index = std::clamp(lastDemoIndex, 0, static_cast<int>(Scripts.size()) - 1);
        DemoListView->setCurrentRow(index);
        DemoListView->scrollToItem(DemoListView->item(index));
    }
    // Set after the toggled connection, so FShowAtStartup follows the initial state too.
    ShowAtStartupCheckBox->setChecked(showAtStartup);
    Initialize();
}

TKelDemonstrationForm::~TKelDemonstrationForm() = default;

void TKelDemonstrationForm::FillList(const std::filesystem::path& demoFolder) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // With the error_code overloads, a missing folder yields an empty list, and a failure partway
    // through keeps the files found so far.
    for (std::filesystem::directory_iterator it(demoFolder, error), end; !error && it != end;
         it.increment(error))
        if (IsDemoFile(*it))
            files.push_back(it->path());
    // Sorting on the lower-cased full path makes the list order independent of letter case.
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
        return AsciiLower(a.string()) < AsciiLower(b.string());
    });
    for (const std::filesystem::path& file : files) {
        auto script = std::make_unique<TKelDemoScript>();
        // A file that cannot be read, or one with nothing to play, is no
        // demonstration.
        if (script->LoadFromFile(file) || script->ScriptLines == nullptr ||
            script->ScriptLines->empty())
            continue;
        // The picture named by the script's "Image" entry is looked up in the demonstrations
        // folder; without one, the placeholder is used.
        const std::string image = script->GetInfo("Image");
        const QImage picture =
            image.empty() ? PlaceholderThumbnail() : DemoThumbnail(demoFolder / image);
        auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(picture)), TitleOf(*script));
        item->setToolTip(item->text());
        DemoListView->addItem(item);
        // Pushed only for items actually added, which keeps Scripts aligned with the rows.
        Scripts.push_back(std::move(script));
    }
}

QImage TKelDemonstrationForm::DemoThumbnail(const std::filesystem::path& pictureFile) {
    // The picture goes inside the frame, not under it.
    constexpr int box = ImageSize - 2;
    TKelPixelBuffer decoded;
    // The decoder asks for a w by h buffer, and this lends it decoded in BGR24 form; a failed
    // SetFormat returns nullptr.
    const TKelPixelAllocator allocate = [&decoded](int w, int h) -> TKelPixels* {
        return decoded.SetFormat(PF_BGR24, Rect(0, 0, w, h)) ? &decoded : nullptr;
    };
    TKelImageInfo info;
    std::string error;
    if (!LoadImageThumbnail(pictureFile.string(), box, box, allocate, info, error) ||
        decoded.Width <= 0 || decoded.Height <= 0)
        return PlaceholderThumbnail();
    // The QImage reads decoded's pixels in place, so it is used only while decoded is still alive.
    const QImage source(decoded.Bits, decoded.Width, decoded.Height, decoded.Stride,
                        QImage::Format_BGR888);
    const QImage fitted = source.scaled(box, box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QImage picture = FramedPicture();
    {
        QPainter painter(&picture);
        // Centres the fitted image. A 62 by 31 result lands at ((64-62)/2, (64-31)/2) = (1, 16).
        painter.drawImage((ImageSize - fitted.width()) / 2, (ImageSize - fitted.height()) / 2,
                          fitted);
    }
    DrawFrame(picture);
    return picture;
}

QImage TKelDemonstrationForm::PlaceholderThumbnail() {
    // A grey landscape: a sun over two hills.
    QImage picture = FramedPicture();
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(230, 230, 230));
        // With no pen this fills only the inside (1 to 62); the frame drawn afterwards covers the
        // edge.
        painter.drawRect(1, 1, ImageSize - 2, ImageSize - 2);
        painter.setBrush(QColor(190, 190, 190));
        painter.drawEllipse(QPointF(44, 20), 7, 7);
        painter.setBrush(QColor(160, 160, 160));
        painter.drawPolygon(
            QPolygonF({{1, 52}, {22, 26}, {40, 48}, {50, 38}, {63, 52}, {63, 63}, {1, 63}}));
    }
    DrawFrame(picture);
    return picture;
}

void TKelDemonstrationForm::Localize() {
    setWindowTitle(LocalText(37));
    SelectLabel->setText(LocalText(910));
    ShowAtStartupCheckBox->setText(LocalText(802));
    StartButton->setText(LocalText(75));
    CloseButton->setText(LocalText(13));
    // A script handed over with TakeSelectedScript keeps its caption.
    for (int i = 0; i < DemoListView->count(); ++i)
        if (Scripts[i] != nullptr) {
            DemoListView->item(i)->setText(TitleOf(*Scripts[i]));
            DemoListView->item(i)->setToolTip(DemoListView->item(i)->text());
        }
}

int TKelDemonstrationForm::SelectedIndex() const {
    const QList<QListWidgetItem*> selected = DemoListView->selectedItems();
    return selected.isEmpty() ? -1 : DemoListView->row(selected.front());
}

TKelDemoScript* TKelDemonstrationForm::SelectedScript() const {
    const int index = SelectedIndex();
    // Can also be nullptr for a selected row whose script was already taken.
    return index < 0 ? nullptr : Scripts[index].get();
}

std::unique_ptr<TKelDemoScript> TKelDemonstrationForm::TakeSelectedScript() {
    const int index = SelectedIndex();
    return index < 0 ? nullptr : std::move(Scripts[index]);
}

void TKelDemonstrationForm::DemoListViewChange() {
    StartButton->setEnabled(SelectedIndex() >= 0);
}

void TKelDemonstrationForm::DemoListViewDblClick() {
    // Runs only while a row is selected, the same rule DemoListViewChange uses to enable Start.
    if (StartButton->isEnabled())
        StartButton->click();
}

std::optional<TKelDemonstrationChoice> ShowDemonstrationList(QWidget* parent,
                                                             const std::filesystem::path& folder,
                                                             int& lastDemoIndex,
                                                             bool& showAtStartup) {
    TKelDemonstrationForm form(folder, lastDemoIndex, showAtStartup, parent);
    const bool started = form.exec() == QDialog::Accepted;
    // The position and the check box are written back even when the list was closed, so the caller
    // can keep them either way.
    lastDemoIndex = form.SelectedIndex();
    showAtStartup = form.ShowAtStartup();
    // Checking SelectedScript first guarantees that TakeSelectedScript below returns a script,
    // which choice.Script->FileName relies on.
    if (!started || form.SelectedScript() == nullptr)
        return std::nullopt;
    TKelDemonstrationChoice choice;
    choice.Index = lastDemoIndex;
    choice.Script = form.TakeSelectedScript();
    choice.FileName = choice.Script->FileName;
    return choice;
}
