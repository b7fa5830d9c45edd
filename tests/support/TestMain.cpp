// The one main of every test executable: a headless application with a pinned font set,
// a fixed time zone and throw-away user folders, so no test depends on the machine.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("FONTCONFIG_FILE", PLORIA_TEST_FONTCONFIG);
    qputenv("TZ", "UTC");

    // A death test's child runs this main again and ends by exit() or a signal, skipping
    // the destructor that would remove its folders: it uses its parent's instead.
    std::optional<QTemporaryDir> home;
    QString root = qEnvironmentVariable("PLORIA_TEST_HOME");
    if (root.isEmpty()) {
        home.emplace();
        root = home->path();
        qputenv("PLORIA_TEST_HOME", root.toLocal8Bit());
    }
    for (const char* sub : {"config", "data", "cache", "runtime"})
        QDir(root).mkpath(QString::fromLatin1(sub));
    qputenv("XDG_CONFIG_HOME", (root + "/config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", (root + "/data").toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (root + "/cache").toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", (root + "/runtime").toLocal8Bit());
    QFile::setPermissions(root + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ploria"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
