/*
 * Builds the main window's fixed menus, central workspace, status bar and glyph list in the
 * constructor; modules then add items through the factory methods, each of which places its item
 * with InsertItem, using the menu bar when there is no parent. Localize replaces the placeholder
 * captions and posts UpdateToolbarCaptions, so the toolbar toggles take their toolbars' new titles
 * once every other component has its texts. Initialize fills the Language menu from the localizer.
 * LoadSettings restores placement and language, and AfterStartup sizes the window only when no
 * placement was restored. An accepted close, or the native window vanishing, ends the event loop.
 */
#include "app/framework/KelMainForm.h"

#include "app/framework/KelApplication.h"
#include "app/framework/KelLocalText.h"
#include "app/framework/KelSettingsRecord.h"
#include "app/framework/KelWindowPlacement.h"
#include "core/KelLocalizer.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QUrl>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>

// Resources of a static library must be registered by name, from outside
// any namespace.
static void RegisterGlyphResources() {
    Q_INIT_RESOURCE(glyphs);
}

// Assigned outside this file; the destructor clears it only while it still names this window.
TMainForm* MainForm = nullptr;

namespace {

// {7AF6D7FF-618B-41D9-882E-419D500DF28B}
constexpr TGuid SectionGuid{
    0x7AF6D7FF, 0x618B, 0x41D9, {0x88, 0x2E, 0x41, 0x9D, 0x50, 0x0D, 0xF2, 0x8B}};

// The built-in glyphs by index; the empty slots are glyphs no part of the
// program shows, kept so the others keep their indices.
constexpr std::array<const char*, 10> DefaultGlyphs{nullptr, "Open",  "Save",  "Print", nullptr,
                                                    nullptr, nullptr, nullptr, "Undo",  "Redo"};

// Resource path of a bundled glyph, e.g. "Open" gives :/glyphs/Open.svg inside the glyphs resource
// registered above.
QString GlyphPath(const QString& name) {
    return QStringLiteral(":/glyphs/") + name + QStringLiteral(".svg");
}

// The desktop's icon for a command where its theme has one (by the
// freedesktop name); ours otherwise, and always for the tools.
QIcon Glyph(const QString& name) {
    static const std::map<QString, QString> ThemeNames{
        {QStringLiteral("Open"), QStringLiteral("document-open")},
        {QStringLiteral("Save"), QStringLiteral("document-save-as")},
        {QStringLiteral("Print"), QStringLiteral("document-print")},
        {QStringLiteral("Undo"), QStringLiteral("edit-undo")},
        {QStringLiteral("Redo"), QStringLiteral("edit-redo")},
        {QStringLiteral("PrevImage"), QStringLiteral("go-previous")},
        {QStringLiteral("NextImage"), QStringLiteral("go-next")},
        {QStringLiteral("ZoomIn"), QStringLiteral("zoom-in")},
        {QStringLiteral("ZoomOut"), QStringLiteral("zoom-out")},
        {QStringLiteral("ActualSize"), QStringLiteral("zoom-original")},
        {QStringLiteral("BestFit"), QStringLiteral("zoom-fit-best")},
    };
    // The bundled icon is built first because fromTheme returns it as the fallback when the
    // desktop theme lacks the name.
    const QIcon ours(GlyphPath(name));
    const auto theme = ThemeNames.find(name);
    return theme != ThemeNames.end() ? QIcon::fromTheme(theme->second, ours) : ours;
}

// Refreshes every Language item: checks the one whose id, kept in the item's data, is current, and
// sets its text to the localizer's name for that id; with no localizer the text is empty.
void SetLanguageTexts(QMenu& menu) {
    const uint16_t current = CurrentLanguageId();
    for (QAction* item : menu.actions()) {
        const auto id = static_cast<uint16_t>(item->data().toUInt());
        item->setChecked(id == current);
        std::string name;
        if (const TKelLocalizer* localizer = Localizer())
            localizer->GetLanguageName(id, name);
        item->setText(QString::fromStdString(name));
    }
}

} // namespace

