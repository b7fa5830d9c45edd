// The two text rewrites of an import of the sibling program's documents, as pure
// functions: the word scan of its expression text (header words only the sibling knew
// are commented out, an external-data header is noted) and the rewrite of its data text
// (the lines it skipped are commented out and a marker line is inserted after them).
#pragma once

#include <QString>

class PLTallyrunText {
public:
    struct WordScan {
        QString text;
        bool hasExternal = false;
    };

    // Words start only at a '%' in the first column of a line and run to the first of
    // U+0004, TAB, LF, space, '!' or ','. "%statout", "%gout" and "%nograph" get "!"
    // inserted before them; "%external" is noted.
    static WordScan wordScan(const QString& expression);

    // The first `skipStartLine` lines get "!" at their start, then the line
    // "CHOICE 0 ! Inserted" follows them (appended, after a line feed where the text does
    // not end with one, when no further line exists). An empty text with no skipped
    // line stays empty.
    static QString rewriteDataText(const QString& text, qint64 skipStartLine);

    static inline const QString kMarkerLine = QStringLiteral("CHOICE 0 ! Inserted\n");
};
