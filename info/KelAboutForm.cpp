/*
 * Builds and runs the about dialog: a tab bar above a picture control, with one label on the
 * picture for each information row. The constructor loads the picture before adding labels,
 * because the layout scales row positions by the control's width over the picture's width.
 * AddLabels creates a tab for each page that the rows name. Switching tabs only toggles label
 * visibility. A link label keeps its full address in its tooltip, and a click hands that address
 * to the desktop's URL handler.
 */
#include "info/KelAboutForm.h"

#include "app/framework/KelLocalText.h"
#include "info/KelHelp.h"
#include "info/KelLogoBackground.h"
#include "info/KelUrlOpener.h"

#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTabBar>
#include <QTextDocument>
#include <QUrl>

#include <optional>

namespace {

// The client area and the tab control's place in it, in window pixels.
constexpr int FormWidth = 499;
// The tab bar and the picture control fill this fixed client area less TabMargin on each side; the
// picture control takes the height the tab bar leaves.
constexpr int FormHeight = 334;
constexpr int TabMargin = 4;
constexpr qreal LabelPointSize = 8;

// A link's caption: the host of a web address; a file has no host worth
// showing ("usr"), so a page shows its title.
QString LinkCaption(const QUrl& url) {
    if (url.isLocalFile()) {
        const QString title = HelpPageTitle(url.toLocalFile().toStdString());
        return title.isEmpty() ? url.fileName() : title;
    }
    return AboutLinkHost(url.toString());
}

} // namespace

QString AboutPageCaption(int page) {
    switch (page) {
    case 0:
        return LocalText(47);
    case 1:
        return LocalText(53);
    case 2:
        return LocalText(167);
    default:
        return {};
    }
}

QString HelpPageTitle(const std::filesystem::path& path) {
    // A page that cannot be opened gives an empty title. Only the first 1 << 20 bytes are parsed,
    // so a title placed beyond them is not found.
    QFile file(QString::fromStdString(path.string()));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QTextDocument page;
    page.setHtml(QString::fromUtf8(file.read(1 << 20)));
    return page.metaInformation(QTextDocument::DocumentTitle).trimmed();
}

void TKelAboutLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // Fires only for a left-button release inside the label, so pressing on a link and dragging
    // off it opens nothing.
    if (OnClick && event->button() == Qt::LeftButton &&
        rect().contains(event->position().toPoint()))
        OnClick();
}

TKelAboutForm::TKelAboutForm(const TKelAboutInformation& information,
                             const std::filesystem::path& helpFolder, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("About"));
    setFixedSize(FormWidth, FormHeight);
    AboutTabControl = new QTabBar(this);
    AboutTabControl->setExpanding(false);
    AboutTabControl->setDrawBase(true);
    AboutTabControl->addTab(QStringLiteral("About"));
    // The first tab always holds page 0; AddLabels appends tabs for other pages in the order their
    // rows first appear.
    AboutTabControl->setTabData(0, 0);
    const int tabHeight = AboutTabControl->sizeHint().height();
    AboutTabControl->setGeometry(TabMargin, TabMargin, FormWidth - 2 * TabMargin, tabHeight);
    LogoBackground = new TKelLogoBackground(this);
    LogoBackground->setGeometry(TabMargin, TabMargin + tabHeight, FormWidth - 2 * TabMargin,
                                FormHeight - 2 * TabMargin - tabHeight);
    // The rows place captions in fixed widths made for a small dialog font.
    QFont labelFont = LogoBackground->font();
    labelFont.setPointSizeF(LabelPointSize);
    LogoBackground->setFont(labelFont);
    // Must come before AddLabels, which reads the picture's width to scale the rows.
    LogoBackground->LoadPicture(information.PictureName);
    AddLabels(information.Rows, helpFolder);
    connect(AboutTabControl, &QTabBar::currentChanged, this, [this] { AboutTabControlChange(); });
    // Called once here because the signal fires only on later changes; without this call, the
    // labels of every page would show together at first.
    AboutTabControlChange();
    Initialize();
}

int TKelAboutForm::TabOfPage(int page) const {
    for (int tab = 0; tab < AboutTabControl->count(); ++tab) {
        if (AboutTabControl->tabData(tab).toInt() == page)
            return tab;
    }
    return -1;
}

QString TKelAboutForm::RowText(const TKelAboutInfo& row, const std::filesystem::path& helpFolder) {
    switch (row.Text.Kind) {
    case TKelAboutText::String:
        return LocalText(row.Text.Number);
    case TKelAboutText::Literal:
        return row.Text.Text;
    case TKelAboutText::Version:
        return QStringLiteral(VERLOME_VERSION);
    case TKelAboutText::HelpPage:
        // HelpPagePath falls back to the English page when the current language has none, so this
        // URL can name a file that does not exist if English is missing too.
        return QUrl::fromLocalFile(
                   QString::fromStdString(
                       HelpPagePath(helpFolder, CurrentLanguageId(), row.Text.Number).string()))
            .toString();
    }
    return {};
}

