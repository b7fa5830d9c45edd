// The two anchor tables, tested in order; the first match decides. Tests are
// case-sensitive.
#include "app/windows/PLHelpAnchors.h"

namespace {

struct Rule {
    enum Kind { Prefix, Equals, Underscored };
    Kind kind;
    const char16_t* text;
    const char* anchor;
};

constexpr Rule kExpressionRules[] = {
    { Rule::Prefix, u"fread", "SYE02" },
    { Rule::Prefix, u"dread", "SYE03" },
    { Rule::Prefix, u"sum", "SYE04" },
    { Rule::Underscored, u"_M", "SYE05" },
    { Rule::Prefix, u"ginit", "SYE05" },
    { Rule::Prefix, u"switch", "SYE06" },
    { Rule::Equals, u"#LOOP", "SYE06-1" },
    { Rule::Equals, u"#PARAM", "SYE06-1" },
    { Rule::Equals, u"#FREADMAX", "SYE06-2" },
    { Rule::Prefix, u"%data", "HE11" },
    { Rule::Prefix, u"%end", "HE11" },
    { Rule::Prefix, u"%label", "HC13" },
    { Rule::Prefix, u"%yscale", "HC14" },
    { Rule::Prefix, u"%xstrings", "HE14-1" },
    { Rule::Prefix, u"%format", "HE15" },
    { Rule::Prefix, u"%external", "HE16" },
    { Rule::Prefix, u"%rangelin", "HC17" },
    { Rule::Prefix, u"%rangelog", "HC17" },
    { Rule::Prefix, u"%axislabel", "HC18" },
    { Rule::Prefix, u"%symboltype", "HC12-1" },
    { Rule::Prefix, u"%linetype", "HC12-1" },
    { Rule::Prefix, u"%symbol", "HC12" },
};

constexpr Rule kDataRules[] = {
    { Rule::Prefix, u"$", "SYD01" },
    { Rule::Prefix, u"_END_", "HE10" },
    { Rule::Prefix, u"%label", "HC13" },
    { Rule::Prefix, u"L", "HE20" },
    { Rule::Prefix, u"DT", "HE04" },
    { Rule::Prefix, u"D", "HE03" },
    { Rule::Prefix, u"%yscale", "HC14" },
    { Rule::Prefix, u"YS", "HE20" },
    { Rule::Prefix, u"XDATE", "HE06" },
    { Rule::Prefix, u"SCATTER", "HE07" },
    { Rule::Prefix, u"%xstrings", "HC14-1" },
    { Rule::Prefix, u"XSTRINGS", "HE20" },
    { Rule::Prefix, u"HISTOGRAM", "HE09" },
    { Rule::Prefix, u"INDEX", "HE09-1" },
    { Rule::Prefix, u"ERRORBARS", "HE09-2" },
    { Rule::Prefix, u"CHOICE", "HE09-3" },
    { Rule::Prefix, u"%rangelin", "HC17" },
    { Rule::Prefix, u"%rangelog", "HC17" },
    { Rule::Prefix, u"%axislabel", "HC18" },
    { Rule::Prefix, u"%symboltype", "HC12-1" },
    { Rule::Prefix, u"%linetype", "HC12-1" },
    { Rule::Prefix, u"%symbol", "HC12" },
    { Rule::Prefix, u"SYMBOL", "HE20" },
};

bool matches(const Rule& rule, const QString& selection)
{
    const QString text = QString::fromUtf16(rule.text);
    switch (rule.kind) {
    case Rule::Prefix:
        return selection.startsWith(text);
    case Rule::Equals:
        return selection == text;
    case Rule::Underscored:
        return selection.size() >= 2 && selection.startsWith(text);
    }
    return false;
}

template <std::size_t N>
QString firstMatch(const Rule (&rules)[N], const QString& selection, const char* otherwise)
{
    for (const Rule& rule : rules)
        if (matches(rule, selection))
            return QString::fromLatin1(rule.anchor);
    return QString::fromLatin1(otherwise);
}

} // namespace

QString PLHelpAnchors::anchorForSelection(const QString& selection, bool expressionSource)
{
    if (selection.isEmpty())
        return expressionSource ? QStringLiteral("SYE") : QStringLiteral("SYD");
    return expressionSource ? firstMatch(kExpressionRules, selection, "SYE07")
                            : firstMatch(kDataRules, selection, "SYD03");
}

QStringList PLHelpAnchors::allAnchors()
{
    QStringList anchors { QStringLiteral("SYE"), QStringLiteral("SYD"), QStringLiteral("SYE07"),
        QStringLiteral("SYD03") };
    for (const Rule& rule : kExpressionRules)
        anchors << QString::fromLatin1(rule.anchor);
    for (const Rule& rule : kDataRules)
        anchors << QString::fromLatin1(rule.anchor);
    anchors.removeDuplicates();
    return anchors;
}

QString PLHelpAnchors::anchorPagePath(const QString& manualsFolder, const QString& anchor)
{
    for (const QChar c : anchor)
        if (!c.isLetterOrNumber() && c != u'-')
            return QString();
    return anchor.isEmpty() ? QString()
                            : manualsFolder + QStringLiteral("/anchors/") + anchor + QStringLiteral(".html");
}
