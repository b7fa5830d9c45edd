// Text of external data files through ICU converters and charset detection, and a small
// RTF reader that keeps only the body characters.
#include "language/fread/EVTextFileReader.h"

#include "platform/runtime/Parallel.h"
#include "platform/runtime/RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <unicode/ucnv.h>
#include <unicode/ucsdet.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace {

struct ConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
struct DetectorCloser {
    void operator()(UCharsetDetector* d) const { ucsdet_close(d); }
};

QString convertStrictly(const QByteArray& bytes, const char* name)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, ConverterCloser> converter(ucnv_open(name, &status));
    if (U_FAILURE(status) || !converter)
        return QString();
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status))
        return QString();
    // One UTF-16 unit a byte is enough for UTF-8 and the single-byte and Japanese sets, so
    // the buffer starts there, with room for the end mark a data source adds; it grows
    // only for a converter that needs more.
    QString text(bytes.size() + 2, Qt::Uninitialized);
    const char* source = bytes.constData();
    const char* const sourceEnd = source + bytes.size();
    qsizetype written = 0;
    for (;;) {
        UChar* const base = reinterpret_cast<UChar*>(text.data());
        UChar* target = base + written;
        status = U_ZERO_ERROR;
        ucnv_toUnicode(
            converter.get(), &target, base + text.size(), &source, sourceEnd, nullptr, true, &status);
        written = target - base;
        if (status != U_BUFFER_OVERFLOW_ERROR)
            break;
        text.resize(text.size() + (sourceEnd - source) * 2 + 2);
    }
    if (U_FAILURE(status))
        return QString();
    text.truncate(written);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text.isNull() ? QStringLiteral("") : text;
}

bool hasHighBytes(const QByteArray& bytes)
{
    return std::any_of(
        bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

bool isStrictly(const QByteArray& bytes, const char* name)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, ConverterCloser> converter(ucnv_open(name, &status));
    if (U_FAILURE(status) || !converter)
        return false;
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    const int32_t needed = ucnv_toUChars(
        converter.get(), nullptr, 0, bytes.constData(), static_cast<int32_t>(bytes.size()), &status);
    Q_UNUSED(needed);
    return status == U_BUFFER_OVERFLOW_ERROR || status == U_STRING_NOT_TERMINATED_WARNING
        || U_SUCCESS(status);
}

const char* detectedConverter(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return "UTF-8";
    // A byte-order mark decides; text that is valid UTF-8 is taken as UTF-8 (the
    // detector below guesses single-byte sets for short UTF-8 texts).
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return "UTF-8";
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return "UTF-16";
    if (isStrictly(bytes, "UTF-8"))
        return "UTF-8";
    // Japanese text in EUC-JP is seldom valid Shift_JIS and the other way round is
    // rarer still, so the stricter set is tried first; the guesser confuses both.
    for (const char* japanese : { "EUC-JP", "Shift_JIS" }) {
        if (hasHighBytes(bytes) && isStrictly(bytes, japanese))
            return japanese;
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCharsetDetector, DetectorCloser> detector(ucsdet_open(&status));
    if (U_FAILURE(status))
        return nullptr;
    ucsdet_setText(detector.get(), bytes.constData(), static_cast<int32_t>(bytes.size()), &status);
    const UCharsetMatch* match = ucsdet_detect(detector.get(), &status);
    if (U_FAILURE(status) || !match)
        return nullptr;
    const char* name = ucsdet_getName(match, &status);
    return U_FAILURE(status) ? nullptr : name;
}

// True when no byte has its high bit set; eight bytes are tested at a time.
bool isAscii(const QByteArray& bytes)
{
    const char* p = bytes.constData();
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    std::uint64_t any = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + i, sizeof word);
        any |= word;
    }
    for (; i < size; ++i)
        any |= static_cast<unsigned char>(p[i]);
    return (any & 0x8080808080808080ULL) == 0;
}

