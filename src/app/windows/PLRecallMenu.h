// The entries of the worksheet's recall pull-down: the registered expressions, a
// separator when there is history too, then the history, each entry carrying the store
// position it recalls, so the separator never shifts what a choice fetches.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

struct PLRecallEntry {
    QString title;
    int position = -1; // the store's recall position; -1 for the separator
    bool isSeparator() const { return position < 0; }
};

class PLRecallMenu {
public:
    // From the store's titles, each list newest first. The store counts one position for
    // the separator whether or not it is shown.
    static std::vector<PLRecallEntry> entries(const QStringList& registered, const QStringList& history);
};