TMainForm::TMainForm() {
    RegisterGlyphResources();
    // Each DefaultGlyphs slot keeps its position in DefaultImages, so index 1 is Open and 8 is
    // Undo; a null slot holds a null icon.
    for (const char* glyph : DefaultGlyphs)
        DefaultImages.Add(glyph != nullptr ? Glyph(QString::fromLatin1(glyph)) : QIcon());

    setWindowTitle(KelApplication() != nullptr ? KelApplication()->GetTitle() : QString());
    resize(622, 350);
    setAcceptDrops(true);
    setIconSize(QSize(16, 16));

    // The captions below stand until Localize replaces them.
    menuBar()->setWindowTitle(QStringLiteral("Menu"));
    // The order of these calls is the order of the menus: File, View, Help; within View come
    // Toolbars, a separator, then Language.
    FileMenuItem = CreateSubmenuItem(QStringLiteral("File"));
    FileMenuSeparator = CreateSeparatorItem(FileMenuItem);
    // Image index -1 gives the Exit item no glyph.
    ExitMenuItem = NewCommandItem(QStringLiteral("Exit"), {}, -1, FileMenuItem, nullptr);
    connect(ExitMenuItem, &QAction::triggered, this, &TMainForm::ExitMenuItemClick);
    ViewMenuItem = CreateSubmenuItem(QStringLiteral("View"));
    ToolbarsMenuItem = CreateSubmenuItem(QStringLiteral("Toolbars"), ViewMenuItem);
    ViewMenuSeparator = CreateSeparatorItem(ViewMenuItem);
    LanguageMenuItem = CreateSubmenuItem(QStringLiteral("Language"), ViewMenuItem);
    // A QActionGroup is exclusive by default, so only one language item can be checked at a time;
    // the group belongs to the Language menu.
    LanguageGroup = new QActionGroup(LanguageMenuItem);
    HelpMenuItem = CreateSubmenuItem(QStringLiteral("Help"));

    // The workspace behind documents, in the colour Qt gives such areas.
    auto* workspace = new QWidget(this);
    workspace->setBackgroundRole(QPalette::Dark);
    workspace->setAutoFillBackground(true);
    setCentralWidget(workspace);
    // Called for its side effect: QMainWindow creates the status bar on its first request.
    statusBar();

    // Alt opens the menu bar in Qt itself; F10 does as on GNOME desktops.
    auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(menuKey, &QShortcut::activated, this, &TMainForm::ShowMenuFromKeyboard);

    // Nothing can be asked without a window: the program ends, its settings
    // written as after any other end of the event loop.
    WindowGone = std::make_unique<TKelWindowGoneFilter>(*this, [] { QCoreApplication::quit(); });
    // Stays installed for the window's lifetime; the destructor removes it before WindowGone is
    // freed.
    QCoreApplication::instance()->installNativeEventFilter(WindowGone.get());
}

TMainForm::~TMainForm() {
    // Removed first, so no native event reaches the filter while the window is being torn down.
    QCoreApplication::instance()->removeNativeEventFilter(WindowGone.get());
    if (OnDestroying)
        OnDestroying();
    if (MainForm == this)
        MainForm = nullptr;
}

void TMainForm::InsertItem(QWidget* parent, QAction* item, QAction* before) {
    // A before that is nullptr, or not among target's actions, turns the insert into an append
    // rather than an error.
    QWidget* target = parent != nullptr ? parent : menuBar();
    if (before != nullptr && target->actions().contains(before))
        target->insertAction(before, item);
    else
        target->addAction(item);
}

QAction* TMainForm::NewCommandItem(const QString& caption, const QList<QKeySequence>& shortcut,
                                   int imageIndex, QWidget* parent, QAction* before) {
    // The item's Qt parent is the menu it goes into, or the menu bar, so it is deleted with that
    // menu; -1 or any out-of-range index gives a null icon.
    auto* item = new QAction(DefaultImages.Icon(imageIndex), caption,
                             parent != nullptr ? parent : menuBar());
    item->setShortcuts(shortcut);
    InsertItem(parent, item, before);
    return item;
}

QMenu* TMainForm::CreateSubmenuItem(const QString& caption, QWidget* parent, QAction* before) {
    auto* submenu = new QMenu(caption, parent != nullptr ? parent : menuBar());
    InsertItem(parent, submenu->menuAction(), before);
    return submenu;
}

QAction* TMainForm::CreateSeparatorItem(QWidget* parent, QAction* before) {
    auto* separator = new QAction(parent != nullptr ? parent : menuBar());
    separator->setSeparator(true);
    InsertItem(parent, separator, before);
    return separator;
}

