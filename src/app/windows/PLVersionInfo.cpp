// Reading the version document with a streaming reader: elements are matched by name at
// the levels the document defines, everything else is skipped, and the last match wins.
#include "app/windows/PLVersionInfo.h"

#include <QStringList>
#include <QUrl>
#include <QXmlStreamReader>

#include <limits>

namespace {

// The integer at the start of a text, as the document's publishers write it: leading
// blanks, an optional sign, digits; 0 when there are none.
qint64 leadingInteger(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t.at(i) == u'-' || t.at(i) == u'+'))
        negative = t.at(i++) == u'-';
    qint64 value = 0;
    for (; i < t.size() && t.at(i).isDigit() && t.at(i).unicode() < 128; ++i) {
        if (value > (std::numeric_limits<qint64>::max() - 9) / 10)
            break;
        value = value * 10 + (t.at(i).unicode() - u'0');
    }
    return negative ? -value : value;
}

void readSoftware(QXmlStreamReader& xml, const QString& lang, PLVersionDocument& document)
{
    while (xml.readNextStartElement()) {
        if (xml.name() == u"version") {
            document.publishedVersion
                = leadingInteger(xml.readElementText(QXmlStreamReader::IncludeChildElements));
        } else if (xml.name() == u"information") {
            const QString user = xml.attributes().value(QStringLiteral("user")).toString();
            while (xml.readNextStartElement()) {
                if (xml.name() == u"language" && xml.attributes().value(QStringLiteral("kind")) == lang) {
                    const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                    if (user == u"needed")
                        document.neededText = text;
                    else if (user == u"not needed")
                        document.notNeededText = text;
                } else {
                    xml.skipCurrentElement();
                }
            }
        } else {
            xml.skipCurrentElement();
        }
    }
}

} // namespace

std::optional<PLVersionDocument> PLVersionInfo::parseVersionDocument(
    const QByteArray& bytes, const QString& lang)
{
    if (bytes.isEmpty() || bytes.size() > kMaxDocumentBytes)
        return std::nullopt;
    QXmlStreamReader xml(bytes);
    PLVersionDocument document;
    bool sawSuspend = false;
    bool sawRoot = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isDTD())
            return std::nullopt;
        if (!xml.isStartElement())
            continue;
        sawRoot = true;
        while (xml.readNextStartElement()) {
            const auto name = xml.name();
            if (name == u"suspend") {
                const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                if (!sawSuspend)
                    document.suspended = text.trimmed() == u"YES";
                sawSuspend = true;
            } else if (name == u"weblocation") {
                while (xml.readNextStartElement()) {
                    if (xml.name() == u"localized" && xml.attributes().value(QStringLiteral("kind")) == lang)
                        document.webLocation
                            = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
                    else
                        xml.skipCurrentElement();
                }
            } else if (name == u"web_access") {
                document.webAccess
                    = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed() == u"YES";
            } else if (name == u"software"
                && xml.attributes().value(QStringLiteral("name")) == QLatin1String(kSoftwareName)) {
                readSoftware(xml, lang, document);
            } else {
                xml.skipCurrentElement();
            }
        }
    }
    if (xml.hasError() || !sawRoot)
        return std::nullopt;
    return document;
}

qint64 PLVersionInfo::ownVersionNumber(const QString& version)
{
    const QStringList parts = version.trimmed().split(u'.');
    const qint64 weights[] = { 100, 10, 1 };
    qint64 number = 0;
    for (qsizetype i = 0; i < parts.size() && i < 3; ++i)
        number += weights[i] * leadingInteger(parts.at(i));
    return number;
}

PLVersionDecision PLVersionInfo::decide(
    const std::optional<PLVersionDocument>& document, qint64 ownNumber, const QString& storedWebLocation)
{
    PLVersionDecision decision;
    if (!document) {
        decision.messageKey = QStringLiteral("vers_error_mess");
        decision.informationKey = QStringLiteral("vers_error_reason2");
        return decision;
    }
    if (document->suspended) {
        decision.messageKey = QStringLiteral("vers_error_mess");
        decision.informationKey = QStringLiteral("vers_error_reason1");
        return decision;
    }
    if (document->publishedVersion > 0) {
        const bool needed = document->publishedVersion > ownNumber;
        decision.messageKey
            = needed ? QStringLiteral("message_needed") : QStringLiteral("message_not_needed");
        decision.information = (needed ? document->neededText : document->notNeededText).value_or(QString());
        decision.webButtonEnabled = needed || document->webAccess;
    } else {
        decision.messageKey = QStringLiteral("vers_error_mess");
        decision.informationKey = QStringLiteral("vers_error_reason3");
    }
    if (document->webLocation && *document->webLocation != storedWebLocation
        && isAcceptableWebLocation(*document->webLocation))
        decision.adoptedWebLocation = *document->webLocation;
    return decision;
}

bool PLVersionInfo::isAcceptableWebLocation(const QString& location)
{
    const QUrl url(location, QUrl::StrictMode);
    return url.isValid() && url.scheme() == u"https" && !url.host().isEmpty() && url.userInfo().isEmpty();
}
