// The external data file: loading (plain text in the chosen or detected encoding, or
// RTF), line normalisation, the offered lines, the fread table and the archive forms.
#include "language/fread/EVFreadSource.h"

#include "platform/runtime/Alerts.h"
#include "language/engine/EVDataLineSplitter.h"
#include "language/fread/EVTextFileReader.h"
#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"
#include "language/datasource/PLDataSource.h"
#include "shared/PLPrefKeys.h"
#include "shared/PLPrefModel.h"
#include "platform/archive/PositionalUnarchiver.h"
#include "platform/runtime/Strings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

constexpr char16_t kLF = u'\n';

QString defaultTableText(const QString& key)
{
    const QString text = platform::localizedString(key, QString(), QStringLiteral(""));
    return text.isNull() ? QStringLiteral("") : text;
}

// Lines of a text: each LF ends one, and a last line without LF counts when it is not empty.
qint64 lineCount(const QString& text)
{
    const qint64 lfs = text.count(QChar(kLF));
    return lfs + (!text.isEmpty() && !text.endsWith(QChar(kLF)) ? 1 : 0);
}

} // namespace

void EVFreadSource::setStringOnView(const QString& text)
{
    stringOnView_ = text;
    isDefined_ = !text.isNull();
}

QString EVFreadSource::resolvedPath(const QString& path)
{
    if (path.startsWith(u'/'))
        return path;
    if (path.startsWith(QStringLiteral("~/")))
        return QDir::cleanPath(QDir::homePath() + path.mid(1));
    return QDir::cleanPath(QStringLiteral("%1/%2").arg(QCoreApplication::applicationDirPath(), path));
}

bool EVFreadSource::setFreadDataFromExternal(const QString& path, qint64 from, qint64& type)
{
    const QString fullPath = resolvedPath(path);
    const QFileInfo info(fullPath);
    if (path.isEmpty() || !info.exists()) {
        type = kKindMissing;
        return false;
    }
    const QString extension = info.suffix();
    QString text;
    QByteArray bytes;
    if (extension == QStringLiteral("txt")) {
        type = kKindText;
        const qint64 encoding = gPrefs ? gPrefs->prefsIntForKey(PLSourceTypeOfEncoKey) : 4;
        // A file that cannot be read leaves the text null, as one that is not text does.
        EVReadTextFile(fullPath, encoding, text);
    } else if (extension == QStringLiteral("rtf")) {
        type = kKindRtf;
        if (EVReadFileBytes(fullPath, bytes))
            text = EVPlainTextFromRtf(bytes);
    } else {
        type = kKindUnsupported;
        return false;
    }
    if (text.isNull())
        return false;
    fileNameStr_ = info.fileName();
    setStringOnView(returnProcessForStr(std::move(text)));
    skipStartLine_ = from;
    doDisplayView();
    return true;
}

QString EVFreadSource::returnProcessForStr(QString str)
{
    return PLDataSource::returnProcessForStr(std::move(str));
}

void EVFreadSource::doDisplayView()
{
    const QString& text = stringOnView_;
    qsizetype p = 0;
    for (qint64 skipped = 0; skipped < skipStartLine_ && p < text.size(); ++skipped) {
        const qsizetype lf = text.indexOf(QChar(kLF), p);
        p = lf < 0 ? text.size() : lf + 1;
    }
    if (p >= text.size()) {
        modStrOnView_ = QStringLiteral("");
        rowN_ = 0;
        return;
    }
    modStrOnView_ = text.mid(p);
    qint64 rows = 0;
    qsizetype q = 0;
    while (q < modStrOnView_.size()) {
        const qsizetype lf = modStrOnView_.indexOf(QChar(kLF), q);
        if (lf == q)
            break;
        ++rows;
        if (lf < 0)
            break;
        q = lf + 1;
    }
    rowN_ = rows;
}

qint64 EVFreadSource::readLine(QVariantList& array, qsizetype& count, bool treatStr) const
{
    const QString& text = modStrOnView_;
    const qsizetype start = std::clamp<qsizetype>(count, 0, text.size());
    qsizetype lf = text.indexOf(QChar(kLF), start);
    if (lf < 0)
        lf = text.size();
    platform::Range errRange;
    EVSplitDataLine(QStringView(text).sliced(start, lf - start), array, errRange, treatStr);
    count = lf < text.size() ? lf + 1 : lf;
    return array.size();
}

qint64 EVFreadSource::getFreadDataArray(QVariantList& array, qsizetype& count) const
{
    const bool treatStr = gPrefs ? gPrefs->prefsBoolForKey(PLSourceStringsTreatmentKey) : true;
    return readLine(array, count, treatStr);
}

