// The keypad's rule for what a key inserts into the worksheet text and where the caret
// goes afterwards, chosen by the key's tag and its title without blanks.
#pragma once

#include <QString>

struct PLKeypadInsertion {
    QString selectedKeyString;
    // The caret movement after the insertion; negative moves back into the inserted text.
    int backSpace = 0;

    bool operator==(const PLKeypadInsertion&) const = default;
};

class PLKeypadKeys {
public:
    static PLKeypadInsertion insertionForKey(const QString& title, int tag);
};
