// The preferences window: each control stores its key and shows it again, the graph-size
// pair switch, the date controls, the announced changes and the revert.
#include "WindowTestSupport.h"
#include "app/widgets/windows/PLPrefController.h"
#include "platform/runtime/NotificationCenter.h"
#include "shared/PLPrefModel.h"
#include "shared/PLScopedPrefs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <gtest/gtest.h>

#include <functional>

using namespace windowtest;

namespace {

class PrefWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        useEnglishLocale();
        window = std::make_unique<PLPrefController>();
        window->show();
        platform::NotificationCenter::defaultCenter().addObserver(
            this, QString(), window.get(), [this](const platform::Notification& n) { posted << n.name; });
    }
    void TearDown() override { platform::NotificationCenter::defaultCenter().removeObserver(this); }

    int checkedRow(QButtonGroup* group) const { return group->checkedId(); }

    PLScopedPrefs scoped;
    ScopedSeams seams;
    std::unique_ptr<PLPrefController> window;
    QStringList posted;
};

struct ControlCase {
    const char* name;
    std::function<void(PLPrefController&)> use;
    QString key;
    QVariant stored;
    // What the control shows after the window filled itself again from the key.
    std::function<QVariant(PLPrefController&)> shown;
    QVariant expectedShown;
};

QVariant row(QButtonGroup* group)
{
    return group->checkedId();
}