// Converters that map every byte below 0x80 to the same code point. Sets with escape
// sequences or byte-order marks, multi-byte units or a yen sign at 0x5C are not here.
bool keepsAscii(const char* name)
{
    static constexpr const char* kNames[] = { "UTF-8", "US-ASCII", "ISO-8859-1", "ISO-8859-2", "windows-1250",
        "windows-1251", "windows-1252", "windows-1253", "windows-1254", "macintosh" };
    return std::any_of(
        std::begin(kNames), std::end(kNames), [&](const char* n) { return std::strcmp(n, name) == 0; });
}

// ASCII bytes widened one to one by the vectorised Latin-1 conversion; as for the
// converters, the buffer has room for the end mark a data source adds.
QString widenAscii(const QByteArray& bytes)
{
    QString text(bytes.size() + 1, Qt::Uninitialized);
    QStringDecoder latin1(QStringConverter::Latin1);
    const QChar* end = latin1.appendToBuffer(text.data(), bytes);
    text.truncate(end - text.constData());
    return text.isNull() ? QStringLiteral("") : text;
}

// A file is read in pieces of at least this many bytes, each by a thread of its own, in
// blocks that stay in the cache between reading and widening.
constexpr qint64 kFilePieceBytes = qint64(1) << 20;
constexpr qint64 kFileBlockBytes = qint64(1) << 16;
constexpr qint64 kWidenBlock = 32;

// Widens `count` bytes to UTF-16 units; false when one of them is not ASCII. Whole blocks
// go through fixed-length copies the compiler makes vector code of.
bool widenAsciiBytes(const char* in, qint64 count, char16_t* out)
{
    unsigned char any = 0;
    qint64 k = 0;
    for (; k + kWidenBlock <= count; k += kWidenBlock) {
        unsigned char bytes[kWidenBlock];
        char16_t wide[kWidenBlock];
        std::memcpy(bytes, in + k, sizeof bytes);
        for (qint64 j = 0; j < kWidenBlock; ++j) {
            any |= bytes[j];
            wide[j] = bytes[j];
        }
        std::memcpy(out + k, wide, sizeof wide);
    }
    for (; k < count; ++k) {
        const auto byte = static_cast<unsigned char>(in[k]);
        any |= byte;
        out[k] = byte;
    }
    return any < 0x80;
}

// Bytes [from, to) of the file widened into `out`; false when they cannot be read or one
// is not ASCII, or when another piece has already failed.
bool widenFileRange(
    const QString& path, qint64 from, qint64 to, char16_t* out, const std::atomic<bool>& failed)
{
    QFile file;
    if (!platform::openRegularFile(path, file) || !file.seek(from))
        return false;
    std::vector<char> block(static_cast<std::size_t>(std::min(kFileBlockBytes, to - from)));
    for (qint64 at = from; at < to;) {
        if (failed.load(std::memory_order_relaxed))
            return false;
        const qint64 wanted = std::min<qint64>(qint64(block.size()), to - at);
        if (file.read(block.data(), wanted) != wanted
            || !widenAsciiBytes(block.data(), wanted, out + (at - from)))
            return false;
        at += wanted;
    }
    return true;
}

// An ASCII file of `size` bytes read straight into its text, on several threads where
// there are processors for them, without holding its bytes; false (and no text) when it
// is short, when a byte is not ASCII or when the file changed.
bool readAsciiFile(const QString& path, qint64 size, QString& text)
{
    const qint64 pieces = std::min<qint64>(platform::pieceThreads(), size / kFilePieceBytes);
    if (pieces < 1)
        return false;
    // Room for the end mark a data source adds.
    QString wide(size + 1, Qt::Uninitialized);
    char16_t* const out = reinterpret_cast<char16_t*>(wide.data());
    std::atomic<bool> failed = false;
    platform::runPieces(std::size_t(pieces), [&](std::size_t k) {
        const qint64 from = size * qint64(k) / pieces;
        const qint64 to = size * qint64(k + 1) / pieces;
        if (!widenFileRange(path, from, to, out + from, failed))
            failed.store(true, std::memory_order_relaxed);
    });
    // A file that grew or shrank meanwhile is read again the ordinary way.
    if (failed.load() || QFileInfo(path).size() != size)
        return false;
    wide.truncate(size);
    text = std::move(wide);
    return true;
}

} // namespace

