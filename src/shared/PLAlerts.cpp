// The code-to-key tables of the alert catalogue and the one path that shows each alert.
#include "shared/PLAlerts.h"

#include "platform/runtime/Alerts.h"
#include "platform/runtime/Strings.h"

#include <QStringList>

#include <cstdint>
#include <initializer_list>

namespace {

struct CodeKey {
    std::int16_t code;
    const char* key;
};

QString errorText(const char* key)
{
    return platform::localizedString(QString::fromLatin1(key), QStringLiteral("PLErrorLocalizable"));
}

// The key of `code` in `table`; a code not listed takes `otherwise`.
const char* keyFor(std::initializer_list<CodeKey> table, std::int16_t code, const char* otherwise)
{
    for (const CodeKey& row : table)
        if (row.code == code)
            return row.key;
    return otherwise;
}

std::int16_t narrow(int code)
{
    return static_cast<std::int16_t>(code);
}

// A message with the single literal button "Ok"; its answer is always 1.
int inform(const char* titleKey, const QString& text)
{
    platform::Alerts::run({ errorText(titleKey), text, { QStringLiteral("Ok") } });
    return 1;
}

int informKeys(const char* titleKey, const char* textKey)
{
    return inform(titleKey, errorText(textKey));
}

// A question whose first button is the default; the presenter's 0-based index becomes
// 1, 0 or -1.
int ask(const char* titleKey, const char* textKey, std::initializer_list<const char*> buttonKeys)
{
    QStringList buttons;
    for (const char* key : buttonKeys)
        buttons.append(errorText(key));
    const int index = platform::Alerts::run({ errorText(titleKey), errorText(textKey), buttons });
    if (index == 0)
        return 1;
    if (index == 1)
        return 0;
    return -1;
}

} // namespace

int showErrUndefOnCalc(int code)
{
    const char* key = keyFor(
        {
            { -5, "errUndefOnCalc_0101" },
            { -6, "errUndefOnCalc_0102" },
            { -3, "errUndefOnCalc_0103" },
            { -2, "errUndefOnCalc_0103" },
            { -8, "errUndefOnCalc_0104" },
            { -16, "errUndefOnCalc_0105" },
            { -4, "errUndefOnCalc_0106" },
            { -12, "errUndefOnCalc_0107" },
            { -20, "errUndefOnCalc_0109" },
            { -133, "errUndefOnCalc_0110" },
            { -71, "errUndefOnCalc_0111" },
            { -72, "errUndefOnCalc_0112" },
        },
        narrow(code), "errUndefOnCalc_0108");
    return informKeys("errUndefOnCalc_01", key);
}

int showErrLimitOverOnCalc(int code)
{
    struct Limit {
        std::int16_t code;
        const char* key;
        int limit;
    };
    static const Limit rows[] = {
        { -7, "errLimitOverOnCalc_0101", 16 },
        { -13, "errLimitOverOnCalc_0102", 512 },
        { -14, "errLimitOverOnCalc_0103", 512 },
        { -18, "errLimitOverOnCalc_0105", 32768 },
    };
    Limit chosen { 0, "errLimitOverOnCalc_0104", 1024 };
    for (const Limit& row : rows)
        if (row.code == narrow(code))
            chosen = row;
    // The translated text is a format with one integer conversion; only that one is
    // filled, so a stray conversion in a translation stays visible instead of crashing.
    const QString text
        = platform::substitutePlaceholders(errorText(chosen.key), { QString::number(chosen.limit) });
    return inform("errLimitOverOnCalc_01", text);
}

int showErrOnFunction(int code, int tokenKind, char16_t tokenCode)
{
    constexpr int kBuiltInFunction = 7;
    const std::int16_t c = narrow(code);
    const char* key;
    if (tokenKind == kBuiltInFunction) {
        if (c == 34)
            key = "errOnFunction_0101";
        else if (c == 33 && (tokenCode == u'A' || tokenCode == u'B'))
            key = "errOnFunction_0102";
        else if (c == 33 && (tokenCode == u'I' || tokenCode == u'J'))
            key = "errOnFunction_0103";
        else if (c == 33)
            key = "errOnFunction_0104";
        else
            key = "errOnFunction_0105";
    } else {
        if (c == 34)
            key = "errOnFunction_0106";
        else if (c == 33 && tokenCode == u'/')
            key = "errOnFunction_0107";
        else if (c == 33)
            key = "errOnFunction_0108";
        else
            key = "errOnFunction_0109";
    }
    return informKeys("errOnFunction_01", key);
}

