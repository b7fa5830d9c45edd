// Building the result text. Number formats are chosen as kinds with a width and a
// precision and applied with "*" arguments, so no text of the source ever becomes a format.
#include "app/windows/PLCalcResultText.h"

#include "language/expsource/PLExpSource.h"
#include "shared/PLNumberFormat.h"
#include "shared/PLPrefModel.h"

#include <QtMath>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr QChar kCommentMark = u'!';

PLColumnFormat exponentFormat(int figures)
{
    return { PLColumnFormat::Exponent, figures + 6, figures - 1 };
}

QString printed(const char* format, int width, int precision, double value)
{
    char buffer[512];
    const int n = std::snprintf(buffer, sizeof buffer, format, width, precision, value);
    if (n < 0)
        return QString();
    return QString::fromLatin1(buffer, std::min<int>(n, sizeof buffer - 1));
}

int codeOfColumn(const PLExpSource& source, qint64 column)
{
    const QList<int>& codes = source.fFmtHeaderContainer();
    return column < codes.size() ? codes.at(column) : 0;
}

QString curveLabel(const PLExpSource& source, qint64 curve)
{
    const QVariant label = source.fHeaderContainerElementAtRow(curve, sDataLabelIndex);
    return label.isValid() ? label.toString() : QString();
}

} // namespace

PLCalcResultOptions PLCalcResultOptions::fromPrefs()
{
    PLCalcResultOptions options;
    if (!gPrefs)
        return options;
    options.plusHeader = gPrefs->prefsBoolForKey(PLExpOutPlusHeaderKey);
    options.commaDelimiter = gPrefs->prefsIntForKey(PLExpOutKindOfDelimitorKey) != 0;
    options.figures = gPrefs->prefsIntForKey(PLExpOutNumOfFiguresKey);
    options.quoteLabels = gPrefs->prefsBoolForKey(PLOutPutBindingDoubleQuotKey);
    return options;
}

QStringList PLCalcResultText::symbolLineArrayFromSourceObject(const PLExpSource& source, qint64 nParam)
{
    QStringList letters;
    for (qint64 curve = 0; curve < nParam; ++curve) {
        const int code = source.fHeaderContainerElementAtRow(curve, sSymbolLineIndex).toInt();
        letters << (code == 0 ? QStringLiteral("s") : code == 2 ? QStringLiteral("l") : QStringLiteral("b"));
    }
    return letters;
}

QStringList PLCalcResultText::yScaleArrayFromSourceObject(const PLExpSource& source, qint64 nParam)
{
    QStringList axes;
    bool second = false;
    for (qint64 curve = 0; curve < nParam; ++curve) {
        const bool onSecond = source.fHeaderContainerElementAtRow(curve, sYScaleIndex).toInt() != 0;
        second = second || onSecond;
        axes << (onSecond ? QStringLiteral("2") : QStringLiteral("1"));
    }
    return second ? axes : QStringList();
}

QStringList PLCalcResultText::dataLabelArrayFromSourceObject(const PLExpSource& source, qint64 nParam)
{
    const qint64 segments = source.fSegmentBlockArray().size();
    QStringList labels;
    for (qint64 curve = 0; curve < nParam; ++curve) {
        QString label = curveLabel(source, curve);
        for (qint64 k = 1; k < segments; ++k) {
            const QVariant own
                = source.fHeaderContainerElementAtRow(curve, PLDataSource::segmentKey(sDataLabelIndex, k));
            if (own.isValid())
                label += QStringLiteral("\":\"") + own.toString();
        }
        labels << label;
    }
    return labels;
}

QList<PLColumnFormat> PLCalcResultText::properFormatArrayFromSourceObject(const PLExpSource& source,
    const QList<double>& table, qint64 rows, qint64 nParam, int figures, bool& isXStrings)
{
    isXStrings = false;
    const qint64 width = nParam + 1;
    QList<PLColumnFormat> formats;
    for (qint64 column = 0; column <= nParam; ++column) {
        double m = 0.0;
        for (qint64 row = 0; row < rows; ++row) {
            const qint64 at = row * width + column;
            if (at < table.size() && std::isfinite(table.at(at)))
                m = std::max(m, std::fabs(table.at(at)));
        }
        const qint64 e = abc(m);
        PLColumnFormat format = exponentFormat(figures);
        switch (codeOfColumn(source, column)) {
        case 1: {
            const qint64 ePrime = m == 0.0 ? 0 : e;
            if (ePrime >= -3 && ePrime <= figures - 1) {
                const int w = ePrime >= 0 ? figures + 2 : figures + 3 - int(ePrime);
                format = { PLColumnFormat::Fixed, w, figures - 1 - int(ePrime) };
            }
            break;
        }
        case 2:
        case 3: {
            const qint64 ePrime = std::max<qint64>(e, 0);
            if (ePrime <= 9) {
                if (codeOfColumn(source, column) == 2)
                    format = { PLColumnFormat::Whole, int(ePrime) + 2, 0 };
                else
                    format = { PLColumnFormat::Grouped, int(ePrime + ePrime / 3 + 2), 0 };
            }
            break;
        }
        case 4:
            if (column == 0 && source.fXDataType() == 3) {
                format = { PLColumnFormat::Text, 0, 0 };
                isXStrings = true;
            }
            break;
        default:
            break;
        }
        formats << format;
    }
    return formats;
}

