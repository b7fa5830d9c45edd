// The worksheet's date-format pull-down and date insertion without widgets: which format
// item a pull-down index stands for and back, the samples of its added items, and the
// text the date button inserts.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

class PLDataSource;

class PLDateFormatMenu {
public:
    // Pull-down indexes 1 to 9 stand for the fixed format items 0 to 8, and the added
    // indexes 10 to 18 for the locale-style items 20 to 28 (index 0 is the title).
    static constexpr int kFirstAddedIndex = 10;
    static constexpr int kLastIndex = 18;

    static qint64 formatItemOfIndex(int index);
    // The index that shows `item`, or -1 when no item of the pull-down shows it.
    static int indexOfFormatItem(qint64 item);

    // The titles of the added items: samples of the format items 20 to 28 at the fixed
    // sample moment.
    static QStringList addedItemTitles();

    // The current time in the source's own format, as the date button inserts it: a
    // blank goes first when the text begins with a capital letter, so a month name does
    // not run into a preceding word.
    static QString insertionText(const PLDataSource& source, const QDateTime& now);
    // The sample of the source's format at `moment` (empty when it has none).
    static QString sampleOfSource(const PLDataSource& source, const QDateTime& moment);
};
