// Sample texts of date-and-time formats, shown by the preferences window and the worksheet's
// date pull-down: a format item applied to the current time or to one fixed sample moment.
#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

namespace PLDateSample {

// 15 October 2008, 13:43:00 in the local time zone: every sample shows this moment, so
// samples of different formats can be compared.
QDateTime fixedSampleTime();

// The clock behind "now"; tests fix it. An empty function restores the system clock.
void setClock(std::function<QDateTime()> clock);
QDateTime now();

// The text of `moment` in the format of a source's date-format item (fixed "en_US"
// patterns for items below 20, the default ICU locale's styles for 20 to 28); an empty
// text for items above 28, which have no sample of their own.
QString textOfFormatItem(qint64 item, const QDateTime& moment);

// The format item of a date style (0 long, 1 medium, any other short) with a time style
// (0 medium, 1 short, any other none), as the preferences keep them.
qint64 formatItemOfStyles(int dateStyle, int timeStyle);

} // namespace PLDateSample
