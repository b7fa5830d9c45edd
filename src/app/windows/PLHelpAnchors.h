// Context help: the manual anchor for the text selected in the worksheet, by ordered
// prefix and equality tests, one table for the expression source and one for data sources.
#pragma once

#include <QString>
#include <QStringList>

class PLHelpAnchors {
public:
    static QString anchorForSelection(const QString& selection, bool expressionSource);
    // Every anchor context help can ask for, once each.
    static QStringList allAnchors();
    // The small page installed for `anchor` beside the manuals: it forwards to the place in
    // its manual, since desktop openers drop the fragment of a local file address.
    static QString anchorPagePath(const QString& manualsFolder, const QString& anchor);
};
