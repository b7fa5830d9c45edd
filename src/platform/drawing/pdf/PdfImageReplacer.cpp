// PdfImageReplacer: reading Qt's classic cross-reference table, swapping objects, writing
// the new table.
#include "platform/drawing/pdf/PdfImageReplacer.h"

#include "platform/drawing/pdf/PdfContent.h"
#include "platform/runtime/ZlibStream.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <map>

namespace platform {

namespace {

struct XrefEntry {
    qint64 offset = 0;
    int generation = 0;
    bool used = false;
};

struct Xref {
    qint64 start = 0; // where "xref" begins
    std::vector<XrefEntry> entries;
    QByteArray trailer; // the dictionary text between "trailer" and "startxref"
};

bool isSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// Reads a non-negative integer at `pos`, after any white space.
std::optional<qint64> readInteger(const QByteArray& data, qsizetype& pos)
{
    while (pos < data.size() && isSpace(data[pos]))
        ++pos;
    qint64 value = 0;
    const char* first = data.constData() + pos;
    const char* last = data.constData() + data.size();
    const auto result = std::from_chars(first, last, value);
    if (result.ec != std::errc() || value < 0)
        return std::nullopt;
    pos += result.ptr - first;
    return value;
}

bool readWord(const QByteArray& data, qsizetype& pos, const char* word)
{
    while (pos < data.size() && isSpace(data[pos]))
        ++pos;
    const qsizetype length = qsizetype(std::strlen(word));
    if (data.mid(pos, length) != word)
        return false;
    pos += length;
    return true;
}

std::optional<Xref> readXref(const QByteArray& pdf)
{
    const qsizetype mark = pdf.lastIndexOf("startxref");
    if (mark < 0)
        return std::nullopt;
    qsizetype pos = mark + 9;
    const auto start = readInteger(pdf, pos);
    if (!start || *start >= mark)
        return std::nullopt;
    Xref xref;
    xref.start = *start;
    pos = qsizetype(*start);
    if (!readWord(pdf, pos, "xref"))
        return std::nullopt;
    const auto first = readInteger(pdf, pos);
    const auto count = readInteger(pdf, pos);
    // Qt writes one section starting at object 0.
    if (!first || !count || *first != 0 || *count < 1 || *count > (mark - pos) / 18)
        return std::nullopt;
    xref.entries.resize(std::size_t(*count));
    for (XrefEntry& entry : xref.entries) {
        const auto offset = readInteger(pdf, pos);
        const auto generation = readInteger(pdf, pos);
        while (pos < pdf.size() && isSpace(pdf[pos]))
            ++pos;
        if (!offset || !generation || pos >= pdf.size() || (pdf[pos] != 'n' && pdf[pos] != 'f'))
            return std::nullopt;
        entry.offset = *offset;
        entry.generation = int(std::min<qint64>(*generation, 65535));
        entry.used = pdf[pos] == 'n';
        ++pos;
        if (entry.used && entry.offset >= xref.start)
            return std::nullopt;
    }
    if (!readWord(pdf, pos, "trailer"))
        return std::nullopt;
    xref.trailer = pdf.mid(pos, mark - pos).trimmed();
    if (!xref.trailer.startsWith("<<") || !xref.trailer.endsWith(">>") || !xref.trailer.contains("/Size "))
        return std::nullopt;
    return xref;
}

// The trailer dictionary with its /Size entry set to `size`.
QByteArray trailerWithSize(const QByteArray& trailer, qsizetype size)
{
    const qsizetype at = trailer.indexOf("/Size ");
    qsizetype pos = at + 6;
    if (!readInteger(trailer, pos))
        return {};
    return trailer.left(at) + "/Size " + QByteArray::number(size) + trailer.mid(pos);
}

QByteArray deflated(const QByteArray& content)
{
    QByteArray stream;
    appendZlibStream(stream, content);
    return stream;
}

class FormWriter {
public:
    explicit FormWriter(int nextObject)
        : next_(nextObject)
    {
    }

    // The object text of `form` as object `number`; its nested forms are numbered from
    // the next free number and their objects collected for writing after the others.
    QByteArray object(int number, const PdfForm& form)
    {
        std::vector<int> children;
        for (std::size_t i = 0; i < form.forms.size(); ++i)
            children.push_back(next_++);
        PdfContent text;
        text.integer(number).op("0 obj");
        text.op("<<").op("/Type /XObject").op("/Subtype /Form").text("/BBox [ ");
        for (double v : form.bbox)
            text.number(v, 4);
        text.op("]").text("/Matrix [ ");
        for (double v : form.matrix)
            text.number(v, 9);
        text.op("]").text("/Resources << ");
        if (!form.extGStates.isEmpty())
            text.text("/ExtGState << ").text(form.extGStates.toStdString()).text(" >> ");
        if (!children.empty()) {
            text.text("/XObject << ");
            for (std::size_t i = 0; i < children.size(); ++i)
                text.text("/m").integer(qint64(i)).integer(children[i]).text("0 R ");
            text.text(">> ");
        }
        text.op(">>");
        const QByteArray stream = deflated(form.content);
        text.text("/Filter /FlateDecode").op("").text("/Length ").integer(stream.size()).op("");
        text.op(">>").op("stream");
        QByteArray bytes = text.takeBytes();
        bytes += stream;
        bytes += "\nendstream\nendobj\n";
        for (std::size_t i = 0; i < children.size(); ++i)
            added_.push_back({ children[i], object(children[i], form.forms[i]) });
        return bytes;
    }

