// Rewrites a PDF written by Qt's PDF writer so that chosen image objects become forms of our
// own content, with a fresh cross-reference table. Qt writes an image's object into the file
// while the image is drawn, so the bytes written during one drawImage call name the object.
#pragma once

#include "platform/drawing/pdf/PdfForm.h"

#include <QByteArray>

#include <optional>
#include <vector>

namespace platform {

struct PdfImageReplacement {
    // The file's size before and after the drawImage call that wrote the image.
    qint64 begin = 0;
    qint64 end = 0;
    PdfForm form;
};

class PdfImageReplacer {
public:
    // The file with each replacement's image object rewritten as its form (nested forms
    // added as new objects); nothing when the file is not laid out as Qt writes it, or a
    // range does not hold exactly one image object (then the placeholder would stand in
    // the picture in place of the content).
    static std::optional<QByteArray> replace(
        const QByteArray& pdf, const std::vector<PdfImageReplacement>& replacements);
};

} // namespace platform
