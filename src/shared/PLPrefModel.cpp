// The registered defaults, typed access, resets and the older stored lists of the
// preferences model.
#include "shared/PLPrefModel.h"

#include "platform/runtime/Installations.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/Strings.h"
#include "platform/runtime/SupportFolder.h"
#include "platform/runtime/UserDefaults.h"

#include <QVariantList>

PLPrefModel* gPrefs = nullptr;

namespace {
platform::Installations<PLPrefModel>& modelInstallations()
{
    static platform::Installations<PLPrefModel> list;
    return list;
}
} // namespace

void PLPrefModel::installShared(PLPrefModel* model)
{
    modelInstallations().install(model);
    gPrefs = modelInstallations().current();
}

void PLPrefModel::removeShared(PLPrefModel* model)
{
    modelInstallations().remove(model);
    gPrefs = modelInstallations().current();
}

namespace {

const QString kLocalizable2 = QStringLiteral("PLLocalizable2");

QString localized2(const QString& key)
{
    return platform::localizedString(key, kLocalizable2);
}

// The sample constants, in the stored form "name(value)"; the note follows directly.
const char* const kPresetConstants[] = {
    "pi(3.141592654)",
    "c(2.9979246e+08)",
    "g(9.80665)",
    "kRad(0.017453292)",
    "ep0(8.854187818e-12)",
    "mu0(1.256637061e-6)",
};
constexpr int kPresetConstantCount = 6;
constexpr int kSampleExpressionCount = 3;

// Never leaves the high half of a surrogate pair at the end of a cut text.
qsizetype cutPosition(const QString& text, qsizetype cut)
{
    if (cut > 0 && cut < text.size() && text[cut - 1].isHighSurrogate() && text[cut].isLowSurrogate())
        return cut - 1;
    return cut;
}

} // namespace

PLPrefModel::PLPrefModel()
    : PLPrefModel(platform::UserDefaults::standard())
{
}

PLPrefModel::PLPrefModel(platform::UserDefaults& prefs)
    : prefs_(prefs)
{
    QVariantList expressions;
    for (int i = 1; i <= kSampleExpressionCount; ++i)
        expressions.append(
            sampleExpressionProgram(i) + localized2(QStringLiteral("sample_exp_coment0%1").arg(i)));
    while (expressions.size() < kStoredListLength)
        expressions.append(QStringLiteral(""));

    QVariantList constants;
    for (int i = 0; i < kPresetConstantCount; ++i)
        constants.append(QString::fromLatin1(kPresetConstants[i])
            + localized2(QStringLiteral("preset_const_coment0%1").arg(i + 1)));
    while (constants.size() < kStoredListLength)
        constants.append(QStringLiteral(""));

    const QVariantMap defaults {
        { PLSourceTypeOfFileKey, 1 },
        { PLSourceTypeOfEncoKey, 4 },
        { PLSourceSyntaxCheckKey, true },
        { PLSourceStringsTreatmentKey, true },
        { PLSourceTabConversionKey, true },
        { PLSourceNBSPConversionKey, false },
        { PLSourceRemoveComma, false },
        { PLDataDateFormatKey, 2 },
        { PLDateFormatChoiceKey, 0 },
        { PLStdDateFormatStyleKey, 2 },
        { PLStdTimeFormatStyleKey, 2 },
        { PLExpOutKindOfDelimitorKey, 0 },
        { PLExpOutNumOfFiguresKey, 7 },
        { PLExpOutPlusHeaderKey, true },
        { PLOutPutBindingDoubleQuotKey, true },
        { PLIndexationValueKey, 1 },
        { PLIndexationRefPosKey, 0 },
        { PLDrawAreaWidthKey, 574 },
        { PLDrawAreaHeightKey, 542 },
        { PLTypeOfGraphSizeKey, 1 },
        { PLCusGraphSizeWidthKey, 397 },
        { PLCusGraphSizeHeightKey, 206 },
        { PLMultiGraphSizeWidthKey, 397 },
        { PLMultiGraphSizeHeightKey, 140 },
        { PLMultiGraphTypeKey, 1 },
        { PLWebSiteLocationKey, localized2(QStringLiteral("webPagePath")) },
        { PLMainEditingFieldDefaultFontKey, PLFontSpec::userFixedPitchFont(11.0).toData() },
        { PLVersionCheckEveryTimeKey, false },
        { PLDefaultFontKey, PLFontSpec::userFont(11.0).toData() },
        { PLDefaultAxisTypeKey, 0 },
        { PLDefalutZeroLineInFrameKey, true },
        { PLDefalutSetBackY2Key, false },
        { PLDefaultSymbolLineCombKey, 0 },
        { PLDefaultSymbolSizeKey, 0 },
        { PLDefaultSymbolLineWithColorKey, 1 },
        { PLDefaultBaUseInXStringsGraphKey, true },
        { PLDefaultBarArrgtInXStringsGraphKey, 0 },
        { PLDefaultValuesOnBarsKey, 0 },
        { PLDefaultRegendInitShowKey, 0 },
        { PLDefaultRegendFixedSSizeKey, 0 },
        { PLDefaultDataLabelStrKey, QStringLiteral("Y") },
        { PLUseOnlyFirstSegmentDataLabelKey, false },
        { PLAxisLabelDateFormatKey, 0 },
        { PLExportedObjectsMargin, 15 },
        { EVRegExpResCountKey, 3 },
        { EVRegExpTotCountKey, 3 },
        { EVRegExpressionsKey, expressions },
        { EVResConstTotCountKey, kPresetConstantCount },
        { EVResConstantKey, constants },
    };
    prefs_.registerDefaults(defaults);
}

