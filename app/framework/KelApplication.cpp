#include "app/framework/KelApplication.h"

#include "app/framework/KelElidedMenus.h"
#include "app/framework/KelPlainTextLabels.h"
#include "app/framework/KelSettingsFileName.h"
#include "core/KelFileStream.h"
#include "core/KelLanguageId.h"
#include "core/KelMemoryStream.h"
#include "core/KelSDFReader.h"
#include "core/KelSDFWriter.h"
#include "core/KelSafeFile.h"

#include <filesystem>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QLocale>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <system_error>

namespace {

// A settings file is a few kilobytes; anything far larger is not ours.
constexpr uintmax_t MaxSettingsFileSize = 4u << 20;

TKelApplication* ProgramApplication = nullptr;

} // namespace

TKelApplication* KelApplication() {
    return ProgramApplication;
}

TKelApplication::TKelApplication() : Title(QStringLiteral("Verlome")) {
    ProgramApplication = this;
    if (QCoreApplication* application = QCoreApplication::instance()) {
        application->installEventFilter(new TKelPlainTextLabels(this));
        application->installEventFilter(new TKelElidedMenus(this));
    }
    // Glib's dispatcher announces aboutToBlock before every pass of the loop
    // and awake after it; a dispatch per pass that handled something is one
    // per idle moment, and the dispatch itself posts nothing that would wake
    // the loop again.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
                &TKelApplication::AboutToBlock);
        connect(dispatcher, &QAbstractEventDispatcher::awake, this, [this] { Awake = true; });
    }
}

TKelApplication::~TKelApplication() {
    while (!Components.empty()) {
        QObject* component = Components.back().Component;
        Components.pop_back();
        delete component;
    }
    if (ProgramApplication == this)
        ProgramApplication = nullptr;
}

void TKelApplication::Adopt(void* storage, QObject* component) {
    const auto entry = std::find_if(Components.begin(), Components.end(),
                                    [storage](const TEntry& e) { return e.Storage == storage; });
    entry->Component = component;
    // A component deleted by someone else leaves the list, so it is never
    // deleted twice.
    connect(component, &QObject::destroyed, this, [this, component] {
        std::erase_if(Components,
                      [component](const TEntry& e) { return e.Component == component; });
    });
}

void TKelApplication::Release(const void* storage) {
    std::erase_if(Components, [storage](const TEntry& e) { return e.Storage == storage; });
}

QObject* TKelApplication::GetComponent(int index) const {
    return Components.at(static_cast<size_t>(index)).Component;
}

void TKelApplication::AboutToBlock() {
    if (!Awake || Dispatching)
        return;
    Awake = false;
    try {
        Idle();
    } catch (const std::exception& error) {
        ReportFromLoop(error);
    }
}

void TKelApplication::ReportFromLoop(const std::exception& error) {
    // Nothing may unwind into Qt's event loop. The report's own loop must not
    // dispatch the failing handler again.
    Dispatching = true;
    HandleException(error);
    Dispatching = false;
}

void TKelApplication::Idle() {
    // A handler that opens a modal dialog runs a nested loop, which must not
    // start a second dispatch inside this one.
    Dispatching = true;
    const struct TDone {
        bool& Flag;
        ~TDone() { Flag = false; }
    } done{Dispatching};
    IdleHandlers.Call();
}

