// The import of the sibling program's documents into a document of ours: the read of its
// archive, then, once the window exists, a fresh record whose expression source (slot 3)
// and data source (slot 0) take the sibling's texts, the range and axis-label headers
// copied into the worksheet's fields, and the outcome left for the worksheet.
#include "document/PloriaDoc.h"

#include "platform/runtime/ErrorCodes.h"
#include "platform/runtime/NotificationCenter.h"
#include "document/panels/PLDrawAreaLimits.h"
#include "language/datasource/PLDataSource.h"
#include "language/expsource/PLExpSource.h"
#include "language/datasource/PLKindOfDocBeingRead.h"
#include "shared/PLNumberFormat.h"
#include "graph/objects/PLObjectConversion.h"
#include "shared/PLPrefKeys.h"
#include "shared/PLPrefModel.h"
#include "document/import/PLTallyrunArchive.h"
#include "document/import/PLTallyrunText.h"
#include "platform/document/UndoManager.h"

#include <QDateTime>

namespace {

const QString kTallyrunStatusKey = QStringLiteral("sTallyrunStatus");
const QString kExpressionFilePath = QStringLiteral("exp_name");

platform::Size preferenceSize()
{
    if (!gPrefs)
        return platform::Size(574, 542);
    return platform::Size(
        gPrefs->prefsIntForKey(PLDrawAreaWidthKey), gPrefs->prefsIntForKey(PLDrawAreaHeightKey));
}

// The range and axis-label headers of the checked expression, as the worksheet's texts.
void copyHeaders(PloriaDoc& doc, const PLDataSource& expression)
{
    const QVariantMap& ranges = expression.fRangeDictionary();
    for (const char* axis : { "X", "Y", "Y2" }) {
        const QString a = QString::fromLatin1(axis);
        const QString range = QStringLiteral("sRangeScale") + a;
        if (!ranges.contains(range + QStringLiteral("Type")))
            continue;
        doc.setParamRecStr(QString::number(ranges.value(range + QStringLiteral("Type")).toLongLong()),
            QStringLiteral("sScale") + a);
        if (ranges.contains(range + QStringLiteral("Min"))) {
            // Texts that read back as the header's numbers, as the worksheet's fields hold.
            doc.setParamRecStr(convertNumToExactStr(ranges.value(range + QStringLiteral("Min")).toDouble()),
                QStringLiteral("s") + a + QStringLiteral("Min"));
            doc.setParamRecStr(convertNumToExactStr(ranges.value(range + QStringLiteral("Max")).toDouble()),
                QStringLiteral("s") + a + QStringLiteral("Max"));
        }
        if (ranges.contains(range + QStringLiteral("Div")))
            doc.setParamRecStr(QString::number(ranges.value(range + QStringLiteral("Div")).toLongLong()),
                QStringLiteral("s") + a + QStringLiteral("Div"));
    }
    const QVariantMap& labels = expression.fAxisLabelDictionary();
    const std::pair<const char*, const char*> fields[] = { { "sAxisLableTitle", "sTitle" },
        { "sAxisLableX", "sXLabel" }, { "sAxisLableY", "sYLabel" }, { "sAxisLableY2", "sY2Label" } };
    for (const auto& [label, field] : fields) {
        if (labels.contains(QLatin1String(label)))
            doc.setParamRecStr(labels.value(QLatin1String(label)).toString(), QString::fromLatin1(field));
    }
}

} // namespace

int PloriaDoc::readTRData(const QByteArray& data, qint64 kind)
{
    std::unique_ptr<PLTallyrunArchive> decoded = PLTallyrunArchive::decode(data, kind);
    if (!decoded)
        return platform::code::FileReadUnknown;
    const bool reverting = windowLoaded_ || isReverting();
    fTRArchive_ = std::move(decoded);
    fKindOfDoc_ = kind;
    if (reverting) {
        undoManager().removeAllActions();
        setInstancesFromTRArchive();
        platform::NotificationCenter::defaultCenter().postNotification(PLRevertDocumentNotification, this);
    }
    return platform::code::Success;
}

void PloriaDoc::setInstancesFromTRArchive()
{
    if (!fTRArchive_)
        return;
    const std::unique_ptr<PLTallyrunArchive> archive = std::move(fTRArchive_);
    if (archive->kind == kPLDocKindKeyed) {
        fObjectArray_ = std::move(archive->objects);
        // A sibling document without a drawing area takes the preference size; one with
        // an area gets it within the bounds of our own documents.
        const std::optional<platform::Size> area
            = archive->drawArea ? PLDrawAreaLimits::clampedSize(*archive->drawArea) : std::nullopt;
        setDrawArea(area.value_or(preferenceSize()));
    } else {
        fObjectArray_.clear();
        setDrawArea(preferenceSize());
    }
    presetParamRec();
    fVersion_ = kPLCurrentDocumentVersion;
    if (archive->expStr.isEmpty()) {
        updateChangeCount(platform::ChangeKind::Done);
        return;
    }
    const PLTallyrunText::WordScan scan = PLTallyrunText::wordScan(archive->expStr);
    const PLDocSourceArray sources = sourceArray();
    const std::shared_ptr<PLDataSource> data = sources[0];
    const std::shared_ptr<PLExpSource> expression
        = std::dynamic_pointer_cast<PLExpSource>(sources[kExpressionSlot]);
    bool useFread = false;
    bool dataFailed = false;
    const std::shared_ptr<EVFreadSource>& fread = archive->freadSource;
    if (!scan.hasExternal && fread && fread->isDefined()) {
        data->setFFilePath(fread->fileNameStr());
        data->setFDataBlockStrWithTerm(
            PLTallyrunText::rewriteDataText(fread->stringOnView(), fread->skipStartLine()));
        data->setFDataStatus(1);
        data->setFSyncronizedDate(QDateTime::currentDateTime());
        if (data->textToDoubleUseFread(useFread, true) != 0) {
            data->setFSyntaxStatus(2);
            dataFailed = true;
        } else {
            data->setFSyntaxStatus(1);
            data->createIdentificationIfNeededOfIndex(0);
            expression->setFFreadTarget(data);
        }
        setCurrentSource(0);
    }
    expression->setFDataStatus(1);
    expression->setFFilePath(kExpressionFilePath);
    expression->setFDataBlockStrWithTerm(scan.text);
    expression->setFSyntaxStatus(3);
    qint64 status = 1;
    if (!dataFailed) {
        if (expression->textToDoubleUseFread(useFread, true) != 0) {
            expression->setFSyntaxStatus(2);
            status = 2;
        } else {
            expression->setFSyntaxStatus(1);
            expression->createIdentificationIfNeededOfIndex(kExpressionSlot);
            status = 0;
        }
        copyHeaders(*this, *expression);
        setCurrentSource(kExpressionSlot);
    }
    setParamRecInt(status, kTallyrunStatusKey);
    updateChangeCount(platform::ChangeKind::Done);
}