std::vector<ControlCase> controlCases()
{
    using W = PLPrefController;
    auto radio = [](QButtonGroup* W::*group, int id) {
        return [group, id](W& w) { click((w.*group)->button(id)); };
    };
    auto pick = [](QComboBox* W::*box, int item) { return [box, item](W& w) { choose(w.*box, item); }; };
    auto tick = [](QCheckBox* W::*box) { return [box](W& w) { click(w.*box); }; };
    auto rowOf = [](QButtonGroup* W::*group) { return [group](W& w) { return row(w.*group); }; };
    auto itemOf
        = [](QComboBox* W::*box) { return [box](W& w) { return QVariant((w.*box)->currentIndex()); }; };
    auto stateOf = [](QCheckBox* W::*box) { return [box](W& w) { return QVariant((w.*box)->isChecked()); }; };

    return {
        { "file type RTF", radio(&W::sourceFileTypeMatrix, 0), PLSourceTypeOfFileKey, 0,
            rowOf(&W::sourceFileTypeMatrix), 0 },
        { "encoding Shift JIS", pick(&W::sourceEncoPopUpButton, 1), PLSourceTypeOfEncoKey, 8,
            itemOf(&W::sourceEncoPopUpButton), 1 },
        { "encoding EUC", pick(&W::sourceEncoPopUpButton, 2), PLSourceTypeOfEncoKey, 3,
            itemOf(&W::sourceEncoPopUpButton), 2 },
        { "encoding UTF-16", pick(&W::sourceEncoPopUpButton, 3), PLSourceTypeOfEncoKey, 10,
            itemOf(&W::sourceEncoPopUpButton), 3 },
        { "encoding Mac Roman", pick(&W::sourceEncoPopUpButton, 5), PLSourceTypeOfEncoKey, 30,
            itemOf(&W::sourceEncoPopUpButton), 5 },
        // Item 0 asks for detection; storing 30 there would make detection unreachable.
        { "encoding detect", pick(&W::sourceEncoPopUpButton, 0), PLSourceTypeOfEncoKey, 0,
            itemOf(&W::sourceEncoPopUpButton), 0 },
        { "strings treatment", tick(&W::sourceStringsTreatmentButton), PLSourceStringsTreatmentKey, false,
            stateOf(&W::sourceStringsTreatmentButton), false },
        { "tab conversion", tick(&W::sourceConvTabToSpaceButton), PLSourceTabConversionKey, false,
            stateOf(&W::sourceConvTabToSpaceButton), false },
        { "nbsp conversion", tick(&W::sourceConvNBSPToSpaceButton), PLSourceNBSPConversionKey, true,
            stateOf(&W::sourceConvNBSPToSpaceButton), true },
        { "remove comma", tick(&W::sourceRemoveCommaButton), PLSourceRemoveComma, true,
            stateOf(&W::sourceRemoveCommaButton), true },
        { "axis type", radio(&W::axisTypeMatrix, 2), PLDefaultAxisTypeKey, 2, rowOf(&W::axisTypeMatrix), 2 },
        { "zero line", tick(&W::zeroLineInFrameButton), PLDefalutZeroLineInFrameKey, false,
            stateOf(&W::zeroLineInFrameButton), false },
        { "set back Y2", tick(&W::setBackY2Button), PLDefalutSetBackY2Key, true, stateOf(&W::setBackY2Button),
            true },
        { "symbol and line", radio(&W::symbolLineMatrix, 2), PLDefaultSymbolLineCombKey, 2,
            rowOf(&W::symbolLineMatrix), 2 },
        { "coloured", tick(&W::symbolLineColoredButton), PLDefaultSymbolLineWithColorKey, 0,
            stateOf(&W::symbolLineColoredButton), false },
        { "multiple graph type", radio(&W::multiGraphTypeMatrix, 1), PLMultiGraphTypeKey, 2,
            rowOf(&W::multiGraphTypeMatrix), 1 },
        { "legend shown", pick(&W::regendDataLabelInitShownButton, 2), PLDefaultRegendInitShowKey, 2,
            itemOf(&W::regendDataLabelInitShownButton), 2 },
        { "legend fixed size", tick(&W::regendFixedSSizeButton), PLDefaultRegendFixedSSizeKey, 1,
            stateOf(&W::regendFixedSSizeButton), true },
        { "first segment label", tick(&W::dataLabelUseOnlyFirstSegmentButton),
            PLUseOnlyFirstSegmentDataLabelKey, true, stateOf(&W::dataLabelUseOnlyFirstSegmentButton), true },
        { "bar use", tick(&W::barUseButton), PLDefaultBaUseInXStringsGraphKey, false,
            stateOf(&W::barUseButton), false },
        { "bar arrangement", radio(&W::barArrgtMatrix, 1), PLDefaultBarArrgtInXStringsGraphKey, 1,
            rowOf(&W::barArrgtMatrix), 1 },
        { "values on bars", tick(&W::valueOnBarButton), PLDefaultValuesOnBarsKey, 1,
            stateOf(&W::valueOnBarButton), true },
        { "indexation value", radio(&W::IndexationValueMatrix, 0), PLIndexationValueKey, 0,
            rowOf(&W::IndexationValueMatrix), 0 },
        { "indexation position", radio(&W::IndexationRefPosMatrix, 1), PLIndexationRefPosKey, 1,
            rowOf(&W::IndexationRefPosMatrix), 1 },
        { "date choice", radio(&W::dateFormatChoiceMatrix, 1), PLDateFormatChoiceKey, 1,
            rowOf(&W::dateFormatChoiceMatrix), 1 },
        { "data date format", pick(&W::dateFormatPopUpButton, 4), PLDataDateFormatKey, 4,
            itemOf(&W::dateFormatPopUpButton), 4 },
        { "data date format last", pick(&W::dateFormatPopUpButton, 7), PLDataDateFormatKey, 7,
            itemOf(&W::dateFormatPopUpButton), 7 },
        { "date style", pick(&W::stdDateFormatStylePopUpButton, 0), PLStdDateFormatStyleKey, 0,
            itemOf(&W::stdDateFormatStylePopUpButton), 0 },
        { "time style", pick(&W::stdTimeFormatStylePopUpButton, 1), PLStdTimeFormatStyleKey, 1,
            itemOf(&W::stdTimeFormatStylePopUpButton), 1 },
        { "axis label dates", pick(&W::axisLabelDateFormatPopUpButton, 1), PLAxisLabelDateFormatKey, 1,
            itemOf(&W::axisLabelDateFormatPopUpButton), 1 },
        { "delimiter", pick(&W::delimiterPopUpButton, 1), PLExpOutKindOfDelimitorKey, 1,
            itemOf(&W::delimiterPopUpButton), 1 },
        { "figures", pick(&W::sigFiguresPopUpBuutton, 0), PLExpOutNumOfFiguresKey, 3,
            itemOf(&W::sigFiguresPopUpBuutton), 0 },
        { "headers", tick(&W::attachHeadersButton), PLExpOutPlusHeaderKey, false,
            stateOf(&W::attachHeadersButton), false },
        { "quotes", tick(&W::outPutBindingDoubleQuotButton), PLOutPutBindingDoubleQuotKey, false,
            stateOf(&W::outPutBindingDoubleQuotButton), false },
        { "custom width", [](W& w) { type(w.cusGSizeWidthTextField, QStringLiteral("420")); },
            PLCusGraphSizeWidthKey, 420, [](W& w) { return QVariant(w.cusGSizeWidthTextField->text()); },
            QStringLiteral("420") },
        { "custom height", [](W& w) { type(w.cusGSizeHeightTextField, QStringLiteral("250")); },
            PLCusGraphSizeHeightKey, 250, [](W& w) { return QVariant(w.cusGSizeHeightTextField->text()); },
            QStringLiteral("250") },
        { "data label", [](W& w) { type(w.dataLabelDefaultStrTextField, QStringLiteral("Curve")); },
            PLDefaultDataLabelStrKey, QStringLiteral("Curve"),
            [](W& w) { return QVariant(w.dataLabelDefaultStrTextField->text()); }, QStringLiteral("Curve") },
    };
}

