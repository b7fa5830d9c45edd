// The external data file read by fread: its text, the lines offered as rows after the
// skipped leading lines, and the table with its "#break" segments that the engine reads.
#pragma once

#include "platform/archive/Codable.h"
#include "platform/runtime/Range.h"

#include <QList>
#include <QString>
#include <QVariantList>

namespace platform {
class KeyedUnarchiver;
class PositionalUnarchiver;
} // namespace platform

class EVFreadSource : public platform::Codable {
public:
    // The kinds answered when loading fails: the file is missing, its kind is not
    // supported, or it could not be read as plain text or as RTF.
    static constexpr qint64 kKindRtf = 0;
    static constexpr qint64 kKindUnsupported = -1;
    static constexpr qint64 kKindText = 2;
    static constexpr qint64 kKindMissing = -3;

    EVFreadSource() = default;
    // The keyed form, as the keyed kind of the sibling program's documents holds it.
    explicit EVFreadSource(platform::KeyedUnarchiver& coder);
    // The older positional form.
    explicit EVFreadSource(platform::PositionalUnarchiver& coder);
    static void registerArchiveDecoder();

    QString className() const override { return QStringLiteral("EVFreadSource"); }
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;

    const QString& stringOnView() const { return stringOnView_; }
    // Setting the text also says whether a text is present.
    void setStringOnView(const QString& text);
    const QString& modStrOnView() const { return modStrOnView_; }
    void setModStrOnView(const QString& text) { modStrOnView_ = text; }
    const QString& fileNameStr() const { return fileNameStr_; }
    void setFileNameStr(const QString& name) { fileNameStr_ = name; }
    qint64 skipStartLine() const { return skipStartLine_; }
    void setSkipStartLine(qint64 lines) { skipStartLine_ = lines; }
    qint64 rowN() const { return rowN_; }
    void setRowN(qint64 rows) { rowN_ = rows; }
    bool isDefined() const { return isDefined_; }
    void setIsDefined(bool defined) { isDefined_ = defined; }

    // Loads the file at `path`, leaving out its first `from` lines. On failure `type` is
    // the kind that failed (kKind...) and the source is unchanged.
    bool setFreadDataFromExternal(const QString& path, qint64 from, qint64& type);
    // Where a path written in a program is looked for: "/" as is, "~/" in the home folder,
    // anything else beside the program.
    static QString resolvedPath(const QString& path);

    // Line ends made LF; tabs, no-break spaces and commas as the preferences ask.
    static QString returnProcessForStr(QString str);
    // modStrOnView and rowN from the text and the skip count.
    void doDisplayView();
    // Splits the line of modStrOnView that starts at `count` into `array` and moves
    // `count` past its LF; answers the number of values now in the array.
    qint64 getFreadDataArray(QVariantList& array, qsizetype& count) const;
    // The rows for fread, row after row (doubles and texts); `colN` is the row width and
    // `segBlockArray` the segments {first row, rows}. A short row ends the reading with
    // an alert, keeping the rows read.
    QVariantList xYDataWithRowN(qint64& rowN, qint64& colN, QList<platform::Range>& segBlockArray) const;
    // Tells the user that only `readCount` of `totalCount` lines could be read.
    static void comfirmFreadSourceReadCount(qint64 readCount, qint64 totalCount);

private:
    qint64 readLine(QVariantList& array, qsizetype& count, bool treatStr) const;
    void clampDecodedCounts();

    QString stringOnView_;
    QString modStrOnView_;
    QString fileNameStr_;
    qint64 skipStartLine_ = 0;
    qint64 rowN_ = 0;
    bool isDefined_ = false;
};
