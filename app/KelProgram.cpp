#include "app/KelProgram.h"

#include "app/Model.h"
#include "app/framework/KelApplication.h"
#include "app/framework/KelQtTranslations.h"
#include "core/KelLocalizer.h"
#include "demo/KelDemonstration.h"
#include "print/KelPrinter.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

void LanguageChanged(uint16_t languageId) {
    TKelApplication::SetFormattingLocale(languageId);
    LoadQtTranslations(languageId);
}

constexpr std::string_view PlayDemoOption = "--play-demo";

// Takes "--play-demo FILE" (or "--play-demo=FILE") out of arguments, so the
// file is not taken for an image to open. An option without its file is
// reported; nullopt then, and error is set.
std::optional<std::string> TakePlayDemoOption(std::vector<std::string>& arguments, bool& error) {
    for (auto it = arguments.begin(); it != arguments.end() && *it != "--"; ++it) {
        if (*it == PlayDemoOption) {
            if (std::next(it) == arguments.end() || std::next(it)->empty()) {
                error = true;
                return std::nullopt;
            }
            std::string file = *std::next(it);
            arguments.erase(it, std::next(it, 2));
            return file;
        }
        if (it->starts_with(std::string(PlayDemoOption) + "=")) {
            std::string file = it->substr(PlayDemoOption.size() + 1);
            arguments.erase(it);
            if (file.empty())
                error = true;
            return file.empty() ? std::nullopt : std::optional(file);
        }
    }
    return std::nullopt;
}

} // namespace

int VerlomeMain(int argc, char* argv[]) {
    // Qt would abort with a platform-plugin error; say what to do instead.
    if (!IsSet("WAYLAND_DISPLAY") && !IsSet("DISPLAY") && !IsSet("QT_QPA_PLATFORM")) {
        std::fputs("verlome: no display: run under a desktop session, or: "
                   "xvfb-run -a build/bin/verlome\n",
                   stderr);
        return 1;
    }

    QApplication platform(argc, argv);
    QApplication::setApplicationName(QStringLiteral("verlome"));
    QApplication::setDesktopFileName(QStringLiteral("verlome"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/verlome.svg")));

    auto application = std::make_unique<TKelApplication>();
    // Qt has taken its own options out of argv by now.
    application->Arguments.assign(argv + 1, argv + argc);
    bool optionError = false;
    const std::optional<std::string> playDemo =
        TakePlayDemoOption(application->Arguments, optionError);
    if (optionError) {
        std::fputs("verlome: --play-demo needs the demonstration file: "
                   "verlome --play-demo FILE.dsc\n",
                   stderr);
        return 2;
    }
    CreateProgramLocalizer();
    Localizer()->SetLocaleHook(&LanguageChanged);
    LoadQtTranslations(Localizer()->GetCurrentLanguageId());
    SetKelPrinter(std::make_unique<TKelPrinter>());

    application->CreateModule<TModule>();
    // A file that cannot be played ends the program before its window shows.
    const bool playable = !playDemo || (DemonstrationModule != nullptr &&
                                        DemonstrationModule->PlayAtStartup(*playDemo));
    const int result = playable ? application->Run() : 2;

    // The printer, then the components, then the localizer they unsubscribe
    // from, then the application object.
    SetKelPrinter(nullptr);
    application.reset();
    SetLocalizer(nullptr);
    return result;
}
