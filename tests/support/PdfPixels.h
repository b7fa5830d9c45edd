// The dark pixels of a PDF's first page drawn at 72 per inch, for tests that compare two
// PDFs by how much they show; -1 when there is no page to draw.
#pragma once

#include <QByteArray>
#include <QImage>

#include <poppler-qt6.h>

#include <memory>

namespace testsupport {

inline int darkPixelsOfPdf(const QByteArray& pdf, int greyBelow)
{
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(pdf);
    if (!document || document->numPages() < 1)
        return -1;
    const QImage image = document->page(0)->renderToImage(72, 72);
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < greyBelow ? 1 : 0;
    return dark;
}

} // namespace testsupport
