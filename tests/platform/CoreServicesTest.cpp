// Notifications, user defaults, strings tables, alerts and locale-proof number text.
#include "platform/runtime/Alerts.h"
#include "platform/runtime/AtomicFile.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/NumberText.h"
#include "platform/runtime/Strings.h"
#include "platform/runtime/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>

using namespace platform;

TEST(AtomicFile, ReplacesWholeOrLeavesTheOldFileAndSaysWhy)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.txt");
    ASSERT_TRUE(writeFileAtomically(path, "old"));
    ASSERT_TRUE(writeFileAtomically(path, "new"));
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), "new");
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    for (const QString& target : { dir.filePath("missing/a.txt"), dir.filePath("folder") }) {
        QString reason;
        EXPECT_FALSE(writeFileAtomically(target, "x", &reason)) << target.toStdString();
        EXPECT_FALSE(reason.isEmpty()) << target.toStdString();
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList { "a.txt" }) << "no temporary file stays";
}

TEST(NotificationCenter, DeliversInRegistrationOrderAndFiltersBySender)
{
    NotificationCenter center;
    int a = 0, b = 0;
    QStringList order;
    center.addObserver(&a, "N", nullptr, [&](const Notification&) { order << "a"; });
    center.addObserver(
        &b, "N", &b, [&](const Notification& n) { order << "b" + n.userInfo.value("k").toString(); });
    center.postNotification("N", &a);
    center.postNotification("N", &b, { { "k", "1" } });
    center.postNotification("Other", &b);
    EXPECT_EQ(order, QStringList({ "a", "a", "b1" }));
}

TEST(NotificationCenter, ObserverRemovedDuringDeliveryIsNotCalled)
{
    NotificationCenter center;
    int first = 0, second = 0, calls = 0;
    center.addObserver(&first, "N", nullptr, [&](const Notification&) {
        ++calls;
        center.removeObserver(&second);
        center.removeObserver(&first);
    });
    center.addObserver(&second, "N", nullptr, [&](const Notification&) { ++calls; });
    center.postNotification("N", nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(center.observerCount(), 0);
}

TEST(UserDefaults, TypedReadsFallBackAndPersistWithTypes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("prefs.conf");
    {
        UserDefaults d(path);
        d.registerDefaults({ { "i", 7 }, { "b", true }, { "s", "x" }, { "l", QVariantList { "p", "q" } } });
        EXPECT_EQ(d.integerForKey("i"), 7);
        EXPECT_EQ(d.integerForKey("missing"), 0);
        EXPECT_FALSE(d.boolForKey("missing"));
        EXPECT_TRUE(d.stringForKey("missing").isEmpty());
        d.setInteger(42, "i");
        d.setBool(false, "b");
        d.setObject(QVariantList { "z" }, "l");
    }
    UserDefaults again(path);
    again.registerDefaults({ { "i", 7 }, { "b", true }, { "l", QVariantList { "p", "q" } } });
    EXPECT_EQ(again.objectForKey("i").metaType().id(), QMetaType::Int);
    EXPECT_EQ(again.integerForKey("i"), 42);
    EXPECT_FALSE(again.boolForKey("b"));
    EXPECT_EQ(again.arrayForKey("l"), QVariantList { "z" });
    again.removeObjectForKey("i");
    EXPECT_EQ(again.integerForKey("i"), 7);
}

TEST(Strings, ParsesTablesAndKeepsWhatPrecedesDamage)
{
    const auto t = parseStringsTable("/* c */ \"a\" = \"A \\\"q\\\"\";\n// x\n\"b\"=\"B\\n\"; \"broken\" = ");
    EXPECT_EQ(t.value("a"), "A \"q\"");
    EXPECT_EQ(t.value("b"), "B\n");
    EXPECT_FALSE(t.contains("broken"));
}

TEST(Strings, MissingKeyAnswersKeyOrDefault)
{
    EXPECT_EQ(localizedString("no-such-key", "NoSuchTable"), "no-such-key");
    EXPECT_EQ(localizedString("no-such-key", "NoSuchTable", "dflt"), "dflt");
}

TEST(Strings, PlaceholdersNeverReadBeyondTheirArguments)
{
    struct Case {
        const char* format;
        QStringList args;
        const char* expected;
    } cases[] = {
        { "limit %d of %ld", { "5", "9" }, "limit 5 of 9" },
        { "%d %d %s %n", { "1" }, "1 %d %s %n" },
        { "100%% done %@", { "x" }, "100% done x" },
        { "trailing %", {}, "trailing %" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(substitutePlaceholders(c.format, c.args), c.expected) << c.format;
}

TEST(Alerts, ScriptedRecorderRecordsAndAnswers)
{
    ScopedScriptedAlerts alerts;
    alerts->answerNext(1);
    EXPECT_EQ(Alerts::run({ "t", "x", { "Yes", "No" } }), 1);
    EXPECT_EQ(Alerts::run({ "t2", "y", { "Ok" } }), 0);
    ASSERT_EQ(alerts->shown().size(), 2u);
    EXPECT_EQ(alerts->shown()[1].title, "t2");
}

TEST(NumberText, IndependentOfTheProcessLocale)
{
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    ASSERT_TRUE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) << "scripts/setup generates this locale";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    EXPECT_STREQ(probe, "1,5"); // the C library does follow the locale
    QLocale::setDefault(QLocale(QLocale::German));
    EXPECT_EQ(formatDouble("%.3f", 1.5), "1.500");
    EXPECT_EQ(formatDouble("%.2e", -12345.0), "-1.23e+04");
    // An exact negative zero keeps its sign, in the C locale, with width and precision.
    EXPECT_EQ(formatDouble("%g", -0.0), "-0");
    EXPECT_EQ(formatDouble("%7.2f", -0.0), "  -0.00");
    EXPECT_EQ(formatDouble("%g", 0.0), "0");
    EXPECT_EQ(formatInteger("%ld", 42), "42");
    double v = 0;
    EXPECT_TRUE(parseDouble(u"  1.25e2 ", v));
    EXPECT_EQ(v, 125.0);
    std::setlocale(LC_NUMERIC, saved.c_str());
    QLocale::setDefault(QLocale::c());
}

TEST(NumberText, PrefixParsingLikeCStrtod)
{
    struct Case {
        const char* text;
        qsizetype used;
        double value;
    } cases[] = {
        { "12abc", 2, 12 },
        { "-.5,", 3, -0.5 },
        { "+3e2 ", 4, 300 },
        { "1e", 1, 1 },
        { "abc", 0, 0 },
        { "inf", 0, 0 },
        { "1e999", 5, HUGE_VAL },
        { "1e-999", 6, 0 },
    };
    for (const Case& c : cases) {
        double v = 0;
        EXPECT_EQ(parseDoublePrefix(QString::fromLatin1(c.text), v), c.used) << c.text;
        if (c.used) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}
