// A one-page PDF that is small on disk but costly to draw: its compressed content strokes
// the same line again and again, as a hostile picture's does.
#pragma once

#include <QByteArray>

#include <vector>

namespace testsupport {

// A `side` x `side` point page whose content strokes its diagonal `strokes` times
// (18 bytes of content a stroke).
inline QByteArray pdfOfManyStrokes(int strokes, int side = 200)
{
    const QByteArray line = "0 0 m " + QByteArray::number(side) + ' ' + QByteArray::number(side) + " l S\n";
    const QByteArray content = line.repeated(strokes);
    const QByteArray packed = qCompress(content, 9).mid(4); // a zlib stream, without Qt's length
    QByteArray pdf("%PDF-1.4\n");
    std::vector<qsizetype> offsets;
    auto object = [&](const QByteArray& body) {
        offsets.push_back(pdf.size());
        pdf += QByteArray::number(qsizetype(offsets.size())) + " 0 obj\n" + body + "\nendobj\n";
    };
    const QByteArray box = "[0 0 " + QByteArray::number(side) + ' ' + QByteArray::number(side) + ']';
    object("<< /Type /Catalog /Pages 2 0 R >>");
    object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    object("<< /Type /Page /Parent 2 0 R /MediaBox " + box + " /Contents 4 0 R >>");
    object("<< /Length " + QByteArray::number(packed.size()) + " /Filter /FlateDecode >>\nstream\n" + packed
        + "\nendstream");
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 5\n0000000000 65535 f \n";
    for (qsizetype at : offsets)
        pdf += QByteArray::number(at).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

} // namespace testsupport
