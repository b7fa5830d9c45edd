// The preview's document: reads only the version, the object array and the drawing area
// of a document file, converts older objects, and draws them on white. It treats every
// file as hostile, since the file browser hands it whatever it meets.
#pragma once

#include "platform/document/Document.h"
#include "platform/runtime/ErrorCodes.h"
#include "platform/drawing/Geometry.h"
#include "platform/archive/KeyedUnarchiver.h"
#include "graph/objects/PLDrawAreaProvider.h"
#include "graph/objects/PLObject.h"

#include <memory>

class QPainter;

class PLDocument_QL : public platform::Document, public PLDrawAreaProvider {
public:
    // Archive keys of the document file that the preview reads.
    static inline const QString kVersionKey = QStringLiteral("sVersion");
    static inline const QString kObjectArrayKey = QStringLiteral("sObjectArray");
    static inline const QString kDrawAreaKey = QStringLiteral("sDrawArea");
    static constexpr qint64 kFirstRefusedVersion = 12;
    // A drawing area wider or taller than the largest canvas is drawn at that size.
    static constexpr double kMaxDrawAreaSide = 14400.0;
    // Files above this size are refused unread: a real document stays far below it.
    static constexpr qint64 kMaxPreviewFileBytes = qint64(96) * 1024 * 1024;

    PLDocument_QL();
    ~PLDocument_QL() override;

    const PLObjectArray& fObjectArray() const { return fObjectArray_; }
    void setFObjectArray(PLObjectArray objects) { fObjectArray_ = std::move(objects); }
    qint64 fVersion() const { return fVersion_; }
    void setFVersion(qint64 version) { fVersion_ = version; }
    const platform::Size& fDrawArea() const { return fDrawArea_; }
    void setFDrawArea(const platform::Size& size) { fDrawArea_ = size; }
    platform::Size drawArea() const override { return fDrawArea_; }

    int readFromURL(const QString& path, const QString& typeName) override;
    // Answers 0, or platform::code::FileReadUnknown with the document left empty.
    int readFromData(const QByteArray& data, const QString& typeName) override;
    // The preview never writes.
    int dataOfType(const QString& typeName, QByteArray& data) override;
    // Applies the pending archive; answers whether it was accepted.
    bool setInstancesFromKeyedArchive();

    // Paints the drawing area white and draws the visible objects without handles.
    // `context` must be in points with the page's origin at its origin.
    void drawDocumentInContext(QPainter& context) const;

    // Registers the decoders of the canvas objects with the preview's fixed defaults and
    // sets the limits on decoded pictures; called once before the first read.
    static void preparePreviewDecoding();

private:
    std::unique_ptr<platform::KeyedUnarchiver> fUnarchiveFromFile_;
    PLObjectArray fObjectArray_;
    qint64 fVersion_ = 0;
    platform::Size fDrawArea_;
};
