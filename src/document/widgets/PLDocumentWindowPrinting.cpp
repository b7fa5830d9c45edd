// Printing a document: the system print dialog through the modal seam, then one page
// drawn on the GUI thread through the same object drawing as the screen.
#include "document/widgets/PLDocumentWindow.h"

#include "document/PLPrintLayout.h"
#include "document/PloriaDoc.h"
#include "graph/offscreen/PLRenderingView.h"
#include "platform/document/DocumentController.h"
#include "platform/runtime/Modal.h"

#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>

void PLDocumentWindow::printDocument()
{
    platform::DocumentController::sharedDocumentController().commitPendingEdits();
    QPrinter printer(QPrinter::HighResolution);
    // The print queue and a printed PDF's title show the job's name.
    printer.setDocName(document_->displayName());
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("printDialog"));
    if (platform::Modal::runModal(dialog, true) != platform::modal::Accepted)
        return;
    printDocumentOnPrinter(*document_, printer);
}

bool PLDocumentWindow::printDocumentOnPrinter(PloriaDoc& document, QPrinter& printer)
{
    const QRectF printable = printer.pageLayout().paintRect(QPageLayout::Point);
    const PLPrintLayout layout = PLPrintLayout::forObjects(
        document.fObjectArray(), platform::Size(printable.width(), printable.height()));
    const PLRenderingView view(layout.frame, layout.scale, layout.offset, document.fObjectArray());
    return view.drawOnDevice(printer);
}