QToolBar* TMainForm::CreateToolbar(const QString& caption) {
    auto* toolbar = new QToolBar(caption, this);
    addToolBar(Qt::TopToolBarArea, toolbar);
    // The toggle lives in the Toolbars menu. triggered drives the toolbar's visibility, and
    // visibilityChanged keeps the check mark in step when the toolbar is shown or hidden some
    // other way.
    auto* toggle = new QAction(caption, ToolbarsMenuItem);
    toggle->setCheckable(true);
    // A new toolbar shows with its window.
    toggle->setChecked(true);
    connect(toggle, &QAction::triggered, toolbar, &QToolBar::setVisible);
    connect(toolbar, &QToolBar::visibilityChanged, toggle, &QAction::setChecked);
    ToolbarsMenuItem->addAction(toggle);
    // Kept so UpdateToolbarCaptions can find each toggle's toolbar; the QPointer turns null if
    // that toolbar is deleted.
    ToolbarToggles.emplace_back(toggle, toolbar);
    return toolbar;
}

void TMainForm::SetUpToolButton(QAction* item, QToolBar* toolbar, const TKelImageList* images,
                                QAction* before, const QString& caption, int imageIndex) {
    item->setIcon((images != nullptr ? images : &DefaultImages)->Icon(imageIndex));
    item->setText(caption);
    item->setToolTip(caption);
    // The same placement rule as InsertItem, applied to the toolbar.
    if (before != nullptr && toolbar->actions().contains(before))
        toolbar->insertAction(before, item);
    else
        toolbar->addAction(item);
}

QDockWidget* TMainForm::CreateDockablePanel() {
    return new QDockWidget(this);
}

int TMainForm::GetImageIndex(const QString& name) {
    const QString path = GlyphPath(name);
    // Only names with a bundled SVG count, even when the theme has an icon of that name. Each call
    // appends a new glyph, so asking twice for the same name yields two indices.
    if (!QFile::exists(path))
        return -1;
    return DefaultImages.Add(Glyph(name));
}

QList<QKeySequence> TMainForm::ShortcutWithStandard(const QKeySequence& own,
                                                    QKeySequence::StandardKey standard) {
    // own stays first, and QAction treats the first key as the primary shortcut; standard keys
    // already in the list are not added again.
    QList<QKeySequence> keys{own};
    for (const QKeySequence& key : QKeySequence::keyBindings(standard)) {
        if (!keys.contains(key))
            keys.append(key);
    }
    return keys;
}

void TMainForm::LanguageItemClick(const QAction& item) {
    SetLanguage(static_cast<uint16_t>(item.data().toUInt()));
}

void TMainForm::UpdateToolbarCaptions() {
    // Walks View and its submenus recursively, so the toggles inside Toolbars are reached;
    // std::function lets the lambda call itself.
    const std::function<void(const QMenu&)> walk = [&](const QMenu& menu) {
        for (QAction* item : menu.actions()) {
            const auto toggle = std::find_if(ToolbarToggles.begin(), ToolbarToggles.end(),
                                             [item](const auto& t) { return t.first == item; });
            // A deleted toolbar leaves its toggle's text as it was.
            if (toggle != ToolbarToggles.end() && toggle->second)
                item->setText(toggle->second->windowTitle());
            if (const QMenu* submenu = item->menu())
                walk(*submenu);
        }
    };
    walk(*ViewMenuItem);
}

void TMainForm::Initialize() {
    // Without a localizer the list stays empty and the Language menu has no items.
    std::vector<TKelLanguage> languages;
    if (const TKelLocalizer* localizer = Localizer())
        localizer->GetLanguages(languages);
    for (const TKelLanguage& language : languages) {
        QAction* item = LanguageMenuItem->addAction(QString::fromStdString(language.Name));
        item->setCheckable(true);
        // The language id stored here is read back by SetLanguageTexts and LanguageItemClick.
        item->setData(language.Id);
        item->setChecked(language.Id == CurrentLanguageId());
        LanguageGroup->addAction(item);
        // item belongs to the Language menu, so the pointer captured here lives as long as the
        // connection's sender.
        connect(item, &QAction::triggered, this, [this, item] { LanguageItemClick(*item); });
    }
    TKelForm::Initialize();
}