QVariantList EVFreadSource::xYDataWithRowN(
    qint64& rowN, qint64& colN, QList<platform::Range>& segBlockArray) const
{
    segBlockArray.clear();
    qint64 lines = rowN_;
    qint64 width = 0;
    colN = 0;
    if (lines < 1) {
        rowN = lines;
        return {};
    }
    const bool treatStr = gPrefs ? gPrefs->prefsBoolForKey(PLSourceStringsTreatmentKey) : true;
    QVariantList table;
    QVariantList fields;
    QList<qint64> ends;
    qint64 lastEnd = -1;
    qint64 breaks = 0;
    qsizetype position = 0;
    qint64 r = 0;
    for (; r < lines; ++r) {
        fields.clear();
        const qint64 n = readLine(fields, position, treatStr);
        if (n == 1 && fields[0].typeId() == QMetaType::QString
            && fields[0].toString() == QStringLiteral("#break")) {
            ++breaks;
            if (r - breaks > lastEnd) {
                lastEnd = r - breaks;
                ends.append(lastEnd);
            }
            continue;
        }
        if (r == breaks)
            width = n;
        if (n < width)
            break;
        for (qint64 i = 0; i < width; ++i)
            table.append(fields[i]);
    }
    if (r < lines) {
        comfirmFreadSourceReadCount(r, lines);
        lines = r;
    }
    rowN = lines - breaks;
    if (rowN - 1 > lastEnd)
        ends.append(rowN - 1);
    qint64 previous = -1;
    for (const qint64 end : ends) {
        segBlockArray.append(platform::Range { previous + 1, end - previous });
        previous = end;
    }
    colN = width;
    return table;
}

void EVFreadSource::comfirmFreadSourceReadCount(qint64 readCount, qint64 totalCount)
{
    Q_UNUSED(totalCount);
    platform::Alerts::run(platform::AlertRequest { defaultTableText(QStringLiteral("alert_03")),
        platform::substitutePlaceholders(
            defaultTableText(QStringLiteral("alert_0301")), { QString::number(readCount) }),
        { QStringLiteral("Ok") } });
}

void EVFreadSource::encodeWithCoder(platform::KeyedArchiver& coder) const
{
    coder.encodeString(stringOnView_, QStringLiteral("sStringOnView"));
    coder.encodeString(modStrOnView_, QStringLiteral("sModStrOnView"));
    coder.encodeString(fileNameStr_, QStringLiteral("sFileNameStr"));
    coder.encodeInteger(skipStartLine_, QStringLiteral("sSkipStartLine"));
    coder.encodeInteger(rowN_, QStringLiteral("sRowN"));
    coder.encodeBool(isDefined_, QStringLiteral("sIsDefined"));
}

EVFreadSource::EVFreadSource(platform::KeyedUnarchiver& coder)
{
    setStringOnView(coder.decodeStringForKey(QStringLiteral("sStringOnView")));
    modStrOnView_ = coder.decodeStringForKey(QStringLiteral("sModStrOnView"));
    fileNameStr_ = coder.decodeStringForKey(QStringLiteral("sFileNameStr"));
    skipStartLine_ = coder.decodeIntegerForKey(QStringLiteral("sSkipStartLine"));
    rowN_ = coder.decodeIntegerForKey(QStringLiteral("sRowN"));
    isDefined_ = coder.decodeBoolForKey(QStringLiteral("sIsDefined"));
    clampDecodedCounts();
}

EVFreadSource::EVFreadSource(platform::PositionalUnarchiver& coder)
{
    setStringOnView(coder.decodeString());
    modStrOnView_ = coder.decodeString();
    fileNameStr_ = coder.decodeString();
    skipStartLine_ = coder.decodeInt32();
    rowN_ = coder.decodeInt32();
    isDefined_ = coder.decodeChar() != 0;
    clampDecodedCounts();
}

void EVFreadSource::clampDecodedCounts()
{
    // An archive is outside input: the counts may not promise more lines than the text has.
    skipStartLine_ = std::max<qint64>(skipStartLine_, 0);
    rowN_ = std::clamp<qint64>(rowN_, 0, lineCount(modStrOnView_));
}

void EVFreadSource::registerArchiveDecoder()
{
    platform::KeyedUnarchiver::registerDecodable<EVFreadSource>(QStringLiteral("EVFreadSource"));
    platform::PositionalUnarchiver::registerDecoder(QStringLiteral("EVFreadSource"),
        [](platform::PositionalUnarchiver& coder) { return std::make_shared<EVFreadSource>(coder); });
}
