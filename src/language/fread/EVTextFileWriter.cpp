// Strict encoding through ICU converters and a small RTF writer.
#include "language/fread/EVTextFileWriter.h"

#include "language/fread/EVTextFileReader.h"

#include <unicode/ucnv.h>

#include <memory>

namespace {

struct ConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};

} // namespace

std::optional<QByteArray> EVEncodeText(const QString& text, qint64 encoding)
{
    const char* name = encoding == 0 ? "UTF-8" : EVConverterNameForEncoding(encoding);
    if (!name)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, ConverterCloser> converter(ucnv_open(name, &status));
    if (U_FAILURE(status) || !converter)
        return std::nullopt;
    // Stop at the first character the encoding lacks rather than writing a substitute.
    ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status))
        return std::nullopt;
    const auto* source = reinterpret_cast<const UChar*>(text.utf16());
    const auto length = static_cast<int32_t>(text.size());
    status = U_ZERO_ERROR;
    const int32_t needed = ucnv_fromUChars(converter.get(), nullptr, 0, source, length, &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
        return std::nullopt;
    QByteArray bytes(needed, Qt::Uninitialized);
    status = U_ZERO_ERROR;
    ucnv_resetFromUnicode(converter.get());
    ucnv_fromUChars(converter.get(), bytes.data(), needed, source, length, &status);
    if (U_FAILURE(status))
        return std::nullopt;
    return bytes;
}

QByteArray EVRtfFromPlainText(const QString& text)
{
    QByteArray out("{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0{\\fonttbl{\\f0\\fmodern Courier;}}\n\\f0\\fs22 ");
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        switch (c) {
        case u'\\':
            out.append("\\\\");
            break;
        case u'{':
            out.append("\\{");
            break;
        case u'}':
            out.append("\\}");
            break;
        case u'\n':
            out.append("\\par\n");
            break;
        case u'\t':
            out.append("\\tab ");
            break;
        case u'\r':
            break;
        default:
            if (c >= 0x20 && c < 0x80) {
                out.append(char(c));
            } else {
                // Each UTF-16 unit on its own, as a signed 16-bit number, with "?" for
                // readers that skip the escape's one fallback character.
                out.append("\\u" + QByteArray::number(qint16(c)) + '?');
            }
        }
    }
    out.append("}\n");
    return out;
}
