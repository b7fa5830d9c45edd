// Index and item mapping of the date pull-down, and the texts it shows and inserts.
#include "app/windows/PLDateFormatMenu.h"

#include "language/datasource/PLDataSource.h"
#include "app/worksheet/PLDateSample.h"

#include <unicode/unistr.h>

qint64 PLDateFormatMenu::formatItemOfIndex(int index)
{
    return index < kFirstAddedIndex ? index - 1 : index + 10;
}

int PLDateFormatMenu::indexOfFormatItem(qint64 item)
{
    // Items 9 to 19 read as the last fixed pattern but have no item of their own; giving
    // them index item + 1 would check an added item that shows another format.
    if (item >= 0 && item <= 8)
        return int(item) + 1;
    if (item >= 20 && item <= 28)
        return int(item) - 10;
    return -1;
}

QStringList PLDateFormatMenu::addedItemTitles()
{
    QStringList titles;
    for (qint64 item = 20; item <= 28; ++item)
        titles << PLDateSample::textOfFormatItem(item, PLDateSample::fixedSampleTime());
    return titles;
}

QString PLDateFormatMenu::sampleOfSource(const PLDataSource& source, const QDateTime& moment)
{
    const std::unique_ptr<icu::DateFormat> format = source.dateFormatterOfCurrentFormatItem();
    if (!format)
        return QString();
    icu::UnicodeString text;
    format->format(static_cast<UDate>(moment.toMSecsSinceEpoch()), text);
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

QString PLDateFormatMenu::insertionText(const PLDataSource& source, const QDateTime& now)
{
    const QString text = sampleOfSource(source, now);
    if (!text.isEmpty() && text.at(0) >= u'A' && text.at(0) <= u'Z')
        return u' ' + text;
    return text;
}