TKelAboutLabel* TKelAboutForm::MakeLabel(const TKelAboutInfo& row,
                                         const std::filesystem::path& helpFolder) {
    auto* label = new TKelAboutLabel(LogoBackground, row.Page);
    QString text = RowText(row, helpFolder);
    if (row.Flags & AboutLink) {
        label->setToolTip(text);
        // The tooltip keeps the full address for LinkLabelClick, while the visible text is cut
        // down to the caption; a flagged colon is added after that caption.
        label->OnClick = [this, label] { LinkLabelClick(*label); };
        text = LinkCaption(QUrl(text));
    }
    if (row.Flags & AboutAppendColon)
        text += u':';
    label->setTextFormat(Qt::PlainText);
    label->setText(text);

    QFont font = label->font();
    font.setBold(row.Flags & AboutBold);
    font.setUnderline(row.Flags & AboutLink);
    label->setFont(font);
    QPalette colours = label->palette();
    // White takes precedence over the link colour, so a row flagged both white and link shows
    // white but is still underlined and clickable.
    if (row.Flags & AboutWhite)
        colours.setColor(QPalette::WindowText, Qt::white);
    else if (row.Flags & AboutLink)
        colours.setColor(QPalette::WindowText, Qt::blue);
    else
        colours.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(colours);
    if (row.Flags & AboutLink)
        label->setCursor(Qt::PointingHandCursor);
    label->setWordWrap(row.Flags & AboutWordWrap);
    label->setAlignment((row.Flags & AboutRightAligned ? Qt::AlignRight : Qt::AlignLeft) |
                        Qt::AlignTop);
    return label;
}

void TKelAboutForm::AddLabels(const std::vector<TKelAboutInfo>& rows,
                              const std::filesystem::path& helpFolder) {
    for (const TKelAboutInfo& row : rows) {
        Labels.push_back(MakeLabel(row, helpFolder));
        // Page 0 already has its tab and negative pages show on every tab, so only positive pages
        // not yet seen get a new tab; for example, the credits rows add tab 1 once, at their first
        // row.
        if (row.Page > 0 && TabOfPage(row.Page) < 0) {
            const int tab = AboutTabControl->addTab(AboutPageCaption(row.Page));
            AboutTabControl->setTabData(tab, row.Page);
        }
    }

    // Layout runs only after every label exists, because measure looks labels up by row index in
    // Labels, which grows in row order.
    const QFontMetrics metrics(LogoBackground->font());
    const TKelAboutFontMetrics font{metrics.height(), metrics.leading(),
                                    metrics.averageCharWidth()};
    const int numerator = LogoBackground->width();
    const int denominator =
        LogoBackground->PictureWidth() != 0 ? LogoBackground->PictureWidth() : numerator;
    const auto measure = [this](size_t row, std::optional<int> width) {
        const TKelAboutLabel& label = *Labels.at(row);
        const QSize own = label.sizeHint();
        if (!width)
            return TKelAboutSize{own.width(), own.height()};
        // When a width is given, a wrapping label reports the height its text needs at that width;
        // a non-wrapping label keeps its own height.
        return TKelAboutSize{*width,
                             label.wordWrap() ? label.heightForWidth(*width) : own.height()};
    };
    const std::vector<TKelAboutBox> boxes =
        LayoutAboutLabels(rows, font, numerator, denominator, measure);
    for (size_t row = 0; row < boxes.size(); ++row)
        Labels[row]->setGeometry(boxes[row].Left, boxes[row].Top, boxes[row].Width,
                                 boxes[row].Height);
}

void TKelAboutForm::AboutTabControlChange() {
    // The page comes from the tab's data, not its index, so tabs added out of page order still
    // show the right labels.
    const int page = AboutTabControl->tabData(AboutTabControl->currentIndex()).toInt();
    for (TKelAboutLabel* label : Labels)
        label->setVisible(label->Page == page || label->Page < 0);
}

void TKelAboutForm::LinkLabelClick(const TKelAboutLabel& label) {
    // A label without a tooltip, which is any label that is not a link, opens nothing.
    if (!label.toolTip().isEmpty())
        OpenUrl(QUrl(label.toolTip()));
}

void TKelAboutForm::Localize() {
    // Replaces the fixed "About" title set in the constructor; each tab's caption follows its page
    // number, not its position.
    setWindowTitle(LocalText(47));
    for (int tab = 0; tab < AboutTabControl->count(); ++tab)
        AboutTabControl->setTabText(tab, AboutPageCaption(AboutTabControl->tabData(tab).toInt()));
}

void TKelAboutForm::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        reject();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}