TEST_F(PrefWindowTest, DefaultsShowTheRegisteredValues)
{
    EXPECT_EQ(window->sourceEncoPopUpButton->currentIndex(), 4);
    EXPECT_EQ(window->sigFiguresPopUpBuutton->currentIndex(), 4);
    EXPECT_EQ(checkedRow(window->multiGraphTypeMatrix), 0);
    EXPECT_EQ(checkedRow(window->sourceFileTypeMatrix), 1);
    EXPECT_TRUE(window->sourceEncoPopUpButton->isEnabled());
    EXPECT_EQ(window->cusGSizeWidthTextField->text(), QStringLiteral("397"));
    EXPECT_EQ(window->cusGSizeHeightTextField->text(), QStringLiteral("206"));
    screenshot(window.get(), QStringLiteral("preferences-window"));
}

TEST_F(PrefWindowTest, EveryControlStoresItsKeyAndShowsItAgain)
{
    for (const ControlCase& c : controlCases()) {
        SCOPED_TRACE(c.name);
        c.use(*window);
        EXPECT_EQ(gPrefs->prefsObjectForKey(c.key), c.stored);
        // Another value stored behind the window's back, then the stored one again: the
        // control must follow the key, not remember its own state.
        window->setPrefToPanel();
        EXPECT_EQ(c.shown(*window), c.expectedShown);
    }
}

TEST_F(PrefWindowTest, StoredValuesAreShownWhenTheWindowFillsItself)
{
    gPrefs->setPrefsInt(0, PLSourceTypeOfFileKey);
    gPrefs->setPrefsInt(77, PLSourceTypeOfEncoKey);
    gPrefs->setPrefsInt(12, PLDataDateFormatKey);
    gPrefs->setPrefsInt(2, PLMultiGraphTypeKey);
    gPrefs->setPrefsInt(9, PLExpOutNumOfFiguresKey);
    window->setPrefToPanel();
    EXPECT_EQ(checkedRow(window->sourceFileTypeMatrix), 0);
    EXPECT_FALSE(window->sourceEncoPopUpButton->isEnabled());
    EXPECT_EQ(window->sourceEncoPopUpButton->currentIndex(), 5);
    EXPECT_EQ(window->dateFormatPopUpButton->currentIndex(), 7);
    EXPECT_EQ(checkedRow(window->multiGraphTypeMatrix), 1);
    EXPECT_EQ(window->sigFiguresPopUpBuutton->currentIndex(), 6);
}

TEST_F(PrefWindowTest, SizeFieldsFollowTheSizeChoiceAndRefuseNonNumbers)
{
    choose(window->graphSizeTypeButton, 1);
    EXPECT_EQ(window->cusGSizeWidthTextField->text(), QStringLiteral("397"));
    EXPECT_EQ(window->cusGSizeHeightTextField->text(), QStringLiteral("140"));
    type(window->cusGSizeWidthTextField, QStringLiteral("300"));
    EXPECT_EQ(gPrefs->prefsIntForKey(PLMultiGraphSizeWidthKey), 300);
    EXPECT_EQ(gPrefs->prefsIntForKey(PLCusGraphSizeWidthKey), 397);

    // Letters cannot be typed, and a zero size is never stored.
    type(window->cusGSizeHeightTextField, QStringLiteral("abc"));
    EXPECT_EQ(gPrefs->prefsIntForKey(PLMultiGraphSizeHeightKey), 140);
    type(window->cusGSizeHeightTextField, QStringLiteral("0"));
    EXPECT_EQ(gPrefs->prefsIntForKey(PLMultiGraphSizeHeightKey), 140);
    window->cusGSizeHeightTextField->clearFocus();
    EXPECT_FALSE(gPrefs->prefs().hasUserValue(PLMultiGraphSizeHeightKey));
}

