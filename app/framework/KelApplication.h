// The program's own application object beside QApplication: it owns the
// components in creation order, runs the settings passes around the event
// loop, calls the idle handlers and offers small services to everybody.
#pragma once

#include "core/KelComponent.h"
#include "core/KelMethodList.h"

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <new>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

class TKelApplication : public QObject {
public:
    // Becomes the program-wide application object (KelApplication()). Needs
    // the QApplication to exist.
    TKelApplication();
    // Destroys the components that are left, last created first.
    ~TKelApplication() override;
    TKelApplication(const TKelApplication&) = delete;
    TKelApplication& operator=(const TKelApplication&) = delete;

    // LoadAllSettings, shows the main window, runs the event loop until the
    // main window closes, then SaveAllSettings. Without a main window there is
    // no loop. The event loop's exit code when it is not 0, else ExitCode.
    int Run();
    // The process exit status the program ends with (a host application
    // reads it in companion mode).
    int ExitCode = 0;

    // Creates a window owned by the application. The first window ever
    // created becomes the main window.
    template <class T, class... Args> T* CreateForm(T*& reference, Args&&... args) {
        static_assert(std::is_base_of_v<QWidget, T>, "a form is a window");
        T* form = CreateModule(reference, std::forward<Args>(args)...);
        if (!MainWindowCreated) {
            MainWindowCreated = true;
            MainWindow = form;
        }
        return form;
    }

    // Creates a component owned by the application. It joins the component
    // list when its construction starts, so components its constructor
    // creates come after it; reference holds it before the constructor runs,
    // so that code can already reach it. When the constructor throws,
    // reference is cleared, the component leaves the list and the error
    // passes on.
    template <class T, class... Args> T* CreateModule(T*& reference, Args&&... args) {
        static_assert(std::is_base_of_v<QObject, T>, "a component is a QObject");
        void* storage = ::operator new(sizeof(T));
        reference = static_cast<T*>(storage);
        Components.push_back(TEntry{storage, nullptr});
        T* component = nullptr;
        try {
            component = ::new (storage) T(std::forward<Args>(args)...);
        } catch (...) {
            reference = nullptr;
            Release(storage);
            ::operator delete(storage);
            throw;
        }
        Adopt(storage, component);
        return component;
    }
    template <class T, class... Args> T* CreateModule() {
        T* reference = nullptr;
        return CreateModule(reference);
    }

    // The owned components in creation order; nullptr for one whose
    // constructor is still running.
    int GetComponentCount() const { return static_cast<int>(Components.size()); }
    QObject* GetComponent(int index) const;
    QWidget* GetMainWindow() const { return MainWindow; }

    void AddIdleHandler(const TKelMethod& method) { IdleHandlers.Add(method); }
    // Removes the last equal entry; nothing when absent.
    void RemoveIdleHandler(const TKelMethod& method) { IdleHandlers.Remove(method); }
    // Calls every idle handler once, in list order. The event loop calls it
    // when it is about to wait for events, and reports what a handler throws.
    void Idle();

    // $XDG_CONFIG_HOME/<Base>/<Base>.cfg, Base being the executable's name
    // without its extension.
    std::filesystem::path GetSettingsFileName() const;
    // Each component that takes part gets LoadSettings (when a settings file
    // exists) and then Initialize, one component after the other; then every
    // one gets AfterStartup.
    void LoadAllSettings();
    // Every component that takes part writes its sections; a non-empty result
    // replaces the settings file safely. False, with the reason, when the file
    // could not be written (the old one is then untouched).
    bool SaveAllSettings(std::string& error);

    // The command line after the program's name, as the bytes it was given,
    // with Qt's own options (-platform and the like) taken out.
    std::vector<std::string> Arguments;

    QString GetTitle() const { return Title; }
    // Raises OnTitleChange.
    void SetTitle(const QString& title);
    std::function<void()> OnTitleChange;

    // A modal message box over the active window (or the main window); the
    // button pressed. Without a caption the title is the caption.
    QMessageBox::StandardButton MessageBox(const QString& text, const QString& caption,
                                           QMessageBox::Icon icon,
                                           QMessageBox::StandardButtons buttons);
    QMessageBox::StandardButton MessageBox(const QString& text, QMessageBox::Icon icon,
                                           QMessageBox::StandardButtons buttons);
    // Set while nobody is there to answer (a demonstration played alone): a
    // message box then shows nothing, hands its text here and answers
    // NoButton, as if closed.
    std::function<void(const QString& text)> OnUnattendedMessage;

    // The top-level error report: OnException when assigned, else a message box.
    void HandleException(const std::exception& error);
    std::function<void(const std::exception&)> OnException;

    // Calls method after the current event has been handled; what it throws
    // is reported. Dropped when there is no main window, or when the main
    // window is gone before the call is due.
    void PostDeferredCall(const TKelMethod& method);

    // The formatting locale of a language id, set when the language changes;
    // an id without a known locale leaves the locale as it is.
    static void SetFormattingLocale(uint16_t languageId);

private:
    struct TEntry {
        void* Storage;
        QObject* Component; // nullptr while its constructor runs
    };

    void Adopt(void* storage, QObject* component);
    void Release(const void* storage);
    void AboutToBlock();
    void ReportFromLoop(const std::exception& error);

    std::vector<TEntry> Components;
    TKelMethodList IdleHandlers;
    QPointer<QWidget> MainWindow;
    bool MainWindowCreated = false;
    // Set when events were handled since the last idle dispatch.
    bool Awake = true;
    bool Dispatching = false;
    QString Title;
};

// The program-wide application object; nullptr when there is none.
TKelApplication* KelApplication();
