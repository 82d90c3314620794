// The program's main window: menu bar, toolbar and panel docks, status bar
// and the glyph list. Modules add everything else through its item
// factories.
#pragma once

#include "app/framework/KelForm.h"
#include "app/framework/KelImageList.h"
#include "app/framework/KelWindowGoneFilter.h"

#include <QAction>
#include <QKeySequence>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QToolBar>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QActionGroup;
class QDockWidget;
class QMenu;

class TMainForm : public QMainWindow, public TKelForm {
public:
    TMainForm();
    ~TMainForm() override;

    // Item factories. parent is a QMenu or the QMenuBar (nullptr: the menu
    // bar); an item is inserted just before before when before is in parent,
    // else appended. Items belong to their parent.

    // A command item calling receiver->onClick when chosen; imageIndex -1
    // shows no glyph.
    template <class T>
    QAction* CreateCommandItem(const QString& caption, const QList<QKeySequence>& shortcut,
                               T* receiver, void (T::*onClick)(), int imageIndex,
                               QWidget* parent = nullptr, QAction* before = nullptr) {
        QAction* item = NewCommandItem(caption, shortcut, imageIndex, parent, before);
        connect(item, &QAction::triggered, receiver, onClick);
        return item;
    }
    QMenu* CreateSubmenuItem(const QString& caption, QWidget* parent = nullptr,
                             QAction* before = nullptr);
    QAction* CreateSeparatorItem(QWidget* parent, QAction* before = nullptr);
    // A toolbar docked at the top, with a visibility toggle in the Toolbars
    // menu that follows it.
    QToolBar* CreateToolbar(const QString& caption);
    // An item of class TItem (a QAction) in toolbar, held by reference before
    // it is set up; when setting up fails, reference is cleared and the error
    // passes on. images nullptr: the window's glyph list.
    template <class TItem, class T>
    TItem* CreateToolButton(QToolBar* toolbar, const TKelImageList* images, QAction* before,
                            const QString& caption, int imageIndex, T* receiver,
                            void (T::*onClick)(), TItem*& reference) {
        reference = new TItem(toolbar);
        try {
            connect(reference, &QAction::triggered, receiver, onClick);
            SetUpToolButton(reference, toolbar, images, before, caption, imageIndex);
        } catch (...) {
            delete reference;
            reference = nullptr;
            throw;
        }
        return reference;
    }
    // A dock widget owned by the window; its module docks it.
    QDockWidget* CreateDockablePanel();
    const TKelImageList& GetImages() const { return DefaultImages; }
    // Appends the glyph named name to the glyph list; its index, or -1 when
    // the program has no glyph of that name.
    int GetImageIndex(const QString& name);

    // own first, then the desktop's standard keys for the same command
    // (Ctrl+Y with QKeySequence::Redo adds Ctrl+Shift+Z).
    static QList<QKeySequence> ShortcutWithStandard(const QKeySequence& own,
                                                    QKeySequence::StandardKey standard);

    void ExitMenuItemClick() { close(); }
    void LanguageItemClick(const QAction& item);
    // Each toolbar toggle in the View menu takes its toolbar's caption.
    void UpdateToolbarCaptions();

    // Builds the Language menu, then the inherited Initialize.
    void Initialize() override;
    void Localize() override;
    // Without a stored placement, the first window's size.
    void AfterStartup() override;
    // Window placement and language.
    void LoadSettings(TKelSDFReader& reader) override;
    void SaveSettings(TKelSDFWriter& writer) override;

    // Without a stored placement: about two thirds of the screen's work area,
    // centred, and at least minimum where the work area has room. A stored
    // placement wins: then nothing changes.
    void PlaceFirstTime(const QSize& minimum);
    // The settings gave the window its place.
    bool PlacementRestored = false;

    // Called with a file dropped on the window (the first of a drop, when it
    // is an existing file). While unset the window takes no drops.
    std::function<void(const QString& fileName)> OnDropFile;
    // Asked before the window closes; canClose false keeps it open.
    std::function<void(bool& canClose)> OnCloseQuery;
    // Called first when the window is destroyed, while its children are all
    // there: a module lets go of the widgets it owns inside the window.
    std::function<void()> OnDestroying;

    QMenu* FileMenuItem = nullptr;
    QAction* FileMenuSeparator = nullptr;
    QAction* ExitMenuItem = nullptr;
    QMenu* ViewMenuItem = nullptr;
    QMenu* ToolbarsMenuItem = nullptr;
    QAction* ViewMenuSeparator = nullptr;
    QMenu* LanguageMenuItem = nullptr;
    QMenu* HelpMenuItem = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QAction* NewCommandItem(const QString& caption, const QList<QKeySequence>& shortcut,
                            int imageIndex, QWidget* parent, QAction* before);
    void SetUpToolButton(QAction* item, QToolBar* toolbar, const TKelImageList* images,
                         QAction* before, const QString& caption, int imageIndex);
    void InsertItem(QWidget* parent, QAction* item, QAction* before);
    void ShowMenuFromKeyboard();

    TKelImageList DefaultImages;
    // Ends the program when the native window is destroyed from outside.
    std::unique_ptr<TKelWindowGoneFilter> WindowGone;
    QActionGroup* LanguageGroup = nullptr;
    std::vector<std::pair<QAction*, QPointer<QToolBar>>> ToolbarToggles;
};

// The first window's place on work (a screen's work area): about two thirds
// of its area in its proportions, at least minimum as far as work has room,
// centred.
QRect FirstWindowRect(const QRect& work, const QSize& minimum);

// The main window; nullptr until it is created and after it is gone.
extern TMainForm* MainForm;
