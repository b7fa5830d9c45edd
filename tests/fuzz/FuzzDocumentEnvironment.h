// The process-wide objects a document reads through, made once per fuzz program: an
// offscreen application with the pinned fonts, throw-away preferences and user folders,
// and an alert recorder, so refusals are recorded rather than shown. `Application` is
// QGuiApplication for what draws only, QApplication where widgets (a canvas view) run.
#pragma once

#include "platform/runtime/Alerts.h"
#include "shared/PLScopedPrefs.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <memory>
#include <type_traits>

template <typename Application = QGuiApplication> struct FuzzDocumentEnvironment {
    static_assert(std::is_base_of_v<QGuiApplication, Application>);

    FuzzDocumentEnvironment()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("FONTCONFIG_FILE", PLORIA_FUZZ_FONTCONFIG);
        qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
        qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
        app = std::make_unique<Application>(argc, argv);
        prefs = std::make_unique<PLScopedPrefs>();
        alerts = std::make_unique<platform::ScopedScriptedAlerts>();
    }
    QTemporaryDir home;
    int argc = 1;
    char name[8] = "fuzz";
    char* argv[2] = { name, nullptr };
    std::unique_ptr<Application> app;
    std::unique_ptr<PLScopedPrefs> prefs;
    std::unique_ptr<platform::ScopedScriptedAlerts> alerts;
};
