// Reading and writing "expressions.xml". The reader accepts only the document this writer
// produces: no document type declarations (so no entities of any kind), no unknown
// elements or versions, every field exactly once, bounded size and object counts.
#include "shared/PLCoreDataFile.h"

#include "platform/runtime/AtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

const QString kRoot = QStringLiteral("ploriaExpressions");
const QString kVersion = QStringLiteral("1");
const QString kExpression = QStringLiteral("expression");
const QString kConstant = QStringLiteral("constant");

bool mustEscape(char16_t u)
{
    return (u < 0x20 && u != u'\t' && u != u'\n') || u == 0xFFFE || u == 0xFFFF;
}

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

QString dateText(const QDateTime& date)
{
    const QDateTime valid = date.isValid() ? date : QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
    return valid.toUTC().toString(Qt::ISODateWithMs);
}

// One pass over a document; every method answers false once `error` is set.
class Decoder {
public:
    explicit Decoder(const QByteArray& data)
        : xml_(data)
    {
    }

    bool run(PLCoreDataContents& contents)
    {
        if (!readRoot())
            return false;
        while (true) {
            const auto token = xml_.readNext();
            if (token == QXmlStreamReader::EndElement)
                break;
            if (ignorable(token))
                continue;
            if (token != QXmlStreamReader::StartElement)
                return fail(QStringLiteral("unexpected content in the document"));
            if (contents.expressions.size() + contents.constants.size() >= PLCoreDataFile::kMaxObjects)
                return fail(QStringLiteral("too many entries"));
            if (xml_.name() == kExpression) {
                PLExpressionObject object;
                if (!readExpression(object))
                    return false;
                contents.expressions.push_back(std::move(object));
            } else if (xml_.name() == kConstant) {
                PLConstantObject object;
                if (!readConstant(object))
                    return false;
                contents.constants.push_back(std::move(object));
            } else {
                return fail(QStringLiteral("unknown element \"%1\"").arg(xml_.name()));
            }
        }
        while (!xml_.atEnd()) {
            const auto token = xml_.readNext();
            if (token != QXmlStreamReader::EndDocument && !ignorable(token) && !xml_.hasError())
                return fail(QStringLiteral("unexpected content after the document"));
        }
        return !xml_.hasError() || fail(QString());
    }

    QString error() const { return error_; }

private:
    bool fail(const QString& why)
    {
        if (xml_.hasError())
            error_ = QStringLiteral("%1 (line %2, column %3)")
                         .arg(xml_.errorString())
                         .arg(xml_.lineNumber())
                         .arg(xml_.columnNumber());
        else
            error_ = QStringLiteral("%1 (line %2)").arg(why).arg(xml_.lineNumber());
        return false;
    }

    bool ignorable(QXmlStreamReader::TokenType token) const
    {
        return token == QXmlStreamReader::Comment
            || (token == QXmlStreamReader::Characters && xml_.isWhitespace());
    }

    bool readRoot()
    {
        while (true) {
            const auto token = xml_.readNext();
            if (xml_.hasError())
                return fail(QString());
            if (token == QXmlStreamReader::StartDocument || ignorable(token))
                continue;
            if (token == QXmlStreamReader::DTD)
                return fail(QStringLiteral("a document type declaration is not accepted"));
            if (token != QXmlStreamReader::StartElement || xml_.name() != kRoot)
                return fail(QStringLiteral("not a store of expressions"));
            if (xml_.attributes().value(QStringLiteral("version")) != kVersion)
                return fail(QStringLiteral("unknown version \"%1\"")
                                .arg(xml_.attributes().value(QStringLiteral("version"))));
            return true;
        }
    }

    // The fields of one record: each name in `names` exactly once, as a text element.
    bool readFields(std::initializer_list<QString> names, std::vector<std::optional<QString>>& values)
    {
        values.assign(names.size(), std::nullopt);
        while (true) {
            const auto token = xml_.readNext();
            if (xml_.hasError())
                return fail(QString());
            if (token == QXmlStreamReader::EndElement)
                break;
            if (ignorable(token))
                continue;
            if (token != QXmlStreamReader::StartElement)
                return fail(QStringLiteral("unexpected content in an entry"));
            std::size_t slot = 0;
            for (const QString& name : names) {
                if (xml_.name() == name)
                    break;
                ++slot;
            }
            if (slot == names.size())
                return fail(QStringLiteral("unknown element \"%1\"").arg(xml_.name()));
            if (values[slot])
                return fail(QStringLiteral("element \"%1\" repeated").arg(xml_.name()));
            const QString raw = xml_.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
            if (xml_.hasError())
                return fail(QString());
            values[slot] = PLCoreDataFile::unescapeText(raw);
            if (!values[slot])
                return fail(QStringLiteral("a damaged escape in a text"));
        }
        for (std::size_t i = 0; i < values.size(); ++i)
            if (!values[i])
                return fail(QStringLiteral("an entry lacks \"%1\"").arg(std::data(names)[i]));
        return true;
    }

