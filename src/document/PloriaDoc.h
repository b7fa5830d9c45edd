// The application's document: its canvas objects, the worksheet parameter record with the
// four source slots, the format version, and the keyed archive it is written to and read from.
#pragma once

#include "platform/document/Document.h"
#include "platform/drawing/Geometry.h"
#include "document/PLCanvasSettings.h"
#include "graph/objects/PLDrawAreaProvider.h"
#include "graph/objects/PLObject.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <vector>

class PLDataSource;
struct PLTallyrunArchive;
class PLDocumentView;
class PLGraphView;

// The source slots of a document: data sources in 0 to 2, the expression source in 3.
using PLDocSourceArray = std::vector<std::shared_ptr<PLDataSource>>;

// Posted after a revert has been applied, with the document as object.
inline const QString PLRevertDocumentNotification = QStringLiteral("PLRevertDocumentNotification");

class PloriaDoc : public platform::Document, public PLDrawAreaProvider {
public:
    // Document type names.
    static inline const QString PLDocumentTypeIdentifier = QStringLiteral("org.ploria-works.ploria.document");
    static inline const QString TRDocumentTypeIdentifier
        = QStringLiteral("org.ploria-works.tallyrunpro.document");
    static inline const QString kFileExtension = QStringLiteral("plox");

    // Keys of the archive, in the order they are written (the canvas settings follow).
    static inline const QString kWindowFrameKey = QStringLiteral("sWindowFrame");
    static inline const QString kVersionKey = QStringLiteral("sVersion");
    static inline const QString kObjectArrayKey = QStringLiteral("sObjectArray");
    static inline const QString kWorkSheetParamRecDicKey = QStringLiteral("sWorkSheetParamRecDic");
    static inline const QString kDrawAreaKey = QStringLiteral("sDrawArea");

    // Keys of the parameter record.
    static inline const QString kCurrentSourceKey = QStringLiteral("sCurrentSource");
    static inline const QString kSourceArrayKey = QStringLiteral("sSourceArray");
    static inline const QString kScaleXKey = QStringLiteral("sScaleX");
    static inline const QString kScaleYKey = QStringLiteral("sScaleY");
    static inline const QString kScaleY2Key = QStringLiteral("sScaleY2");
    static inline const QString kGraphSizeKey = QStringLiteral("sGraphSize");

    static constexpr int kSourceSlotCount = 4;
    static constexpr int kExpressionSlot = 3;
    // Whether an archived object may fill a slot: an expression source in the expression
    // slot, a data source of no other kind in the others.
    static bool isSourceOfSlot(const platform::CodablePtr& source, int slot);
    static platform::CodablePtr newSourceOfSlot(int slot);
    static constexpr qint64 kMaxGraphSize = 4;
    // A drawing area read from a file is clamped to this many points each way.
    static constexpr double kMaxDrawAreaSide = 16384.0;
    // Versions the reader accepts: up to the current one.
    static constexpr qint64 kFirstRefusedVersion = 12;

    // 0 an own document, 1 the sibling's keyed archive, 2 its positional archive.
    static qint64 kindOfDocForType(const QString& typeName);
    // The older names of the own type, opened with the old-version alert.
    static bool isOlderOwnTypeName(const QString& typeName);

    PloriaDoc();
    ~PloriaDoc() override;

    // A fresh record: slot 0 current, three data sources and an expression source, linear
    // scales and the preferences' graph size.
    void presetParamRec();

    qint64 fVersion() const { return fVersion_; }
    void setFVersion(qint64 version) { fVersion_ = version; }
    qint64 fKindOfDoc() const { return fKindOfDoc_; }

    const PLObjectArray& fObjectArray() const { return fObjectArray_; }
    void setFObjectArray(PLObjectArray objects) { fObjectArray_ = std::move(objects); }
    // The array itself, for the canvas's primitives that reorder, add and remove objects.
    PLObjectArray& mutableObjectArray() { return fObjectArray_; }
    const QVariantMap& fWorkSheetParamRecDic() const { return fWorkSheetParamRecDic_; }
    void setFWorkSheetParamRecDic(QVariantMap record) { fWorkSheetParamRecDic_ = std::move(record); }