const char* EVConverterNameForEncoding(qint64 encoding)
{
    // The preferences keep the number as a 32-bit integer, so the large platform numbers
    // may arrive with their sign bit set.
    switch (static_cast<quint32>(encoding)) {
    case 1:
        return "US-ASCII";
    case 3:
        return "EUC-JP";
    case 4:
        return "UTF-8";
    case 5:
        return "ISO-8859-1";
    case 8:
        return "Shift_JIS";
    case 9:
        return "ISO-8859-2";
    case 10:
        return "UTF-16";
    case 11:
        return "windows-1251";
    case 12:
        return "windows-1252";
    case 13:
        return "windows-1253";
    case 14:
        return "windows-1254";
    case 15:
        return "windows-1250";
    case 21:
        return "ISO-2022-JP";
    case 30:
        return "macintosh";
    case 0x90000100u:
        return "UTF-16BE";
    case 0x94000100u:
        return "UTF-16LE";
    case 0x8c000100u:
        return "UTF-32";
    case 0x98000100u:
        return "UTF-32BE";
    case 0x9c000100u:
        return "UTF-32LE";
    default:
        return nullptr;
    }
}

QString EVDecodeText(const QByteArray& bytes, qint64 encoding)
{
    // Most data files are plain ASCII, which every encoding offered for detection and
    // most of the numbered ones read as itself: no converter is needed for them.
    if (isAscii(bytes)) {
        const char* const asNumbered = EVConverterNameForEncoding(encoding);
        if (encoding == 0 || (asNumbered && keepsAscii(asNumbered)))
            return widenAscii(bytes);
    }
    const char* name = encoding == 0 ? detectedConverter(bytes) : EVConverterNameForEncoding(encoding);
    if (!name)
        return QString();
    return convertStrictly(bytes, name);
}

bool EVReadTextFile(const QString& path, qint64 encoding, QString& text)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > kEVMaxDataFileBytes)
        return false;
    const char* const name = EVConverterNameForEncoding(encoding);
    if ((encoding == 0 || (name && keepsAscii(name))) && readAsciiFile(path, info.size(), text))
        return true;
    QByteArray bytes;
    if (!EVReadFileBytes(path, bytes))
        return false;
    text = EVDecodeText(bytes, encoding);
    return true;
}

bool EVReadFileBytes(const QString& path, QByteArray& bytes)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > kEVMaxDataFileBytes)
        return false;
    // The type is checked again on the opened file: it may have been swapped since.
    QFile file;
    if (!platform::openRegularFile(path, file))
        return false;
    bytes = file.read(kEVMaxDataFileBytes + 1);
    return bytes.size() <= kEVMaxDataFileBytes;
}

namespace {

// The RTF reader: a cursor over the bytes with a stack of group states.
class RtfReader {
public:
    explicit RtfReader(const QByteArray& bytes)
        : data_(bytes)
    {
    }

    QString read()
    {
        if (!data_.startsWith("{\\rtf"))
            return QString();
        std::vector<Group> stack;
        stack.push_back(Group {});
        while (pos_ < data_.size()) {
            const char c = data_[pos_++];
            Group& group = stack.back();
            if (c == '{') {
                if (stack.size() >= kMaxDepth)
                    return QString();
                flushBytes();
                stack.push_back(group);
            } else if (c == '}') {
                flushBytes();
                stack.pop_back();
                if (stack.empty())
                    break;
            } else if (c == '\\') {
                if (!controlWord(stack.back()))
                    return QString();
            } else if (c == '\r' || c == '\n') {
                continue;
            } else if (group.skip) {
                continue;
            } else if (pendingSkip_ > 0) {
                --pendingSkip_;
            } else {
                bytes_.append(c);
            }
        }
        // A file cut short before its groups close is damaged: its end is missing.
        if (stack.size() > 1)
            return QString();
        flushBytes();
        return text_.isNull() ? QStringLiteral("") : text_;
    }

private:
    struct Group {
        bool skip = false;
        int unicodeSkip = 1;
    };
    static constexpr std::size_t kMaxDepth = 200;