void TMainForm::Localize() {
    TKelForm::Localize();
    menuBar()->setWindowTitle(LocalText(161));
    FileMenuItem->setTitle(LocalText(10));
    ExitMenuItem->setText(LocalText(23));
    ViewMenuItem->setTitle(LocalText(34));
    ToolbarsMenuItem->setTitle(LocalText(163));
    LanguageMenuItem->setTitle(LocalText(41));
    HelpMenuItem->setTitle(LocalText(46));
    // Re-checks and re-names the language items for the language now in use.
    SetLanguageTexts(*LanguageMenuItem);
    // After every other component has taken its new texts, toolbars included.
    if (TKelApplication* application = KelApplication())
        application->PostDeferredCall(TKelMethod::Of<&TMainForm::UpdateToolbarCaptions>(this));
}

void TMainForm::LoadSettings(TKelSDFReader& reader) {
    TKelForm::LoadSettings(reader);
    // Without the window's section nothing is read, and LeaveNode is skipped because no node was
    // entered.
    if (!reader.FindGuidNode(1, SectionGuid))
        return;
    if (const auto placement = ReadSettingsRecord<TKelWindowPlacement>(reader, 2))
        PlacementRestored = placement->Apply(*this);
    // SetLanguage runs only when the value is present, and only its low 16 bits are used, e.g.
    // 65537 becomes 1.
    int32_t language = CurrentLanguageId();
    if (reader.ReadInteger(1, language))
        SetLanguage(static_cast<uint16_t>(language & 0xFFFF));
    reader.LeaveNode();
}

void TMainForm::AfterStartup() {
    TKelForm::AfterStartup();
    // minimumSizeHint is the smallest size the laid-out content accepts, so the first size never
    // clips it.
    PlaceFirstTime(minimumSizeHint());
}

void TMainForm::PlaceFirstTime(const QSize& minimum) {
    // With no screen there is no work area to measure, so the window keeps its current size.
    if (PlacementRestored || screen() == nullptr)
        return;
    // The window's current size also counts as a minimum.
    setGeometry(FirstWindowRect(screen()->availableGeometry(), minimum.expandedTo(size())));
    // A hidden window gets no resize event: its layout is redone here, so
    // that its children have their sizes now.
    layout()->invalidate();
    layout()->activate();
}

QRect FirstWindowRect(const QRect& work, const QSize& minimum) {
    // Two thirds of the area, in the work area's proportions.
    const double side = std::sqrt(2.0 / 3.0);
    const QSize wanted =
        QSize(static_cast<int>(work.width() * side), static_cast<int>(work.height() * side))
            .expandedTo(minimum)
            .boundedTo(work.size());
    // The frame the window manager adds is not known before the window
    // shows; the client area is centred.
    QRect placed(QPoint(), wanted);
    placed.moveCenter(work.center());
    return placed;
}

void TMainForm::SaveSettings(TKelSDFWriter& writer) {
    TKelForm::SaveSettings(writer);
    // Mirrors LoadSettings: the section node holds the placement record as item 2 and the language
    // id as integer 1, and EndNode closes it.
    writer.WriteGuidNode(1, SectionGuid);
    WriteSettingsRecord(writer, 2, TKelWindowPlacement::Capture(*this));
    writer.WriteInteger(1, CurrentLanguageId());
    writer.EndNode();
}

void TMainForm::closeEvent(QCloseEvent* event) {
    bool canClose = true;
    // Any handler can veto the close; with no handler set the window closes.
    if (OnCloseQuery)
        OnCloseQuery(canClose);
    if (!canClose) {
        event->ignore();
        return;
    }
    // The base handling can still leave the event rejected, so the program quits only after an
    // accepted close.
    QMainWindow::closeEvent(event);
    // The main window's closing ends the program, whatever else is open.
    if (event->isAccepted())
        QCoreApplication::quit();
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
    // A drag that is not accepted shows no drop cursor, so while OnDropFile is unset nothing can
    // be dropped.
    if (OnDropFile && event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* event) {
    if (!OnDropFile)
        return;
    // Accepted before the checks, so a drop of folders or remote URLs is taken but ignored.
    event->acceptProposedAction();
    const QList<QUrl> urls = event->mimeData()->urls();
    // Only the first URL is considered.
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return;
    const QString fileName = urls.first().toLocalFile();
    // Folders and missing paths are skipped.
    if (QFileInfo(fileName).isFile())
        OnDropFile(fileName);
}

void TMainForm::ShowMenuFromKeyboard() {
    // Activates the first visible, enabled top-level menu, normally File; does nothing when none
    // qualifies.
    for (QAction* menu : menuBar()->actions()) {
        if (menu->isVisible() && menu->isEnabled()) {
            menuBar()->setActiveAction(menu);
            return;
        }
    }
}
