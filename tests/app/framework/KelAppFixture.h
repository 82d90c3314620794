// The frame a GUI test runs in: the program's language files (English as the
// base language), the settings folder in a temporary folder and a fresh
// application object, all put back afterwards.
#pragma once

#include "app/framework/KelApplication.h"
#include "core/KelLocalizer.h"
#include "tests/core/KelScopedEnv.h"
#include "tests/core/KelTestFolder.h"
#include "tests/core/KelTestLocalizer.h"

#include <QCoreApplication>
#include <QLocale>
#include <QString>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

class KelAppFixture : public ::testing::Test {
protected:
    KelAppFixture() { Localizer()->SetLocaleHook(&TKelApplication::SetFormattingLocale); }
    ~KelAppFixture() override {
        // Components unsubscribe from the localizer, so they go first.
        Application.reset();
        QLocale::setDefault(Locale);
    }

    static QString Text(int number) { return QString::fromStdString(GetLocalString(number)); }
    // Runs the calls posted so far, deferred calls included.
    static void ProcessEvents() { QCoreApplication::processEvents(); }

    TKelTestFolder Folder;
    TScopedEnv ConfigHome{"XDG_CONFIG_HOME", Folder.Path().c_str()};
    TKelTestLocalizer Languages{std::make_unique<TKelLocalizer>(
        std::filesystem::path(VERLOME_BIN_DIR) / "Languages", uint16_t{1033})};
    QLocale Locale;
    std::unique_ptr<TKelApplication> Application = std::make_unique<TKelApplication>();
};