    bool readExpression(PLExpressionObject& object)
    {
        const auto attributes = xml_.attributes();
        const auto reserve = attributes.value(QStringLiteral("reserve"));
        if (reserve != u"0" && reserve != u"1")
            return fail(QStringLiteral("an expression without a valid \"reserve\""));
        object.reserve = reserve == u"1";
        object.date
            = QDateTime::fromString(attributes.value(QStringLiteral("date")).toString(), Qt::ISODateWithMs);
        if (!object.date.isValid())
            return fail(QStringLiteral("an expression without a valid \"date\""));
        object.date = object.date.toUTC();
        std::vector<std::optional<QString>> values;
        if (!readFields({ QStringLiteral("nameStr"), QStringLiteral("expressionStr") }, values))
            return false;
        object.nameStr = *values[0];
        object.expressionStr = *values[1];
        return true;
    }

    bool readConstant(PLConstantObject& object)
    {
        std::vector<std::optional<QString>> values;
        if (!readFields({ QStringLiteral("name"), QStringLiteral("value"), QStringLiteral("note") }, values))
            return false;
        object.name = *values[0];
        object.value = *values[1];
        object.note = *values[2];
        return true;
    }

    QXmlStreamReader xml_;
    QString error_;
};

} // namespace

QString PLCoreDataFile::escapeText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text[i].unicode();
        if (u == u'\\') {
            out += QStringLiteral("\\\\");
        } else if (QChar::isHighSurrogate(u) && i + 1 < n && text[i + 1].isLowSurrogate()) {
            out += text[i];
            out += text[++i];
        } else if (QChar::isSurrogate(u) || mustEscape(u)) {
            out += QStringLiteral("\\u") + QString::number(unsigned(u), 16).toUpper().rightJustified(4, u'0');
        } else {
            out += text[i];
        }
    }
    return out;
}

std::optional<QString> PLCoreDataFile::unescapeText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (text[i] != u'\\') {
            out += text[i];
            continue;
        }
        if (i + 1 < n && text[i + 1] == u'\\') {
            out += u'\\';
            ++i;
            continue;
        }
        if (i + 5 >= n || text[i + 1] != u'u')
            return std::nullopt;
        unsigned value = 0;
        for (int k = 2; k <= 5; ++k) {
            const int digit = hexValue(text[i + k]);
            if (digit < 0)
                return std::nullopt;
            value = value * 16 + unsigned(digit);
        }
        out += QChar(char16_t(value));
        i += 5;
    }
    return out;
}

QByteArray PLCoreDataFile::encode(const PLCoreDataContents& contents)
{
    QByteArray data;
    QXmlStreamWriter xml(&data);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(kRoot);
    xml.writeAttribute(QStringLiteral("version"), kVersion);
    for (const PLExpressionObject& object : contents.expressions) {
        xml.writeStartElement(kExpression);
        xml.writeAttribute(
            QStringLiteral("reserve"), object.reserve ? QStringLiteral("1") : QStringLiteral("0"));
        xml.writeAttribute(QStringLiteral("date"), dateText(object.date));
        xml.writeTextElement(QStringLiteral("nameStr"), escapeText(object.nameStr));
        xml.writeTextElement(QStringLiteral("expressionStr"), escapeText(object.expressionStr));
        xml.writeEndElement();
    }
    for (const PLConstantObject& object : contents.constants) {
        xml.writeStartElement(kConstant);
        xml.writeTextElement(QStringLiteral("name"), escapeText(object.name));
        xml.writeTextElement(QStringLiteral("value"), escapeText(object.value));
        xml.writeTextElement(QStringLiteral("note"), escapeText(object.note));
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return data;
}

std::optional<PLCoreDataContents> PLCoreDataFile::decode(const QByteArray& data, QString& error)
{
    PLCoreDataContents contents;
    Decoder decoder(data);
    if (!decoder.run(contents)) {
        error = decoder.error();
        return std::nullopt;
    }
    return contents;
}

std::optional<PLCoreDataContents> PLCoreDataFile::read(const QString& path, QString& error)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        error = QStringLiteral("the file does not exist");
        return std::nullopt;
    }
    // Only a regular file: reading a pipe or a device could block or never end.
    if (!info.isFile()) {
        error = QStringLiteral("it is not a regular file");
        return std::nullopt;
    }
    if (info.size() > kMaxFileBytes) {
        error = QStringLiteral("the file is too large");
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return std::nullopt;
    }
    const QByteArray data = file.read(kMaxFileBytes + 1);
    if (data.size() > kMaxFileBytes) {
        error = QStringLiteral("the file is too large");
        return std::nullopt;
    }
    if (file.error() != QFileDevice::NoError) {
        error = file.errorString();
        return std::nullopt;
    }
    return decode(data, error);
}

bool PLCoreDataFile::write(const QString& path, const PLCoreDataContents& contents, QString& error)
{
    return platform::writeFileAtomically(path, encode(contents), &error);
}