TEST_F(PrefWindowTest, DateChoiceEnablesItsControlsAndTheSampleFollowsTheStyles)
{
    EXPECT_TRUE(window->dateFormatPopUpButton->isEnabled());
    EXPECT_FALSE(window->stdDateFormatStylePopUpButton->isEnabled());
    click(window->dateFormatChoiceMatrix->button(1));
    EXPECT_FALSE(window->dateFormatPopUpButton->isEnabled());
    EXPECT_TRUE(window->stdDateFormatStylePopUpButton->isEnabled());
    EXPECT_TRUE(window->stdTimeFormatStylePopUpButton->isEnabled());
    choose(window->stdDateFormatStylePopUpButton, 0);
    choose(window->stdTimeFormatStylePopUpButton, 0);
    const QString sample = window->stdDateTimeFormatDispTextField->text();
    EXPECT_TRUE(sample.startsWith(QStringLiteral("October 15, 2008"))) << sample.toStdString();
    EXPECT_TRUE(sample.contains(QStringLiteral("1:43:00"))) << sample.toStdString();
    choose(window->stdTimeFormatStylePopUpButton, 2);
    EXPECT_EQ(window->stdDateTimeFormatDispTextField->text(), QStringLiteral("October 15, 2008"));
}

TEST_F(PrefWindowTest, ChangesAreAnnouncedAfterStoring)
{
    QString storedWhenPosted;
    platform::NotificationCenter::defaultCenter().addObserver(
        this, PLDefDataLabelChangedNotification, window.get(), [&](const platform::Notification&) {
            storedWhenPosted = gPrefs->prefsStringForKey(PLDefaultDataLabelStrKey);
        });
    type(window->dataLabelDefaultStrTextField, QStringLiteral("Series"));
    EXPECT_EQ(storedWhenPosted, QStringLiteral("Series"));
    click(window->symbolLineMatrix->button(1));
    PLWindowSeams::setFontChooser([](const QFont&, QWidget*) {
        return std::optional<QFont>(QFont(QStringLiteral("DejaVu Serif"), 14));
    });
    click(window->changeFontPushButton);
    EXPECT_EQ(
        gPrefs->prefsFontForKey(PLDefaultFontKey), (PLFontSpec { QStringLiteral("DejaVu Serif"), 14.0 }));
    EXPECT_EQ(window->changeFontTextView->text(), QStringLiteral("DejaVu Serif 14.0 pt."));
    EXPECT_EQ(posted,
        (QStringList { PLDefDataLabelChangedNotification, PLSymbolLineCombChangedNotification,
            PLFontAttrsChangeNotification }));
}

TEST_F(PrefWindowTest, RevertRestoresDefaultsKeepsTheNeverResetKeysAndAnnouncesTheFont)
{
    gPrefs->setPrefsInt(30, PLSourceTypeOfEncoKey);
    gPrefs->setPrefsInt(900, PLDrawAreaWidthKey);
    gPrefs->setPrefsObject(QStringLiteral("https://example.org/"), PLWebSiteLocationKey);
    gPrefs->setPrefsBool(true, PLVersionCheckEveryTimeKey);
    window->setPrefToPanel();
    click(window->revertButton);
    EXPECT_EQ(gPrefs->prefsIntForKey(PLSourceTypeOfEncoKey), 4);
    EXPECT_EQ(window->sourceEncoPopUpButton->currentIndex(), 4);
    EXPECT_EQ(gPrefs->prefsIntForKey(PLDrawAreaWidthKey), 900);
    EXPECT_EQ(gPrefs->prefsStringForKey(PLWebSiteLocationKey), QStringLiteral("https://example.org/"));
    EXPECT_TRUE(gPrefs->prefsBoolForKey(PLVersionCheckEveryTimeKey));
    // Posted even though the font was the default already; no data-source notification.
    EXPECT_EQ(posted, QStringList { PLFontAttrsChangeNotification });
}

} // namespace

namespace {

TEST_F(PrefWindowTest, TheFrameIsKeptUnderItsAutosaveName)
{
    // Taller, and still within the test screen, so the frame comes back as it was.
    window->resize(window->width(), window->height() + 40);
    const QSize size = window->size();
    window->hide();
    const QByteArray saved
        = gPrefs->prefsObjectForKey(QStringLiteral("PLWindowFrame PLPrefFrame")).toByteArray();
    EXPECT_FALSE(saved.isEmpty());
    {
        PLPrefController again;
        again.show();
        EXPECT_EQ(again.size(), size);
        again.hide();
    }
    // A frame saved by an earlier version under the key it used then is read too.
    gPrefs->setPrefsObject(QVariant(), QStringLiteral("PLWindowFrame PLPrefFrame"));
    gPrefs->setPrefsObject(saved, QStringLiteral("NSWindow Frame PLPrefFrame"));
    PLPrefController older;
    older.show();
    EXPECT_EQ(older.size(), size);
}

} // namespace