void PLPrefModel::setPrefsInt(int value, const QString& forKey)
{
    prefs_.setInteger(value, forKey);
}

int PLPrefModel::prefsIntForKey(const QString& key) const
{
    return prefs_.integerForKey(key);
}

void PLPrefModel::setPrefsBool(bool value, const QString& forKey)
{
    prefs_.setBool(value, forKey);
}

bool PLPrefModel::prefsBoolForKey(const QString& key) const
{
    return prefs_.boolForKey(key);
}

void PLPrefModel::setPrefsObject(const QVariant& value, const QString& forKey)
{
    prefs_.setObject(value, forKey);
}

QVariant PLPrefModel::prefsObjectForKey(const QString& key) const
{
    return prefs_.objectForKey(key);
}

QString PLPrefModel::prefsStringForKey(const QString& key) const
{
    return prefs_.stringForKey(key);
}

PLFontSpec PLPrefModel::prefsFontForKey(const QString& key) const
{
    if (auto stored = PLFontSpec::fromData(prefs_.dataForKey(key)))
        return *stored;
    if (auto registered = PLFontSpec::fromData(prefs_.registeredDefaults().value(key).toByteArray()))
        return *registered;
    return PLFontSpec::userFont(11.0);
}

void PLPrefModel::setPrefsFont(const PLFontSpec& font, const QString& forKey)
{
    prefs_.setObject(font.toData(), forKey);
}

int PLPrefModel::dateFormatItemNoFromPrefs() const
{
    if (prefsIntForKey(PLDateFormatChoiceKey) == 0)
        return prefsIntForKey(PLDataDateFormatKey);
    return 20 + 3 * prefsIntForKey(PLStdDateFormatStyleKey) + prefsIntForKey(PLStdTimeFormatStyleKey);
}

QStringList PLPrefModel::resettableKeys()
{
    return {
        PLSourceTypeOfFileKey,
        PLSourceTypeOfEncoKey,
        PLSourceSyntaxCheckKey,
        PLSourceStringsTreatmentKey,
        PLSourceTabConversionKey,
        PLSourceNBSPConversionKey,
        PLSourceRemoveComma,
        PLDataDateFormatKey,
        PLDateFormatChoiceKey,
        PLStdDateFormatStyleKey,
        PLStdTimeFormatStyleKey,
        PLExpOutKindOfDelimitorKey,
        PLExpOutNumOfFiguresKey,
        PLExpOutPlusHeaderKey,
        PLOutPutBindingDoubleQuotKey,
        PLIndexationValueKey,
        PLIndexationRefPosKey,
        PLCusGraphSizeWidthKey,
        PLCusGraphSizeHeightKey,
        PLMultiGraphSizeWidthKey,
        PLMultiGraphSizeHeightKey,
        PLMultiGraphTypeKey,
        PLDefaultFontKey,
        PLDefaultAxisTypeKey,
        PLDefalutZeroLineInFrameKey,
        PLDefalutSetBackY2Key,
        PLDefaultSymbolLineCombKey,
        PLDefaultSymbolLineWithColorKey,
        PLDefaultBaUseInXStringsGraphKey,
        PLDefaultBarArrgtInXStringsGraphKey,
        PLDefaultValuesOnBarsKey,
        PLDefaultRegendInitShowKey,
        PLDefaultRegendFixedSSizeKey,
        PLDefaultDataLabelStrKey,
        PLUseOnlyFirstSegmentDataLabelKey,
        PLAxisLabelDateFormatKey,
    };
}

void PLPrefModel::resetPrefsAllExceptExp()
{
    for (const QString& key : resettableKeys())
        prefs_.removeObjectForKey(key);
}

void PLPrefModel::resetRegExpressions()
{
    prefs_.removeObjectForKey(EVRegExpResCountKey);
    prefs_.removeObjectForKey(EVRegExpTotCountKey);
    prefs_.removeObjectForKey(EVRegExpressionsKey);
    platform::NotificationCenter::defaultCenter().postNotification(EVRegExpModifiedNotification, this);
}

void PLPrefModel::resetResConstants()
{
    prefs_.removeObjectForKey(EVResConstTotCountKey);
    prefs_.removeObjectForKey(EVResConstantKey);
    platform::NotificationCenter::defaultCenter().postNotification(EVResConstModifiedNotification, this);
}

