// The alert catalogue: every family's code-to-key mapping, buttons and answers, the
// English texts behind every key, and placeholder safety of translated formats.
#include "shared/PLAlerts.h"
#include "platform/runtime/Alerts.h"
#include "platform/runtime/Strings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Points the strings tables at `folder` for one test; an empty folder makes every
// lookup answer its key, so the alerts show the keys they chose.
class StringsFolder {
public:
    explicit StringsFolder(const QString& folder) { platform::setStringsDirectory(folder); }
    ~StringsFolder() { platform::setStringsDirectory(QString()); }
};

struct AlertCase {
    std::string name;
    std::function<int()> call;
    QString title;
    QString text;
    QStringList buttons; // keys of a question; empty for a message ("Ok")
    int answerIndex; // what the scripted presenter answers
    int expected;
};

std::vector<AlertCase> alertCases()
{
    std::vector<AlertCase> cases;
    auto message = [&](std::string name, std::function<int()> call, const char* title, const char* text) {
        cases.push_back({ std::move(name), std::move(call), title, text, {}, 0, 1 });
    };
    auto question = [&](std::string name, std::function<int()> call, const char* title, const char* text,
                        QStringList buttons) {
        cases.push_back({ name + " first", call, title, text, buttons, 0, 1 });
        cases.push_back({ name + " second", call, title, text, buttons, 1, 0 });
    };
    using Rows = std::vector<std::pair<int, const char*>>;
    auto byCode = [&](const char* family, int (*show)(int), const char* title, const Rows& rows) {
        for (const auto& [code, key] : rows)
            message(
                std::string(family) + " " + std::to_string(code), [show, c = code] { return show(c); }, title,
                key);
    };

    byCode("UndefOnCalc", showErrUndefOnCalc, "errUndefOnCalc_01",
        { { -5, "errUndefOnCalc_0101" }, { -6, "errUndefOnCalc_0102" }, { -3, "errUndefOnCalc_0103" },
            { -2, "errUndefOnCalc_0103" }, { -8, "errUndefOnCalc_0104" }, { -16, "errUndefOnCalc_0105" },
            { -4, "errUndefOnCalc_0106" }, { -12, "errUndefOnCalc_0107" }, { -20, "errUndefOnCalc_0109" },
            { -133, "errUndefOnCalc_0110" }, { -71, "errUndefOnCalc_0111" }, { -72, "errUndefOnCalc_0112" },
            { -9, "errUndefOnCalc_0108" }, { -10, "errUndefOnCalc_0108" }, { 0, "errUndefOnCalc_0108" } });
    byCode("LimitOverOnCalc", showErrLimitOverOnCalc, "errLimitOverOnCalc_01",
        { { -7, "errLimitOverOnCalc_0101" }, { -13, "errLimitOverOnCalc_0102" },
            { -14, "errLimitOverOnCalc_0103" }, { -18, "errLimitOverOnCalc_0105" },
            { -15, "errLimitOverOnCalc_0104" }, { -99, "errLimitOverOnCalc_0104" } });
    byCode("Dread", showErrOnDread, "errOnDread_01",
        { { 33, "errOnDread_0110" }, { 34, "errOnDread_0111" }, { -11, "errOnDread_0111" } });
    byCode("ExpHeaderOnCalc", showErrExpHeaderOnCalc, "errExpHeaderOnCalc_01",
        { { -41, "errExpHeaderOnCalc_0101" }, { -42, "errExpHeaderOnCalc_0102" },
            { -43, "errExpHeaderOnCalc_0103" }, { -44, "errExpHeaderOnCalc_0104" },
            { -45, "errExpHeaderOnCalc_0105" }, { -55, "errExpHeaderOnCalc_0105-1" },
            { -56, "errExpHeaderOnCalc_0105-2" }, { -57, "errExpHeaderOnCalc_0106" },
            { -47, "errExpHeaderOnCalc_0107" }, { -127, "errExpHeaderOnCalc_0107" },
            { -48, "errExpHeaderOnCalc_0108" }, { -58, "errExpHeaderOnCalc_0110" },
            { -51, "errExpHeaderOnCalc_0111" }, { -65, "errExpHeaderOnCalc_0114" },
            { -59, "errExpHeaderOnCalc_0115" }, { -60, "errExpHeaderOnCalc_0116" },
            { -61, "errExpHeaderOnCalc_0117" }, { -62, "errExpHeaderOnCalc_0118" },
            { -63, "errExpHeaderOnCalc_0119" }, { -49, "errExpHeaderOnCalc_0109" },
            { -52, "errExpHeaderOnCalc_0109" } });
    byCode("OnHeaderPart", showErrOnHeaderPart, "errOnHeaderPart_01",
        { { -130, "errOnHeaderPart_0101" }, { -136, "errOnHeaderPart_0102" },
            { -131, "errOnHeaderPart_0103" }, { -42, "errOnHeaderPart_0104" },
            { -129, "errOnHeaderPart_0105" }, { -128, "errOnHeaderPart_0106" },
            { -127, "errOnHeaderPart_0107" }, { -126, "errOnHeaderPart_0108" },
            { -58, "errOnHeaderPart_0109" }, { -57, "errOnHeaderPart_0110" }, { -65, "errOnHeaderPart_0112" },
            { -124, "errOnHeaderPart_0113" }, { -123, "errOnHeaderPart_0114" },
            { -121, "errOnHeaderPart_0115" }, { -120, "errOnHeaderPart_0116" },
            { -119, "errOnHeaderPart_0117" }, { -118, "errOnHeaderPart_0118" },
            { -117, "errOnHeaderPart_0119" }, { -116, "errOnHeaderPart_0120" },
            { -59, "errOnHeaderPart_0121" }, { -60, "errOnHeaderPart_0122" }, { -61, "errOnHeaderPart_0123" },
            { -62, "errOnHeaderPart_0124" }, { -63, "errOnHeaderPart_0125" }, { -47, "errOnHeaderPart_0111" },
            { -49, "errOnHeaderPart_0111" } });
    byCode("OnDataPart", showErrOnDataPart, "errOnDataPart_01",
        { { -125, "errOnDataPart_0101" }, { -134, "errOnDataPart_0102" }, { -132, "errOnDataPart_0103" },
            { -136, "errOnDataPart_0104" }, { -135, "errOnDataPart_0105" }, { -133, "errOnDataPart_0106" },
            { -122, "errOnDataPart_0108" }, { -138, "errOnDataPart_0109" }, { -1, "errOnDataPart_0107" } });
    byCode("OnCheckScale", showErrOnCheckScale, "errOnCheckScale_01",
        { { -24, "errOnCheckScale_0101" }, { -25, "errOnCheckScale_0102" }, { -137, "errOnCheckScale_0103" },
            { -136, "errOnCheckScale_0104" }, { -133, "errOnCheckScale_0105" } });
    byCode("OnRegression", showErrOnRegression, "errOnRegression_01",
        { { -2, "errOnRegression_0101" }, { -3, "errOnRegression_0102" }, { -4, "errOnRegression_0103" },
            { 34, "errOnRegression_0104" }, { 33, "errOnRegression_0105" } });
    byCode("OnAddDataFile", showErrOnAddDataFile, "errOnAddDataFile_01",
        { { 1, "errOnAddDataFile_0101" }, { 0, "errOnAddDataFile_0102" }, { 2, "errOnAddDataFile_0103" },
            { -3, "errOnAddDataFile_0105" }, { -1, "errOnAddDataFile_0104" } });
    byCode("OnTallyrunDoc", showErrOnTallyrunDoc, "errOnTallyrunDoc_01", { { 1, "errOnTallyrunDoc_0101" } });
    byCode("OnTallyrunDoc", showErrOnTallyrunDoc, "errOnTallyrunDoc_02", { { 2, "errOnTallyrunDoc_0202" } });
    byCode("RePlot04", showAlertOnRePlot04, "alertOnRePlot_04",
        { { 1, "alertOnRePlot_0401" }, { 2, "alertOnRePlot_0402" } });

    struct FunctionRow {
        int code, kind;
        char16_t token;
        const char* key;
    };
    const FunctionRow functionRows[] = {
        { 34, 7, u'A', "errOnFunction_0101" },
        { 33, 7, u'A', "errOnFunction_0102" },
        { 33, 7, u'B', "errOnFunction_0102" },
        { 33, 7, u'I', "errOnFunction_0103" },
        { 33, 7, u'J', "errOnFunction_0103" },
        { 33, 7, u'C', "errOnFunction_0104" },
        { -11, 7, u'A', "errOnFunction_0105" },
        { 34, 4, u'/', "errOnFunction_0106" },
        { 33, 4, u'/', "errOnFunction_0107" },
        { 33, 4, u'B', "errOnFunction_0108" },
        { -11, 4, u'/', "errOnFunction_0109" },
    };
    for (const FunctionRow& r : functionRows)
        message(
            "OnFunction " + std::to_string(r.code) + " kind " + std::to_string(r.kind) + " " + char(r.token),
            [r] { return showErrOnFunction(r.code, r.kind, r.token); }, "errOnFunction_01", r.key);
    const FunctionRow freadRows[] = {
        { 33, 12, u'O', "errOnFread_0113" },
        { 34, 12, u'P', "errOnFread_0111" },
        { 33, 18, u'f', "errOnFread_0213" },
        { -11, 18, u'h', "errOnFread_0211" },
    };
    for (const FunctionRow& r : freadRows)
        message(
            "OnFread " + std::to_string(r.code) + " " + char(r.token),
            [r] { return showErrOnFread(r.code, r.kind, r.token); },
            r.token == u'O' || r.token == u'P' ? "errOnFread_01" : "errOnFread_02", r.key);

    question("OnAutoScale -25", [] { return showErrOnAutoScale(-25); }, "errOnAutoScale_01",
        "errOnAutoScale_0101", { "errOnAutoScale_0102", "errOnAutoScale_0103" });
    message(
        "OnAutoScale 34", [] { return showErrOnAutoScale(34); }, "errOnAutoScale_02", "errOnAutoScale_0201");
    question("AlertOnAutoScale", showAlertOnAutoScale, "alertOnAutoScale_01", "alertOnAutoScale_0101",
        { "alertOnAutoScale_0102", "alertOnAutoScale_0103" });
    question("RePlot01", showAlertOnRePlot01, "alertOnRePlot_01", "alertOnRePlot_0101",
        { "alertOnRePlot_0102", "alertOnRePlot_0103" });
    question("RePlot05", showAlertOnRePlot05, "alertOnRePlot_05", "alertOnRePlot_0501",
        { "alertOnRePlot_0502", "alertOnRePlot_0503" });
    question("AxisRotate90", showAlertOnAxisRotate90, "alertOnAxisRotate90_01", "alertOnAxisRotate90_0101",
        { "alertOnAxisRotate90_0102", "alertOnAxisRotate90_0103" });
    message(
        "ErrOnRePlot", [] { return showErrOnRePlot(-25); }, "errOnRePlot_01", "errOnRePlot_0101");
    message(
        "AxisLabelDate", showAlertOnAxisLabelDate, "alertOnAxisLabelDate_01", "alertOnAxisLabelDate_0101");
    message(
        "ReadOldVersion", [] { return showAlertOnReadOldVersion(); }, "alertOnReadOldVarsion_01",
        "alertOnReadOldVarsion_0101");
    message("ReadMuchLaterVersion", showAlertOnReadMuchLaterVersion, "alertOnReadMuchLaterVarsion_01",
        "alertOnReadMuchLaterVarsion_0101");
    message("Indexation", showAlertOnIndexation, "alertOnIndexation_01", "alertOnIndexation_0101");
    message("ErrorBars", showAlertOnErrorBars, "alertOnErrorBars_01", "alertOnErrorBars_0101");
    message(
        "SavePlain", [] { return showErrOnSaveDataOrResult(true); }, "errOnSaveDataOrResult_01",
        "errOnSaveDataOrResult_0101");
    message(
        "SaveRtf", [] { return showErrOnSaveDataOrResult(false); }, "errOnSaveDataOrResult_01",
        "errOnSaveDataOrResult_0102");
    message("PiledBar", showAlertOnOverScaleOfPiledBar, "alertOnOverScaleOfPiledBar_01",
        "alertOnOverScaleOfPiledBar_0101");
    return cases;
}

} // namespace