    void setParamRecStr(const QVariant& value, const QString& key);
    // The text under the key; "" when absent.
    QString paramRecStrKey(const QString& key) const;
    void setParamRecInt(qint64 value, const QString& key);
    // The integer value of a number or of a decimal text (its leading digits); 0 when
    // absent or not a number.
    qint64 paramRecIntKey(const QString& key) const;
    void setCurrentSource(qint64 slot) { setParamRecInt(slot, kCurrentSourceKey); }
    qint64 currentSource() const { return paramRecIntKey(kCurrentSourceKey); }
    void setSourceArray(const PLDocSourceArray& sources);
    // Always kSourceSlotCount entries; a slot that holds no source is null.
    PLDocSourceArray sourceArray() const;

    // The canvas's frame size once the canvas exists, the remembered size before.
    platform::Size drawArea() const override;
    // Resizes the canvas (and redisplays it) when the size differs from its frame.
    void setDrawArea(const platform::Size& size);
    // The objects that are not hidden.
    qint64 countRealObjects() const;

    // The canvas's drawing settings. The document holds them for its canvas, so they are
    // archived and read whether or not the canvas exists yet.
    const PLCanvasSettings& canvasSettings() const { return canvasSettings_; }
    PLCanvasSettings& canvasSettings() { return canvasSettings_; }
    void setCanvasSettings(const PLCanvasSettings& settings) { canvasSettings_ = settings; }
    // The window frame last applied or given; zero while there is no window.
    const platform::Rect& windowFrame() const { return windowFrame_; }
    void setWindowFrame(const platform::Rect& frame) { windowFrame_ = frame; }

    int dataOfType(const QString& typeName, QByteArray& data) override;
    // The archive parses within the reader's limits (size, items, containers, nesting).
    bool canBeReadBack(const QByteArray& data) const override;
    int readFromURL(const QString& path, const QString& typeName) override;
    int readFromData(const QByteArray& data, const QString& typeName) override;

    // The canvas view of the document window (the key "graphView"); not owned. The
    // canvas connects itself, giving both its own type and the interface the document
    // uses, and disconnects with null before it goes.
    PLGraphView* graphView() const { return graphView_; }
    void setGraphView(PLGraphView* graphView, PLDocumentView* view);
    PLDocumentView* documentView() const { return view_; }

    // A read file waiting for the window: applied by windowControllerDidLoadNib.
    bool hasPendingArchive() const { return fUnarchiveFromFile_ != nullptr || fTRArchive_ != nullptr; }
    // The window has been loaded: the canvas takes the drawing area and a pending archive
    // is applied. From then on a read is a revert and is applied at once.
    void windowControllerDidLoadNib() override;
    // Closing ends in-place text editing first, so the edit is kept or asked about.
    bool canCloseDocument() override;
    void setInstancesFromKeyedArchive();
    // Applies a pending archive of the sibling program: the import (PloriaDocImport.cpp).
    void setInstancesFromTRArchive();

    // Removes the objects hidden by deletion (kept only for undo), last first. Objects
    // whose owning graph is removed with them lose that identifier (-1), so no graph made
    // later with the same identifier adopts them.
    void clearAllHideObjects();

    // The archive decoded and checked, ready to be applied.
    struct DecodedArchive;

private:
    int readTRData(const QByteArray& data, qint64 kind);

    std::unique_ptr<DecodedArchive> fUnarchiveFromFile_;
    std::unique_ptr<PLTallyrunArchive> fTRArchive_;
    qint64 fKindOfDoc_ = 0;
    qint64 fVersion_ = 0;
    PLObjectArray fObjectArray_;
    QVariantMap fWorkSheetParamRecDic_;
    platform::Size drawArea_;
    platform::Rect windowFrame_;
    PLCanvasSettings canvasSettings_;
    bool windowLoaded_ = false;
    PLGraphView* graphView_ = nullptr;
    PLDocumentView* view_ = nullptr;
};
