// The text of a computed expression table written as a data source: an optional header
// block (the program as comments, the counts, labels, symbols, axes), then one line of
// values per row with "#break" between segments. Widget-free, so the text is testable.
#pragma once

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

class PLExpSource;

struct PLCalcResultOptions {
    bool plusHeader = true; // PLExpOutPlusHeaderKey
    bool commaDelimiter = false; // PLExpOutKindOfDelimitorKey not 0
    int figures = 7; // PLExpOutNumOfFiguresKey
    bool quoteLabels = true; // PLOutPutBindingDoubleQuotKey
    // The grouping of whole numbers of the "y" format.
    QLocale locale;

    // The options the preferences give, in the user's locale.
    static PLCalcResultOptions fromPrefs();
};

// How one column is written.
struct PLColumnFormat {
    enum Kind { Exponent, Fixed, Whole, Grouped, Text };
    Kind kind = Exponent;
    int width = 0;
    int precision = 0;

    bool operator==(const PLColumnFormat&) const = default;
};

class PLCalcResultText {
public:
    // The whole text for `source`'s computed table.
    static QString transResults(const PLExpSource& source, const PLCalcResultOptions& options);

    // Per curve: "s" symbols only, "l" lines only, "b" anything else.
    static QStringList symbolLineArrayFromSourceObject(const PLExpSource& source, qint64 nParam);
    // Per curve "1" or "2" for its Y axis; empty when every curve is on the first one.
    static QStringList yScaleArrayFromSourceObject(const PLExpSource& source, qint64 nParam);
    // Per curve its label, segment labels joined the header's way (label":"label2).
    static QStringList dataLabelArrayFromSourceObject(const PLExpSource& source, qint64 nParam);
    // One format per column, X first, from the column's format code and its largest
    // finite magnitude over `rows` rows of `table` (row width nParam + 1).
    static QList<PLColumnFormat> properFormatArrayFromSourceObject(const PLExpSource& source,
        const QList<double>& table, qint64 rows, qint64 nParam, int figures, bool& isXStrings);

    // One value as its column's format writes it; non-finite values always take the
    // exponent form, which can show them.
    static QString formatValue(
        const PLColumnFormat& format, double value, int figures, const QLocale& locale);
};
