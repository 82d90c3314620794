#include "app/KelProgram.h"

#include "app/Model.h"
#include "app/framework/KelApplication.h"
#include "app/framework/KelQtTranslations.h"
#include "core/KelLocalizer.h"
#include "print/KelPrinter.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

void LanguageChanged(uint16_t languageId) {
    TKelApplication::SetFormattingLocale(languageId);
    LoadQtTranslations(languageId);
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
    CreateProgramLocalizer();
    Localizer()->SetLocaleHook(&LanguageChanged);
    LoadQtTranslations(Localizer()->GetCurrentLanguageId());
    SetKelPrinter(std::make_unique<TKelPrinter>());

    application->CreateModule<TModule>();
    const int result = application->Run();

    // The printer, then the components, then the localizer they unsubscribe
    // from, then the application object.
    SetKelPrinter(nullptr);
    application.reset();
    SetLocalizer(nullptr);
    return result;
}