TEST(PLAlerts, EveryFamilyMapsItsCodesToKeysButtonsAndAnswers)
{
    QTemporaryDir empty;
    StringsFolder keysOnly(empty.path());
    platform::ScopedScriptedAlerts alerts;
    for (const AlertCase& c : alertCases()) {
        SCOPED_TRACE(c.name);
        alerts->clear();
        alerts->answerNext(c.answerIndex);
        EXPECT_EQ(c.call(), c.expected);
        ASSERT_EQ(alerts->shown().size(), 1u);
        const platform::AlertRequest& shown = alerts->shown().front();
        EXPECT_EQ(shown.title, c.title);
        EXPECT_EQ(shown.text, c.text);
        EXPECT_EQ(shown.buttons, c.buttons.isEmpty() ? QStringList { "Ok" } : c.buttons);
    }
}

TEST(PLAlerts, EveryKeyHasAnEnglishText)
{
    platform::ScopedScriptedAlerts alerts;
    for (const AlertCase& c : alertCases()) {
        SCOPED_TRACE(c.name);
        alerts->clear();
        c.call();
        ASSERT_EQ(alerts->shown().size(), 1u);
        const platform::AlertRequest& shown = alerts->shown().front();
        EXPECT_NE(shown.title, c.title);
        EXPECT_FALSE(shown.title.isEmpty());
        EXPECT_NE(shown.text, c.text);
        EXPECT_FALSE(shown.text.isEmpty());
        for (qsizetype i = 0; i < c.buttons.size(); ++i)
            EXPECT_NE(shown.buttons.value(i), c.buttons[i]);
    }
}