int showErrOnFread(int code, int /*tokenKind*/, char16_t tokenCode)
{
    const bool domain = narrow(code) == 33;
    if (tokenCode == u'O' || tokenCode == u'P')
        return informKeys("errOnFread_01", domain ? "errOnFread_0113" : "errOnFread_0111");
    return informKeys("errOnFread_02", domain ? "errOnFread_0213" : "errOnFread_0211");
}

int showErrOnDread(int code)
{
    return informKeys("errOnDread_01", narrow(code) == 33 ? "errOnDread_0110" : "errOnDread_0111");
}

int showErrExpHeaderOnCalc(int code)
{
    const char* key = keyFor(
        {
            { -41, "errExpHeaderOnCalc_0101" },
            { -42, "errExpHeaderOnCalc_0102" },
            { -43, "errExpHeaderOnCalc_0103" },
            { -44, "errExpHeaderOnCalc_0104" },
            { -45, "errExpHeaderOnCalc_0105" },
            { -55, "errExpHeaderOnCalc_0105-1" },
            { -56, "errExpHeaderOnCalc_0105-2" },
            { -57, "errExpHeaderOnCalc_0106" },
            { -47, "errExpHeaderOnCalc_0107" },
            { -127, "errExpHeaderOnCalc_0107" },
            { -48, "errExpHeaderOnCalc_0108" },
            { -58, "errExpHeaderOnCalc_0110" },
            { -51, "errExpHeaderOnCalc_0111" },
            { -65, "errExpHeaderOnCalc_0114" },
            { -59, "errExpHeaderOnCalc_0115" },
            { -60, "errExpHeaderOnCalc_0116" },
            { -61, "errExpHeaderOnCalc_0117" },
            { -62, "errExpHeaderOnCalc_0118" },
            { -63, "errExpHeaderOnCalc_0119" },
        },
        narrow(code), "errExpHeaderOnCalc_0109");
    return informKeys("errExpHeaderOnCalc_01", key);
}

int showErrOnHeaderPart(int code)
{
    const char* key = keyFor(
        {
            { -130, "errOnHeaderPart_0101" },
            { -136, "errOnHeaderPart_0102" },
            { -131, "errOnHeaderPart_0103" },
            { -42, "errOnHeaderPart_0104" },
            { -129, "errOnHeaderPart_0105" },
            { -128, "errOnHeaderPart_0106" },
            { -127, "errOnHeaderPart_0107" },
            { -126, "errOnHeaderPart_0108" },
            { -58, "errOnHeaderPart_0109" },
            { -57, "errOnHeaderPart_0110" },
            { -65, "errOnHeaderPart_0112" },
            { -124, "errOnHeaderPart_0113" },
            { -123, "errOnHeaderPart_0114" },
            { -121, "errOnHeaderPart_0115" },
            { -120, "errOnHeaderPart_0116" },
            { -119, "errOnHeaderPart_0117" },
            { -118, "errOnHeaderPart_0118" },
            { -117, "errOnHeaderPart_0119" },
            { -116, "errOnHeaderPart_0120" },
            { -59, "errOnHeaderPart_0121" },
            { -60, "errOnHeaderPart_0122" },
            { -61, "errOnHeaderPart_0123" },
            { -62, "errOnHeaderPart_0124" },
            { -63, "errOnHeaderPart_0125" },
        },
        narrow(code), "errOnHeaderPart_0111");
    return informKeys("errOnHeaderPart_01", key);
}

int showErrOnDataPart(int code)
{
    const char* key = keyFor(
        {
            { -125, "errOnDataPart_0101" },
            { -134, "errOnDataPart_0102" },
            { -132, "errOnDataPart_0103" },
            { -136, "errOnDataPart_0104" },
            { -135, "errOnDataPart_0105" },
            { -133, "errOnDataPart_0106" },
            { -122, "errOnDataPart_0108" },
            { -138, "errOnDataPart_0109" },
            { -139, "errOnDataPart_0110" },
        },
        narrow(code), "errOnDataPart_0107");
    return informKeys("errOnDataPart_01", key);
}

