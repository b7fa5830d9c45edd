// The word scan and the data-text rewrite, one pass each.
#include "document/import/PLTallyrunText.h"

namespace {

bool endsWord(QChar c)
{
    return c == QChar(0x0004) || c == u'\t' || c == u'\n' || c == u' ' || c == u'!' || c == u',';
}

} // namespace

PLTallyrunText::WordScan PLTallyrunText::wordScan(const QString& expression)
{
    WordScan scan;
    scan.text = expression;
    QString& text = scan.text;
    bool lineStart = true;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c == u'\n') {
            lineStart = true;
            ++i;
            continue;
        }
        if (!lineStart || c != u'%') {
            lineStart = false;
            ++i;
            continue;
        }
        lineStart = false;
        qsizetype end = i + 1;
        while (end < text.size() && !endsWord(text.at(end)))
            ++end;
        const QStringView word = QStringView(text).mid(i, end - i);
        if (word == u"%external") {
            scan.hasExternal = true;
        } else if (word == u"%statout" || word == u"%gout" || word == u"%nograph") {
            text.insert(i, u'!');
            ++end;
        }
        // The character that ended the word is looked at again, so a line feed there
        // starts the next line.
        i = end;
    }
    return scan;
}

QString PLTallyrunText::rewriteDataText(const QString& text, qint64 skipStartLine)
{
    if (text.isEmpty() && skipStartLine <= 0)
        return text;
    QString out;
    out.reserve(text.size() + skipStartLine + kMarkerLine.size() + 1);
    qsizetype i = 0;
    for (qint64 line = 0; line < skipStartLine && i < text.size(); ++line) {
        const qsizetype feed = text.indexOf(u'\n', i);
        const qsizetype end = feed < 0 ? text.size() : feed + 1;
        out += u'!';
        out += QStringView(text).mid(i, end - i);
        i = end;
    }
    if (i >= text.size() && !out.isEmpty() && !out.endsWith(u'\n'))
        out += u'\n';
    out += kMarkerLine;
    out += QStringView(text).mid(i);
    return out;
}
