// The template table. Two titles lead to the label template: the plain keyword and the
// variant naming the label line, which insert the same text.
#include "app/windows/PLHeaderTemplates.h"

#include "platform/runtime/Strings.h"

const std::vector<PLHeaderTemplates::Template>& PLHeaderTemplates::templates()
{
    static const std::vector<Template> table = [] {
        const QString custom = platform::localizedString(
            QStringLiteral("XDATE with custom format"), QStringLiteral("PLLocalizable2"));
        const QString comment
            = platform::localizedString(QStringLiteral("! (Comment mark)"), QStringLiteral("PLLocalizable2"));
        return std::vector<Template> {
            { XDate, QStringLiteral("XDATE"), QStringLiteral("XDATE"), QStringLiteral(" YEAR\n"), 0,
                Slots::DataSources },
            { XDateCustom, custom, QStringLiteral("XDATE"), QStringLiteral(" YEAR \"yy/MM/dd-HH:mm:ss\"\n"),
                0, Slots::DataSources },
            { Dt, QStringLiteral("DT"), QStringLiteral("DT"), QStringLiteral(" 1.0\n"), 0,
                Slots::DataSources },
            { Scatter, QStringLiteral("SCATTER"), QStringLiteral("SCATTER"),
                QStringLiteral(" STR:0 X:1 Y:2\n"), 0, Slots::DataSources },
            { Histogram, QStringLiteral("HISTOGRAM"), QStringLiteral("HISTOGRAM"),
                QStringLiteral(" 0 10 10\n"), 0, Slots::DataSources },
            { Index, QStringLiteral("INDEX"), QStringLiteral("INDEX"), QStringLiteral("\n"), 0,
                Slots::DataSources },
            { ErrorBars, QStringLiteral("ERRORBARS"), QStringLiteral("ERRORBARS"),
                QStringLiteral(" (1:2:3)\n"), 0, Slots::DataSources },
            { Choice, QStringLiteral("CHOICE"), QStringLiteral("CHOICE"), QStringLiteral(" 1\n"), 0,
                Slots::DataSources },
            { End, QStringLiteral("_END_"), QStringLiteral("_END_"), QStringLiteral("\n"), 0,
                Slots::DataSources },
            { Label, QStringLiteral("%label"), QStringLiteral("%label"), QStringLiteral(" \"Data label\"\n"),
                0, Slots::Any },
            { LabelL, QStringLiteral("%label (L)"), QStringLiteral("%label"),
                QStringLiteral(" \"Data label\"\n"), 0, Slots::Any },
            { LineType, QStringLiteral("%linetype"), QStringLiteral("%linetype"), QStringLiteral(" 5 5\n"), 0,
                Slots::Any },
            { Symbol, QStringLiteral("%symbol"), QStringLiteral("%symbol"), QStringLiteral(" l\n"), 0,
                Slots::Any },
            { SymbolType, QStringLiteral("%symboltype"), QStringLiteral("%symboltype"),
                QStringLiteral(" 1 1\n"), 0, Slots::Any },
            { Format, QStringLiteral("%format"), QStringLiteral("%format"), QStringLiteral(" f\n"), 0,
                Slots::ExpressionSource },
            { YScale, QStringLiteral("%yscale"), QStringLiteral("%yscale"), QStringLiteral(" 2\n"), 0,
                Slots::Any },
            // The caret ends at the start of the "%end" line, inside the data block.
            { Data, QStringLiteral("%data"), QStringLiteral("%data"), QStringLiteral("\n 1 2\n%end\n"), 5,
                Slots::ExpressionSource },
            { XStrings, QStringLiteral("%xstrings"), QStringLiteral("%xstrings v"), QStringLiteral("\n"), 0,
                Slots::Any },
            { External, QStringLiteral("%external"), QStringLiteral("%external"),
                QStringLiteral(" \"~/source.txt\" 0\n"), 0, Slots::ExpressionSource },
            { AxisLabel, QStringLiteral("%axislabel"), QStringLiteral("%axislabel"),
                QStringLiteral(" title \"Graph's title\"\n"), 0, Slots::Any },
            { RangeLin, QStringLiteral("%rangelin"), QStringLiteral("%rangelin"),
                QStringLiteral(" x (0:10:10)\n"), 0, Slots::Any },
            { RangeLog, QStringLiteral("%rangelog"), QStringLiteral("%rangelog"),
                QStringLiteral(" x (1:10)\n"), 0, Slots::Any },
            { Comment, comment, QStringLiteral("! "), QString(), 0, Slots::Any },
        };
    }();
    return table;
}

const PLHeaderTemplates::Template& PLHeaderTemplates::templateOf(Id id)
{
    return templates().at(std::size_t(id));
}

qsizetype PLHeaderTemplates::insert(Id id, QString& text, qsizetype position, qsizetype length)
{
    const Template& t = templateOf(id);
    const QString inserted = t.first + t.second;
    position = std::clamp<qsizetype>(position, 0, text.size());
    length = std::clamp<qsizetype>(length, 0, text.size() - position);
    text.replace(position, length, inserted);
    return position + inserted.size() - t.caretBack;
}

bool PLHeaderTemplates::enabledForSlot(Id id, int slot)
{
    switch (templateOf(id).where) {
    case Slots::DataSources:
        return slot >= 0 && slot < 3;
    case Slots::ExpressionSource:
        return slot == 3;
    case Slots::Any:
        return true;
    }
    return true;
}
