// A Form XObject of our own content, to be written into a PDF Qt has finished: the box and
// matrix that place it, its content, the graphics states it names and the forms it draws.
#pragma once

#include <QByteArray>

#include <array>
#include <vector>

namespace platform {

struct PdfForm {
    // Lower left and upper right corners in the form's own space.
    std::array<double, 4> bbox {};
    // From the form's space to the space of whoever draws it.
    std::array<double, 6> matrix { 1, 0, 0, 1, 0, 0 };
    // Uncompressed content; it names graphics states as in `extGStates` and the forms of
    // `forms` as /m0, /m1, ...
    QByteArray content;
    // The entries of the form's ExtGState resource dictionary, e.g. "/a << /ca 0.5 >>".
    QByteArray extGStates;
    std::vector<PdfForm> forms;
};

} // namespace platform