int showErrOnTallyrunDoc(int status)
{
    if (narrow(status) == 1)
        return informKeys("errOnTallyrunDoc_01", "errOnTallyrunDoc_0101");
    return informKeys("errOnTallyrunDoc_02", "errOnTallyrunDoc_0202");
}

int showErrOnAutoScale(int code)
{
    if (narrow(code) == -25)
        return ask(
            "errOnAutoScale_01", "errOnAutoScale_0101", { "errOnAutoScale_0102", "errOnAutoScale_0103" });
    return informKeys("errOnAutoScale_02", "errOnAutoScale_0201");
}

int showErrOnCheckScale(int code)
{
    const char* key = keyFor(
        {
            { -24, "errOnCheckScale_0101" },
            { -25, "errOnCheckScale_0102" },
            { -137, "errOnCheckScale_0103" },
            { -136, "errOnCheckScale_0104" },
        },
        narrow(code), "errOnCheckScale_0105");
    return informKeys("errOnCheckScale_01", key);
}

int showAlertOnAutoScale()
{
    return ask(
        "alertOnAutoScale_01", "alertOnAutoScale_0101", { "alertOnAutoScale_0102", "alertOnAutoScale_0103" });
}

int showAlertOnRePlot01()
{
    return ask("alertOnRePlot_01", "alertOnRePlot_0101", { "alertOnRePlot_0102", "alertOnRePlot_0103" });
}

int showErrOnRePlot(int /*code*/)
{
    return informKeys("errOnRePlot_01", "errOnRePlot_0101");
}

int showAlertOnRePlot04(int kind)
{
    return informKeys("alertOnRePlot_04", narrow(kind) == 1 ? "alertOnRePlot_0401" : "alertOnRePlot_0402");
}

int showAlertOnRePlot05()
{
    return ask("alertOnRePlot_05", "alertOnRePlot_0501", { "alertOnRePlot_0502", "alertOnRePlot_0503" });
}

int showErrOnRegression(int code)
{
    const char* key = keyFor(
        {
            { -2, "errOnRegression_0101" },
            { -3, "errOnRegression_0102" },
            { -4, "errOnRegression_0103" },
            { 34, "errOnRegression_0104" },
        },
        narrow(code), "errOnRegression_0105");
    return informKeys("errOnRegression_01", key);
}

int showAlertOnAxisLabelDate()
{
    return informKeys("alertOnAxisLabelDate_01", "alertOnAxisLabelDate_0101");
}

int showAlertOnAxisRotate90()
{
    return ask("alertOnAxisRotate90_01", "alertOnAxisRotate90_0101",
        { "alertOnAxisRotate90_0102", "alertOnAxisRotate90_0103" });
}

int showAlertOnReadOldVersion(bool flag)
{
    if (!flag)
        return 1;
    return informKeys("alertOnReadOldVarsion_01", "alertOnReadOldVarsion_0101");
}

int showAlertOnReadMuchLaterVersion()
{
    return informKeys("alertOnReadMuchLaterVarsion_01", "alertOnReadMuchLaterVarsion_0101");
}

int showErrOnAddDataFile(int kind)
{
    const char* key = keyFor(
        {
            { 1, "errOnAddDataFile_0101" },
            { 0, "errOnAddDataFile_0102" },
            { 2, "errOnAddDataFile_0103" },
            { -3, "errOnAddDataFile_0105" },
        },
        narrow(kind), "errOnAddDataFile_0104");
    return informKeys("errOnAddDataFile_01", key);
}

int showErrOnAddDataFileMessage(const QString& message)
{
    return inform("errOnAddDataFile_01", message);
}

int showErrOnAddDataFileMessage(int /*kind*/, const QString& message)
{
    return showErrOnAddDataFileMessage(message);
}

int showAlertOnIndexation()
{
    return informKeys("alertOnIndexation_01", "alertOnIndexation_0101");
}

int showAlertOnErrorBars()
{
    return informKeys("alertOnErrorBars_01", "alertOnErrorBars_0101");
}

int showErrOnSaveDataOrResult(bool plainText)
{
    return informKeys(
        "errOnSaveDataOrResult_01", plainText ? "errOnSaveDataOrResult_0101" : "errOnSaveDataOrResult_0102");
}

int showAlertOnOverScaleOfPiledBar()
{
    return informKeys("alertOnOverScaleOfPiledBar_01", "alertOnOverScaleOfPiledBar_0101");
}
