// The result window's text view and its saving. A file is replaced only once the whole
// new content is written, and a text the chosen encoding cannot hold is reported, never
// written with characters replaced.
#include "app/widgets/windows/PLCalcResultController.h"

#include "app/widgets/windows/PLWindowSeams.h"
#include "app/windows/PLCalcResultText.h"
#include "document/PloriaDoc.h"
#include "document/widgets/PLWindowFrame.h"
#include "language/expsource/PLExpSource.h"
#include "language/fread/EVTextFileWriter.h"
#include "platform/runtime/AtomicFile.h"
#include "shared/PLAlerts.h"
#include "shared/PLFontSpec.h"
#include "shared/PLPrefModel.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

std::shared_ptr<PLExpSource> expressionSourceOf(PloriaDoc* document)
{
    if (!document)
        return nullptr;
    const PLDocSourceArray sources = document->sourceArray();
    return std::dynamic_pointer_cast<PLExpSource>(sources.at(PloriaDoc::kExpressionSlot));
}

} // namespace

PLCalcResultController* PLCalcResultController::sharedPLCalcResultController()
{
    // The sheet is parented to the worksheet window while it shows, so it goes when that
    // window goes; the guard then makes a new one rather than hand out the freed one.
    static QPointer<PLCalcResultController> shared;
    if (!shared)
        shared = new PLCalcResultController();
    return shared;
}

PLCalcResultController::PLCalcResultController(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("PLCalcResult"));
    PLWindowFrame::autosave(this, QStringLiteral("PLCalcResultFrame"));
    setWindowTitle(tr("Calculation Results"));
    auto* layout = new QVBoxLayout(this);
    resultTextView = new QPlainTextEdit(this);
    resultTextView->setUndoRedoEnabled(true);
    resultTextView->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont font = PLFontSpec::userFixedPitchFont(11.0).toQFont();
    font.setStyleHint(QFont::Monospace);
    resultTextView->setFont(font);
    layout->addWidget(resultTextView);
    auto* buttons = new QHBoxLayout;
    saveResultsAsButton = new QPushButton(tr("Save As..."), this);
    closeButton = new QPushButton(tr("Close"), this);
    closeButton->setDefault(true);
    buttons->addWidget(saveResultsAsButton);
    buttons->addStretch();
    buttons->addWidget(closeButton);
    layout->addLayout(buttons);
    connect(saveResultsAsButton, &QPushButton::clicked, this, &PLCalcResultController::pushSaveAsButton);
    connect(closeButton, &QPushButton::clicked, this, &PLCalcResultController::pushCloseButton);
    connect(resultTextView, &QPlainTextEdit::textChanged, this,
        [this] { saveResultsAsButton->setEnabled(true); });
    resize(620, 480);
    fLoaded_ = true;
}

void PLCalcResultController::presetParameters(PloriaDoc* document)
{
    fTargetDocument_ = document;
    resultTextView->clear();
    saveResultsAsButton->setEnabled(true);
    transResults();
}

void PLCalcResultController::transResults()
{
    const std::shared_ptr<PLExpSource> source = expressionSourceOf(fTargetDocument_);
    resultTextView->setPlainText(
        source ? PLCalcResultText::transResults(*source, PLCalcResultOptions::fromPrefs()) : QString());
}

void PLCalcResultController::pushSaveAsButton()
{
    const bool plainText = !gPrefs || gPrefs->prefsIntForKey(PLSourceTypeOfFileKey) != 0;
    const QString suffix = plainText ? QStringLiteral("txt") : QStringLiteral("rtf");
    QString name;
    if (const std::shared_ptr<PLExpSource> source = expressionSourceOf(fTargetDocument_)) {
        name = source->fFilePath();
        if (source->fDataStatus() == 2)
            name = QFileInfo(name).completeBaseName();
    }
    const QString path = PLWindowSeams::chooseSavePath(this, name + u'.' + suffix, suffix);
    if (path.isEmpty())
        return;
    const QString text = resultTextView->toPlainText();
    const std::optional<QByteArray> bytes = plainText
        ? EVEncodeText(text, gPrefs ? gPrefs->prefsIntForKey(PLSourceTypeOfEncoKey) : 4)
        : std::optional<QByteArray>(EVRtfFromPlainText(text));
    if (!bytes || !platform::writeFileAtomically(path, *bytes)) {
        showErrOnSaveDataOrResult(plainText);
        return;
    }
    saveResultsAsButton->setEnabled(false);
}

void PLCalcResultController::pushCloseButton()
{
    accept();
}
