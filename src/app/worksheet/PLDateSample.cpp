// Date samples through the same ICU formatters that read dates in data rows, so a sample
// shows exactly what a source of that format reads and writes.
#include "app/worksheet/PLDateSample.h"

#include "language/datasource/PLDateFieldReader.h"

#include <unicode/unistr.h>

namespace {

std::function<QDateTime()>& clockFunction()
{
    static std::function<QDateTime()> clock;
    return clock;
}

} // namespace

namespace PLDateSample {

QDateTime fixedSampleTime()
{
    return QDateTime(QDate(2008, 10, 15), QTime(13, 43, 0), Qt::LocalTime);
}

void setClock(std::function<QDateTime()> clock)
{
    clockFunction() = std::move(clock);
}

QDateTime now()
{
    return clockFunction() ? clockFunction()() : QDateTime::currentDateTime();
}

QString textOfFormatItem(qint64 item, const QDateTime& moment)
{
    if (item > 28)
        return QString();
    const std::unique_ptr<icu::DateFormat> format = PLDateFieldReader::createDateFormat(item, QString());
    if (!format)
        return QString();
    icu::UnicodeString text;
    format->format(static_cast<UDate>(moment.toMSecsSinceEpoch()), text);
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

qint64 formatItemOfStyles(int dateStyle, int timeStyle)
{
    const int row = dateStyle == 0 || dateStyle == 1 ? dateStyle : 2;
    const int column = timeStyle == 0 || timeStyle == 1 ? timeStyle : 2;
    return 20 + 3 * row + column;
}

} // namespace PLDateSample