std::filesystem::path TKelApplication::GetSettingsFileName() const {
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return SettingsFileNameFor(error ? std::filesystem::path("verlome") : executable,
                               std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

void TKelApplication::LoadAllSettings() {
    std::unique_ptr<TKelSDFReader> reader;
    const std::filesystem::path fileName = GetSettingsFileName();
    std::error_code error;
    if (std::filesystem::is_regular_file(fileName, error) &&
        std::filesystem::file_size(fileName, error) <= MaxSettingsFileSize && !error) {
        auto file = std::make_unique<TKelFileStream>(fileName.string(), TKelFileMode::OpenRead);
        if (file->IsOpen())
            reader = std::make_unique<TKelSDFReader>(std::move(file));
    }

    // Each component is loaded and initialized before the next is loaded, so
    // the language stored by the main window is in place for all after it.
    const size_t count = Components.size();
    for (size_t i = 0; i < count && i < Components.size(); ++i) {
        if (auto* component = dynamic_cast<IKelComponent*>(Components[i].Component)) {
            if (reader)
                component->LoadSettings(*reader);
            component->Initialize();
        }
    }
    reader.reset();

    for (size_t i = 0; i < Components.size(); ++i) {
        if (auto* component = dynamic_cast<IKelComponent*>(Components[i].Component))
            component->AfterStartup();
    }
}

bool TKelApplication::SaveAllSettings(std::string& error) {
    TKelMemoryStream stream;
    TKelSDFWriter writer(stream);
    const size_t count = Components.size();
    for (size_t i = 0; i < count && i < Components.size(); ++i) {
        if (auto* component = dynamic_cast<IKelComponent*>(Components[i].Component))
            component->SaveSettings(writer);
    }
    // Nothing written: the file that is there stays as it is.
    if (stream.Bytes().empty())
        return true;
    if (!writer.Good()) {
        error = "the settings do not fit in memory";
        return false;
    }
    const std::filesystem::path fileName = GetSettingsFileName();
    std::error_code folderError;
    std::filesystem::create_directories(fileName.parent_path(), folderError);
    if (folderError) {
        error = "Cannot create the folder " + fileName.parent_path().string() + ": " +
                folderError.message() + ".";
        return false;
    }
    return SaveFileSafely(fileName, stream.Bytes().data(), stream.Bytes().size(), error,
                          TKelNewFileAccess::Private);
}

int TKelApplication::Run() {
    LoadAllSettings();
    int result = 0;
    if (MainWindow) {
        MainWindow->show();
        result = QApplication::exec();
    }
    std::string error;
    if (!SaveAllSettings(error))
        HandleException(std::runtime_error("Cannot save the settings: " + error));
    return result != 0 ? result : ExitCode;
}

void TKelApplication::SetTitle(const QString& title) {
    Title = title;
    if (OnTitleChange)
        OnTitleChange();
}

QMessageBox::StandardButton TKelApplication::MessageBox(const QString& text, const QString& caption,
                                                        QMessageBox::Icon icon,
                                                        QMessageBox::StandardButtons buttons) {
    if (OnUnattendedMessage) {
        OnUnattendedMessage(text);
        return QMessageBox::NoButton;
    }
    QWidget* parent = QApplication::activeWindow();
    if (parent == nullptr)
        parent = MainWindow;
    // The text often holds a file name: never read as HTML.
    QMessageBox box(icon, caption, QString(), buttons, parent);
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

QMessageBox::StandardButton TKelApplication::MessageBox(const QString& text, QMessageBox::Icon icon,
                                                        QMessageBox::StandardButtons buttons) {
    return MessageBox(text, Title, icon, buttons);
}

void TKelApplication::HandleException(const std::exception& error) {
    if (OnException)
        OnException(error);
    else
        MessageBox(QString::fromUtf8(error.what()), QMessageBox::Critical, QMessageBox::Ok);
}

void TKelApplication::PostDeferredCall(const TKelMethod& method) {
    if (!MainWindow)
        return;
    QMetaObject::invokeMethod(
        MainWindow.data(),
        [this, method] {
            try {
                method();
            } catch (const std::exception& error) {
                ReportFromLoop(error);
            }
        },
        Qt::QueuedConnection);
}

void TKelApplication::SetFormattingLocale(uint16_t languageId) {
    const std::string name = LocaleNameFromLanguageId(languageId);
    if (!name.empty())
        QLocale::setDefault(QLocale(QString::fromStdString(name)));
}