    int next() const { return next_; }
    std::vector<std::pair<int, QByteArray>>& added() { return added_; }

private:
    int next_;
    std::vector<std::pair<int, QByteArray>> added_;
};

} // namespace

std::optional<QByteArray> PdfImageReplacer::replace(
    const QByteArray& pdf, const std::vector<PdfImageReplacement>& replacements)
{
    if (replacements.empty())
        return pdf;
    const auto xref = readXref(pdf);
    if (!xref)
        return std::nullopt;
    // Every object ends where the next one in the file begins (or the table does).
    std::vector<qint64> starts;
    for (const XrefEntry& e : xref->entries) {
        if (e.used)
            starts.push_back(e.offset);
    }
    std::sort(starts.begin(), starts.end());
    starts.push_back(xref->start);
    const auto objectEnd
        = [&starts](qint64 offset) { return *std::upper_bound(starts.begin(), starts.end(), offset); };

    // The image object in each range, by offset.
    std::map<qint64, std::pair<int, const PdfForm*>> swaps;
    for (const PdfImageReplacement& r : replacements) {
        int found = -1;
        int objects = 0;
        for (std::size_t n = 1; n < xref->entries.size(); ++n) {
            const XrefEntry& e = xref->entries[n];
            if (!e.used || e.offset < r.begin || e.offset >= r.end)
                continue;
            ++objects;
            const QByteArray head = pdf.mid(e.offset, std::min<qint64>(160, objectEnd(e.offset) - e.offset));
            if (!head.startsWith(QByteArray::number(qint64(n)) + " 0 obj"))
                return std::nullopt;
            if (head.contains("/Subtype /Image")) {
                if (found >= 0)
                    return std::nullopt;
                found = int(n);
            }
        }
        if (found < 0)
            return std::nullopt;
        const qint64 offset = xref->entries[std::size_t(found)].offset;
        const qint64 end = objectEnd(offset);
        if (end > r.end || !pdf.mid(end - 7, 7).startsWith("endobj"))
            return std::nullopt;
        swaps[offset] = { found, &r.form };
    }

    FormWriter writer(int(xref->entries.size()));
    QByteArray out;
    out.reserve(pdf.size());
    // The shift of every object's offset, from the objects before it that were rewritten.
    std::map<qint64, qint64> shiftFrom;
    qint64 copied = 0;
    for (const auto& [offset, swap] : swaps) {
        out.append(pdf.constData() + copied, offset - copied);
        const qint64 end = objectEnd(offset);
        out += writer.object(swap.first, *swap.second);
        copied = end;
        shiftFrom[end] = out.size() - end;
    }
    out.append(pdf.constData() + copied, xref->start - copied);
    const auto shifted = [&shiftFrom](qint64 offset) {
        auto it = shiftFrom.upper_bound(offset);
        return it == shiftFrom.begin() ? offset : offset + std::prev(it)->second;
    };

    std::vector<qint64> offsets(std::size_t(writer.next()), -1);
    for (auto& [number, bytes] : writer.added()) {
        offsets[std::size_t(number)] = out.size();
        out += bytes;
    }
    const qint64 tableStart = out.size();
    PdfContent table;
    table.text("xref\n0 ").integer(qint64(offsets.size())).op("");
    char line[21];
    for (std::size_t n = 0; n < offsets.size(); ++n) {
        if (n < xref->entries.size()) {
            const XrefEntry& e = xref->entries[n];
            std::snprintf(line, sizeof line, "%010lld %05d %c \n",
                (long long)(e.used ? shifted(e.offset) : e.offset), e.generation, e.used ? 'n' : 'f');
        } else {
            std::snprintf(line, sizeof line, "%010lld 00000 n \n", (long long)offsets[n]);
        }
        table.text(std::string_view(line, 20));
    }
    const QByteArray trailer = trailerWithSize(xref->trailer, qsizetype(offsets.size()));
    if (trailer.isEmpty())
        return std::nullopt;
    table.text("trailer\n")
        .text(trailer.toStdString())
        .text("\nstartxref\n")
        .integer(tableStart)
        .op("")
        .op("%%EOF");
    out += table.bytes();
    return out;
}

} // namespace platform