    void flushBytes()
    {
        if (bytes_.isEmpty())
            return;
        QString decoded = convertStrictly(bytes_, codePage_.constData());
        if (decoded.isNull())
            decoded = QString::fromLatin1(bytes_);
        text_.append(decoded);
        bytes_.clear();
    }

    void put(QChar ch, const Group& group)
    {
        if (group.skip)
            return;
        flushBytes();
        text_.append(ch);
    }

    bool controlWord(Group& group)
    {
        if (pos_ >= data_.size())
            return true;
        const char first = data_[pos_];
        if (!std::isalpha(static_cast<unsigned char>(first)) || static_cast<unsigned char>(first) > 127) {
            ++pos_;
            switch (first) {
            case '\\':
            case '{':
            case '}':
                if (!group.skip) {
                    if (pendingSkip_ > 0)
                        --pendingSkip_;
                    else
                        bytes_.append(first);
                }
                break;
            case '~':
                put(QChar(0x00A0), group);
                break;
            case '_':
                put(QChar(u'-'), group);
                break;
            case '*':
                group.skip = true;
                break;
            case '\'': {
                if (pos_ + 2 > data_.size())
                    return false;
                bool ok = false;
                const int value = data_.mid(pos_, 2).toInt(&ok, 16);
                pos_ += 2;
                if (!ok)
                    return false;
                if (group.skip)
                    break;
                if (pendingSkip_ > 0)
                    --pendingSkip_;
                else
                    bytes_.append(static_cast<char>(value));
                break;
            }
            case '\r':
            case '\n':
                put(QChar(u'\n'), group);
                break;
            default:
                break;
            }
            return true;
        }
        QByteArray word;
        while (
            pos_ < data_.size() && std::isalpha(static_cast<unsigned char>(data_[pos_])) && word.size() < 32)
            word.append(data_[pos_++]);
        bool hasParam = false;
        bool negative = false;
        qint64 param = 0;
        if (pos_ < data_.size() && data_[pos_] == '-') {
            negative = true;
            ++pos_;
        }
        int digits = 0;
        while (pos_ < data_.size() && std::isdigit(static_cast<unsigned char>(data_[pos_])) && digits < 10) {
            param = param * 10 + (data_[pos_++] - '0');
            hasParam = true;
            ++digits;
        }
        if (negative)
            param = -param;
        if (pos_ < data_.size() && data_[pos_] == ' ')
            ++pos_;

        if (word == "par" || word == "line" || word == "sect" || word == "page") {
            put(QChar(u'\n'), group);
        } else if (word == "tab") {
            put(QChar(u'\t'), group);
        } else if (word == "u" && hasParam) {
            if (!group.skip) {
                put(QChar(static_cast<char16_t>(static_cast<qint16>(param))), group);
                pendingSkip_ = group.unicodeSkip;
            }
        } else if (word == "uc" && hasParam) {
            group.unicodeSkip = static_cast<int>(std::clamp<qint64>(param, 0, 8));
        } else if (word == "ansicpg" && hasParam) {
            codePage_ = param == 10000 ? QByteArray("macintosh") : "windows-" + QByteArray::number(param);
        } else if (word == "mac") {
            codePage_ = "macintosh";
        } else if (word == "bin" && hasParam) {
            if (param < 0 || param > data_.size() - pos_)
                return false;
            pos_ += param;
        } else if (word == "fonttbl" || word == "colortbl" || word == "stylesheet" || word == "info"
            || word == "pict" || word == "header" || word == "footer" || word == "footnote"
            || word == "object" || word == "listtable" || word == "listoverridetable"
            || word == "expandedcolortbl" || word == "filetbl" || word == "rsidtbl" || word == "themedata"
            || word == "generator") {
            group.skip = true;
        }
        return true;
    }

    const QByteArray& data_;
    qsizetype pos_ = 0;
    QByteArray bytes_;
    QByteArray codePage_ = "windows-1252";
    int pendingSkip_ = 0;
    QString text_;
};

} // namespace

QString EVPlainTextFromRtf(const QByteArray& bytes)
{
    return RtfReader(bytes).read();
}