TEST(PLAlerts, LimitTextsNameTheirLimit)
{
    platform::ScopedScriptedAlerts alerts;
    const std::pair<int, const char*> rows[]
        = { { -7, "16" }, { -13, "512" }, { -14, "512" }, { -18, "32768" }, { -15, "1024" } };
    for (const auto& [code, limit] : rows) {
        alerts->clear();
        showErrLimitOverOnCalc(code);
        ASSERT_EQ(alerts->shown().size(), 1u);
        const QString text = alerts->shown().front().text;
        EXPECT_TRUE(text.contains(QString::fromLatin1(limit))) << code << ": " << text.toStdString();
        EXPECT_FALSE(text.contains(u'%')) << text.toStdString();
    }
}

TEST(PLAlerts, TranslatedFormatsAndMessagesCannotMisuseConversions)
{
    QTemporaryDir folder;
    QFile table(folder.filePath("PLErrorLocalizable.strings"));
    ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    table.write("\"errLimitOverOnCalc_0104\" = \"Over %d items %s%n %@ at 100%%\";\n"
                "\"errLimitOverOnCalc_0101\" = \"No number here\";\n"
                "\"errLimitOverOnCalc_0102\" = \"%s then %d\";\n");
    table.close();
    StringsFolder strings(folder.path());
    platform::ScopedScriptedAlerts alerts;

    showErrLimitOverOnCalc(-15);
    showErrLimitOverOnCalc(-7);
    showErrLimitOverOnCalc(-13);
    const QString message = QStringLiteral("disk 100% full: %s %n %d %@");
    showErrOnAddDataFileMessage(message);
    showErrOnAddDataFileMessage(-1, message);
    ASSERT_EQ(alerts->shown().size(), 5u);
    EXPECT_EQ(alerts->shown()[0].text, "Over 1024 items %s%n %@ at 100%");
    EXPECT_EQ(alerts->shown()[1].text, "No number here");
    EXPECT_EQ(alerts->shown()[2].text, "512 then %d"); // the first conversion takes the limit
    for (int i : { 3, 4 }) {
        EXPECT_EQ(alerts->shown()[i].text, message);
        EXPECT_EQ(alerts->shown()[i].title, "errOnAddDataFile_01");
        EXPECT_EQ(alerts->shown()[i].buttons, QStringList { "Ok" });
    }
}

TEST(PLAlerts, OldVersionAlertOnlyWhenFlagged)
{
    platform::ScopedScriptedAlerts alerts;
    EXPECT_EQ(showAlertOnReadOldVersion(false), 1);
    EXPECT_TRUE(alerts->shown().empty());
    EXPECT_EQ(showAlertOnReadOldVersion(true), 1);
    EXPECT_EQ(alerts->shown().size(), 1u);
}