int PLPrefModel::prefsResCount() const
{
    return prefsIntForKey(EVRegExpResCountKey);
}

int PLPrefModel::prefsTotCount() const
{
    return prefsIntForKey(EVRegExpTotCountKey);
}

int PLPrefModel::prefsConstCount() const
{
    return prefsIntForKey(EVResConstTotCountKey);
}

QString PLPrefModel::prefsRegExpAtIndex(unsigned index) const
{
    const QVariantList list = prefs_.arrayForKey(EVRegExpressionsKey);
    if (index >= static_cast<unsigned>(kStoredListLength) || index >= static_cast<unsigned>(list.size()))
        return QString();
    const QString entry = list[index].toString();
    return entry.isNull() ? QStringLiteral("") : entry;
}

QString PLPrefModel::partFromExpStrAtIndex(unsigned index, bool shouldRestricted, bool removeOddChar) const
{
    const QString entry = prefsRegExpAtIndex(index);
    if (entry.isNull())
        return entry;
    if (removeOddChar)
        return shortTitle(entry, shouldRestricted);
    if (shouldRestricted && entry.size() > kTitleLength)
        return entry.left(cutPosition(entry, kTitleLength)) + u'~';
    return entry;
}

QString PLPrefModel::partFromExpStr(const QString& text)
{
    return shortTitle(text, true);
}

QString PLPrefModel::shortTitle(const QString& text, bool shouldRestricted)
{
    QString title;
    int kept = 0;
    bool inHeader = false;
    bool inDataBlock = false;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'%') {
            inHeader = true;
            if (i + 1 < n) {
                if (text[i + 1] == u'd')
                    inDataBlock = true;
                else if (text[i + 1] == u'e')
                    inDataBlock = false;
            }
            continue;
        }
        if (inHeader) {
            if (c == u'\n' && !inDataBlock)
                inHeader = false;
            continue;
        }
        if (c == u'\t' || c == u'\n' || c == u' ')
            continue;
        title += c;
        ++kept;
        if (shouldRestricted && kept == kTitleLength && i + 1 < n) {
            // A pair split by the cut would leave a lone half, which no text file can hold.
            if (c.isHighSurrogate() && text[i + 1].isLowSurrogate())
                title.chop(1);
            title += u'~';
            break;
        }
    }
    return title;
}

QString PLPrefModel::resConstantAtIndex(unsigned index, QString& numStr, QString& noteStr) const
{
    numStr = QStringLiteral("");
    noteStr = QStringLiteral("");
    const QVariantList list = prefs_.arrayForKey(EVResConstantKey);
    const int count = prefsConstCount();
    if (count <= 0 || index >= static_cast<unsigned>(count) || index >= static_cast<unsigned>(list.size()))
        return QStringLiteral("");
    const QString entry = list[index].toString();
    const qsizetype open = entry.indexOf(u'(');
    if (open < 0)
        return entry; // no value part: the whole entry is the name
    const qsizetype close = entry.indexOf(u')', open + 1);
    if (close < 0) {
        numStr = entry.mid(open + 1);
        return entry.left(open);
    }
    numStr = entry.mid(open + 1, close - open - 1);
    noteStr = entry.mid(close + 1);
    return entry.left(open);
}

QString PLPrefModel::sampleExpressionProgram(int number)
{
    switch (number) {
    case 1:
        return QStringLiteral("%symbol,l\n"
                              "%label,y=sin(2*x)+cos(3*x)\n"
                              "x=<-2*pi:2*pi:0.02*pi>@\n"
                              "sa=2*x@\n"
                              "ca=3*x@\n"
                              "y=sin(sa)+cos(ca)");
    case 2:
        return QStringLiteral("%external \"") + platform::supportFolder()
            + QStringLiteral("/Data-text (utf-8)/910626_s1.txt\" 2\n"
                             "%format d f\n"
                             "%symbol l s\n"
                             "%symboltype 0 1\n"
                             "%linetype 6 0\n"
                             "%rangelog x (1:200)\n"
                             "%rangelog y (0.2:3)\n"
                             "%label calc. meas.\n"
                             "%axislabel title \"Test Graph\"\n"
                             "%axislabel x \"F. [Kg]\"\n"
                             "%axislabel y \"Disp. [m]\"\n"
                             "x=fread(0)@\n"
                             "a=0.2227@\n"
                             "b=0.4704@\n"
                             "z=a*x^b@\n"
                             "y={z,fread(1)}");
    case 3:
        return QStringLiteral("%symbol l\n"
                              "%label \"sum (k=1\u202610)\"\n"
                              "%rangelin x\n"
                              "%rangelin y (-1.5:1.5:6)\n"
                              "x=<-2*pi:2*pi:0.02*pi>@\n"
                              "y=sum(sin((2*k-1)*x)/(2*k-1),k=1:10)");
    default:
        return QString();
    }
}
