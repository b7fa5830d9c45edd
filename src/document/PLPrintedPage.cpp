// The printed page as a PDF file: the print placement drawn through the page writer.
#include "document/PLPrintedPage.h"

#include "document/PLPrintLayout.h"
#include "graph/offscreen/PLRenderingView.h"
#include "platform/drawing/pdf/PdfPageWriter.h"

#include <QPageLayout>
#include <QPdfWriter>

QByteArray PLPrintedPage::pdfData(
    const PLObjectArray& objects, const QPageLayout& layout, const QString& title, const QString& creator)
{
    const QRectF printable = layout.paintRect(QPageLayout::Point);
    const PLPrintLayout placed
        = PLPrintLayout::forObjects(objects, platform::Size(printable.width(), printable.height()));
    PLRenderingView view(placed.frame, placed.scale, placed.offset, objects);
    view.setReportsProgress(true);
    return platform::PdfPageWriter::render(layout, [&](QPdfWriter& writer) {
        writer.setTitle(title);
        writer.setCreator(creator);
        return view.drawOnDevice(writer);
    });
}
