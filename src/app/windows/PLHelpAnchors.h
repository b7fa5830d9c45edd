// Context help: the manual anchor for the text selected in the worksheet, by ordered
// prefix and equality tests, one table for the expression source and one for data sources.
#pragma once

#include <QString>

class PLHelpAnchors {
public:
    static QString anchorForSelection(const QString& selection, bool expressionSource);
};