QString PLCalcResultText::formatValue(
    const PLColumnFormat& format, double value, int figures, const QLocale& locale)
{
    PLColumnFormat applied = format;
    if (!std::isfinite(value))
        applied = exponentFormat(figures);
    switch (applied.kind) {
    case PLColumnFormat::Fixed:
        return printed("%*.*f", applied.width, applied.precision, value);
    case PLColumnFormat::Whole:
        return printed("%*.*f", applied.width, 0, value);
    case PLColumnFormat::Grouped: {
        const QString text = locale.toString(qint64(std::llround(value)));
        return text.rightJustified(applied.width, u' ');
    }
    case PLColumnFormat::Exponent:
    case PLColumnFormat::Text:
        break;
    }
    return printed("%*.*e", applied.width, applied.precision, value);
}

QString PLCalcResultText::transResults(const PLExpSource& source, const PLCalcResultOptions& options)
{
    const QChar d = options.commaDelimiter ? u',' : u' ';
    const int figures = std::clamp(options.figures, 1, 17);
    const qint64 nParam = std::max<qint64>(source.fNPlotData(), 0);
    QList<double> table;
    qint64 rows = 0;
    qint64 columns = 0;
    source.xYData(table, rows, columns);
    // A table whose rows are not nParam + 1 values wide cannot be written by column.
    if (columns != nParam + 1)
        rows = 0;
    const QString program = source.fDataBlockStrWithoutTerm();

    bool isXStrings = false;
    const QList<PLColumnFormat> formats
        = properFormatArrayFromSourceObject(source, table, rows, nParam, figures, isXStrings);

    QString text;
    if (options.plusHeader) {
        const QString comment = QString(kCommentMark) + u' ';
        if (!program.isEmpty())
            text += comment + u'\n';
        qsizetype start = 0;
        while (start < program.size()) {
            const qsizetype lf = program.indexOf(u'\n', start);
            const qsizetype end = lf < 0 ? program.size() : lf + 1;
            text += comment + program.mid(start, end - start);
            start = end;
        }
        text += program.endsWith(u'\n') ? comment + u'\n' : u'\n' + comment + u'\n';
        text += comment + QStringLiteral("Variable loop count: %1\n").arg(source.fTBlockCount());
        text += comment + QStringLiteral("Parameter count: %1\n").arg(nParam) + comment + u'\n';

        QStringList quoted;
        for (const QString& label : dataLabelArrayFromSourceObject(source, nParam))
            quoted << u'"' + label + u'"';
        text += QStringLiteral("%label") + d + quoted.join(d) + u'\n';
        text += QStringLiteral("%symbol") + d + symbolLineArrayFromSourceObject(source, nParam).join(d)
            + u'\n';
        const QStringList axes = yScaleArrayFromSourceObject(source, nParam);
        if (!axes.isEmpty())
            text += QStringLiteral("%yscale") + d + axes.join(d) + u'\n';
        if (isXStrings)
            text += QStringLiteral("%xstrings\n");
    }

    const QList<platform::Range>& segments = source.fSegmentBlockArray();
    const QStringList& labels = source.fTextDataArray();
    for (qint64 row = 0; row < rows; ++row) {
        for (qint64 column = 0; column <= nParam; ++column) {
            const PLColumnFormat& format = formats.at(column);
            if (format.kind == PLColumnFormat::Text) {
                const QString label = row < labels.size() ? labels.at(row) : QString();
                text += options.quoteLabels ? u'"' + label + u'"' : label;
            } else {
                text += formatValue(format, table.at(row * (nParam + 1) + column), figures, options.locale);
            }
            text += column < nParam ? d : QChar(u'\n');
        }
        if (segments.size() >= 2) {
            for (qsizetype s = 0; s + 1 < segments.size(); ++s) {
                if (row + 1 == segments.at(s).location + segments.at(s).length) {
                    text += QStringLiteral("#break\n");
                    break;
                }
            }
        }
    }
    return text;
}
