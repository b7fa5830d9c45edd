// Tag 1 keys are one-argument functions, tag 2 keys take several arguments, tags 3 and 4
// are keywords whose caret stops that far back.
#include "app/windows/PLKeypadKeys.h"

PLKeypadInsertion PLKeypadKeys::insertionForKey(const QString& title, int tag)
{
    QString key;
    for (const QChar c : title)
        if (!c.isSpace())
            key += c;
    switch (tag) {
    case 1:
        if (key == u"=ginit<>")
            return { key, -1 };
        return { key + QStringLiteral("()"), -1 };
    case 2:
        if (key == u"fread")
            return { key + QStringLiteral("()"), -1 };
        if (key == u"fread2")
            return { key + QStringLiteral("(,)"), -2 };
        if (key == u"sum")
            return { key + QStringLiteral("(,k=1:n)"), -7 };
        if (key == u"switch")
            return { key + QStringLiteral("(,:)"), -3 };
        if (key == u"#FREADSTART")
            return { key + QStringLiteral("(n)"), -1 };
        if (key == u"#FREADMAX")
            return { key + QStringLiteral("(0)"), -1 };
        return { key + QStringLiteral("(,)"), -2 };
    case 3:
        return { key, -3 };
    case 4:
        return { key, -4 };
    default:
        return { key, 0 };
    }
}
