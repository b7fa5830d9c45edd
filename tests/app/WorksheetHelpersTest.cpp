// The worksheet's helpers without widgets: help anchors, header templates and their
// carets, keypad keys, recall entries and date texts with a fixed clock and locale.
#include "shared/PLCoreDataSta.h"
#include "language/datasource/PLDataSource.h"
#include "app/windows/PLDateFormatMenu.h"
#include "app/worksheet/PLDateSample.h"
#include "app/windows/PLHeaderTemplates.h"
#include "app/windows/PLHelpAnchors.h"
#include "app/windows/PLKeypadKeys.h"
#include "app/windows/PLRecallMenu.h"
#include "shared/PLScopedPrefs.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unicode/locid.h>

namespace {

TEST(HelpAnchors, OrderedTablesForBothSourceKinds)
{
    struct Case {
        const char* selection;
        bool expression;
        const char* anchor;
    };
    const Case cases[] = {
        { "", true, "SYE" },
        { "", false, "SYD" },
        { "fread2(1,2)", true, "SYE02" },
        { "dread", true, "SYE03" },
        { "sum(", true, "SYE04" },
        { "_M1", true, "SYE05" },
        { "_", true, "SYE07" },
        { "ginit", true, "SYE05" },
        { "switch(x,1:2)", true, "SYE06" },
        { "#LOOP", true, "SYE06-1" },
        { "#LOOP 3", true, "SYE07" },
        { "#PARAM", true, "SYE06-1" },
        { "#FREADMAX", true, "SYE06-2" },
        { "%data", true, "HE11" },
        { "%end", true, "HE11" },
        { "%label \"a\"", true, "HC13" },
        { "%yscale", true, "HC14" },
        { "%xstrings", true, "HE14-1" },
        { "%format", true, "HE15" },
        { "%external", true, "HE16" },
        { "%rangelin", true, "HC17" },
        { "%rangelog", true, "HC17" },
        { "%axislabel", true, "HC18" },
        { "%symboltype", true, "HC12-1" },
        { "%linetype", true, "HC12-1" },
        { "%symbol", true, "HC12" },
        { "FREAD", true, "SYE07" },
        { "$1", false, "SYD01" },
        { "_END_", false, "HE10" },
        { "%label", false, "HC13" },
        { "LABEL", false, "HE20" },
        { "DT 1", false, "HE04" },
        { "DATA", false, "HE03" },
        { "%yscale", false, "HC14" },
        { "YSCALE", false, "HE20" },
        { "XDATE", false, "HE06" },
        { "SCATTER", false, "HE07" },
        { "%xstrings", false, "HC14-1" },
        { "XSTRINGS", false, "HE20" },
        { "HISTOGRAM", false, "HE09" },
        { "INDEX", false, "HE09-1" },
        { "ERRORBARS", false, "HE09-2" },
        { "CHOICE", false, "HE09-3" },
        { "%rangelog", false, "HC17" },
        { "%axislabel", false, "HC18" },
        { "%linetype", false, "HC12-1" },
        { "%symbol", false, "HC12" },
        { "SYMBOL", false, "HE20" },
        { "dt", false, "SYD03" },
        { "1 2 3", false, "SYD03" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(PLHelpAnchors::anchorForSelection(QString::fromUtf8(c.selection), c.expression),
            QString::fromLatin1(c.anchor))
            << c.selection << (c.expression ? " (expression)" : " (data)");
}

TEST(HeaderTemplates, EachTemplateInsertsItsTextAndPlacesTheCaret)
{
    ASSERT_EQ(PLHeaderTemplates::templates().size(), std::size_t(PLHeaderTemplates::Count));
    struct Case {
        PLHeaderTemplates::Id id;
        const char* inserted;
    };
    const Case cases[] = {
        { PLHeaderTemplates::XDate, "XDATE YEAR\n" },
        { PLHeaderTemplates::XDateCustom, "XDATE YEAR \"yy/MM/dd-HH:mm:ss\"\n" },
        { PLHeaderTemplates::Dt, "DT 1.0\n" },
        { PLHeaderTemplates::Scatter, "SCATTER STR:0 X:1 Y:2\n" },
        { PLHeaderTemplates::Histogram, "HISTOGRAM 0 10 10\n" },
        { PLHeaderTemplates::Index, "INDEX\n" },
        { PLHeaderTemplates::ErrorBars, "ERRORBARS (1:2:3)\n" },
        { PLHeaderTemplates::Choice, "CHOICE 1\n" },
        { PLHeaderTemplates::End, "_END_\n" },
        { PLHeaderTemplates::Label, "%label \"Data label\"\n" },
        { PLHeaderTemplates::LabelL, "%label \"Data label\"\n" },
        { PLHeaderTemplates::LineType, "%linetype 5 5\n" },
        { PLHeaderTemplates::Symbol, "%symbol l\n" },
        { PLHeaderTemplates::SymbolType, "%symboltype 1 1\n" },
        { PLHeaderTemplates::Format, "%format f\n" },
        { PLHeaderTemplates::YScale, "%yscale 2\n" },
        { PLHeaderTemplates::Data, "%data\n 1 2\n%end\n" },
        { PLHeaderTemplates::XStrings, "%xstrings v\n" },
        { PLHeaderTemplates::External, "%external \"~/source.txt\" 0\n" },
        { PLHeaderTemplates::AxisLabel, "%axislabel title \"Graph's title\"\n" },
        { PLHeaderTemplates::RangeLin, "%rangelin x (0:10:10)\n" },
        { PLHeaderTemplates::RangeLog, "%rangelog x (1:10)\n" },
        { PLHeaderTemplates::Comment, "! " },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inserted);
        QString text = QStringLiteral("ab\ncd");
        const qsizetype caret = PLHeaderTemplates::insert(c.id, text, 3);
        const QString inserted = QString::fromUtf8(c.inserted);
        EXPECT_EQ(text, QStringLiteral("ab\n") + inserted + QStringLiteral("cd"));
        if (c.id == PLHeaderTemplates::Data)
            EXPECT_TRUE(text.mid(caret).startsWith(QStringLiteral("%end\n"))) << "inside the data block";
        else
            EXPECT_EQ(caret, 3 + inserted.size());
    }
    QString replaced = QStringLiteral("x SEL y");
    EXPECT_EQ(PLHeaderTemplates::insert(PLHeaderTemplates::Choice, replaced, 2, 3), 11);
    EXPECT_EQ(replaced, QStringLiteral("x CHOICE 1\n y"));
}

TEST(HeaderTemplates, MenuItemsAreEnabledByTemplateForTheCurrentSlot)
{
    using T = PLHeaderTemplates;
    for (T::Id id : { T::XDate, T::XDateCustom, T::Dt, T::Scatter, T::Histogram, T::Index, T::ErrorBars,
             T::Choice, T::End }) {
        EXPECT_TRUE(T::enabledForSlot(id, 0));
        EXPECT_TRUE(T::enabledForSlot(id, 2));
        EXPECT_FALSE(T::enabledForSlot(id, 3));
    }
    for (T::Id id : { T::Format, T::Data, T::External }) {
        EXPECT_FALSE(T::enabledForSlot(id, 1));
        EXPECT_TRUE(T::enabledForSlot(id, 3));
    }
    EXPECT_TRUE(T::enabledForSlot(T::Label, 3));
    EXPECT_TRUE(T::enabledForSlot(T::Comment, 0));
}

TEST(KeypadKeys, TagAndTitleGiveTheTextAndTheCaretMove)
{
    struct Case {
        const char* title;
        int tag;
        const char* inserted;
        int backSpace;
    };
    const Case cases[] = {
        { "sin", 1, "sin()", -1 },
        { "= ginit < >", 1, "=ginit<>", -1 },
        { "fread", 2, "fread()", -1 },
        { "fread2", 2, "fread2(,)", -2 },
        { "sum", 2, "sum(,k=1:n)", -7 },
        { "switch", 2, "switch(,:)", -3 },
        { "#FREADSTART", 2, "#FREADSTART(n)", -1 },
        { "#FREADMAX", 2, "#FREADMAX(0)", -1 },
        { "atan 2", 2, "atan2(,)", -2 },
        { "#LOOP", 3, "#LOOP", -3 },
        { "%data", 4, "%data", -4 },
        { "+", 0, "+", 0 },
        { "x", 9, "x", 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(PLKeypadKeys::insertionForKey(QString::fromUtf8(c.title), c.tag),
            (PLKeypadInsertion { QString::fromUtf8(c.inserted), c.backSpace }))
            << c.title << " tag " << c.tag;
}

class RecallEntries : public ::testing::Test {
protected:
    void SetUp() override
    {
        store = std::make_unique<PLCoreDataSta>(folder.filePath(QStringLiteral("Ploria")));
        store->expressionAndConstantPreProcess();
    }
    std::vector<PLRecallEntry> entries()
    {
        QStringList registered, history;
        store->fetchExpNamesForPopUpMenuTo(registered, history);
        return PLRecallMenu::entries(registered, history);
    }

    PLScopedPrefs prefs;
    QTemporaryDir folder;
    std::unique_ptr<PLCoreDataSta> store;
};

TEST_F(RecallEntries, WithRegisteredExpressionsTheSeparatorStandsBetween)
{
    store->saveTempExpression(QStringLiteral("y=1"));
    store->saveTempExpression(QStringLiteral("y=2"));
    const std::vector<PLRecallEntry> list = entries();
    ASSERT_EQ(list.size(), 6u);
    EXPECT_TRUE(list[3].isSeparator());
    EXPECT_EQ(store->fetchExpressionsForSelectedIndex(list[4].position), QStringLiteral("y=2"));
    EXPECT_EQ(store->fetchExpressionsForSelectedIndex(list[5].position), QStringLiteral("y=1"));
    EXPECT_EQ(store->fetchExpressionsForSelectedIndex(list[0].position), gPrefs->prefsRegExpAtIndex(0));
}

TEST_F(RecallEntries, WithoutRegisteredExpressionsTheFirstHistoryEntryRecallsItself)
{
    for (const PLExpressionObject* e : store->expressionObjects())
        store->removeExpression(e->id);
    store->saveTempExpression(QStringLiteral("y=only"));
    store->saveTempExpression(QStringLiteral("y=newest"));
    const std::vector<PLRecallEntry> list = entries();
    ASSERT_EQ(list.size(), 2u) << "no separator without registered expressions";
    EXPECT_EQ(store->fetchExpressionsForSelectedIndex(list[0].position), QStringLiteral("y=newest"));
    EXPECT_EQ(store->fetchExpressionsForSelectedIndex(list[1].position), QStringLiteral("y=only"));

    EXPECT_TRUE(PLRecallMenu::entries({ QStringLiteral("a"), QStringLiteral("a") }, {}).size() == 2);
}

class DateTexts : public ::testing::Test {
protected:
    void SetUp() override
    {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale("en_US"), status);
    }
    PLScopedPrefs prefs;
};

TEST_F(DateTexts, InsertionAndSamplesWithAFixedClockAndLocale)
{
    const QDateTime moment = PLDateSample::fixedSampleTime();
    struct Case {
        qint64 item;
        const char* inserted;
    };
    for (const Case& c : { Case { 0, "08/10/15-13:43:00" }, Case { 5, "2008/10/15" }, Case { 6, "15-Oct-08" },
             Case { 7, " Oct-15-08" }, Case { 24, " Oct 15, 2008, 1:43 PM" },
             Case { 26, "10/15/08, 1:43:00 PM" } }) {
        PLDataSource source;
        source.setFDateAndTimeFormatItem(c.item);
        // ICU writes a narrow no-break space before the day period in newer data.
        QString text = PLDateFormatMenu::insertionText(source, moment);
        text.replace(QChar(0x202F), u' ');
        EXPECT_EQ(text, QString::fromUtf8(c.inserted)) << c.item;
    }
    const QStringList titles = PLDateFormatMenu::addedItemTitles();
    ASSERT_EQ(titles.size(), 9);
    EXPECT_EQ(titles.at(8), QStringLiteral("10/15/08"));
    EXPECT_TRUE(titles.at(2).startsWith(QStringLiteral("October 15, 2008"))) << titles.at(2).toStdString();
}

TEST_F(DateTexts, PullDownIndexesAndFormatItems)
{
    struct Case {
        int index;
        qint64 item;
    };
    for (const Case& c : { Case { 1, 0 }, Case { 9, 8 }, Case { 10, 20 }, Case { 18, 28 } }) {
        EXPECT_EQ(PLDateFormatMenu::formatItemOfIndex(c.index), c.item);
        EXPECT_EQ(PLDateFormatMenu::indexOfFormatItem(c.item), c.index);
    }
    for (qint64 item : { -1, 9, 19, 29, 40 })
        EXPECT_EQ(PLDateFormatMenu::indexOfFormatItem(item), -1) << item;
}

} // namespace
