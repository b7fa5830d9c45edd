// One plotted series of a graph: its points in data units, its drawing codes, and the
// geometry computed from them in canvas points, which is archived so that a decoded
// series draws without being rebuilt.
#pragma once

#include "graph/render/PLDrawingTextBuffer.h"
#include "graph/series/PLPBlockCodes.h"
#include "graph/series/PLPointTextEntry.h"
#include "graph/series/PLSymbolArray.h"

#include "platform/archive/Codable.h"
#include "platform/drawing/BezierPath.h"
#include "platform/drawing/Color.h"
#include "platform/drawing/Font.h"
#include "platform/drawing/Geometry.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace platform {
class AffineTransform;
class DrawingContext;
class KeyedArchiver;
class KeyedUnarchiver;
} // namespace platform

class PLDrawingTextBuffer;
struct PLPlotMapping;

class PLPBlock : public platform::Codable {
public:
    static inline const QString kClassName = QStringLiteral("PLPBlock");

    // All object fields empty; no text buffer.
    PLPBlock();
    // A series about to be filled by the series construction: coefficients [0.0], room for
    // n points and a text buffer of its own.
    static std::shared_ptr<PLPBlock> initWithXyDataCapacity(qint64 n);
    // The scratch series of the sample-path class operations: a text buffer only.
    static std::shared_ptr<PLPBlock> initForClassMethod();
    ~PLPBlock() override;

    PLPBlock& operator=(const PLPBlock&) = delete;
    // A copy for drawing on another thread, once prepareDrawingOnThisThread ran there.
    std::shared_ptr<PLPBlock> drawingCopy() const;
    void prepareDrawingOnThisThread() { fTextBuff_.remake(); }

    // Keyed archive of this series' own keys. The "sNextPBlock" chain is written and read
    // by encodeChain()/decodeChain(), never by one series recursively.
    QString className() const override { return kClassName; }
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    static std::shared_ptr<PLPBlock> initWithCoder(platform::KeyedUnarchiver& coder);
    // Makes archives decode "PLPBlock" objects (the pasteboard, documents); decodeChain
    // needs no registration.
    static void registerDecoder();

    // A graph's series list as the archive keeps it: the first series under `key`, each
    // series naming its successor under "sNextPBlock". In memory the graph holds the list
    // as a vector and a series knows no successor. Beside the chain, `key` + "DecodeOrder"
    // lists the series from last to first, so that both directions run without nesting;
    // without it (another writer) the archive's own depth bound applies. Reading stops at
    // the end of the chain, at an entry that is not a series, or where the chain comes back
    // to a series it has already read.
    static void encodeChain(platform::KeyedArchiver& coder,
        const std::vector<std::shared_ptr<PLPBlock>>& list, const QString& key);
    static std::vector<std::shared_ptr<PLPBlock>> decodeChain(
        platform::KeyedUnarchiver& coder, const QString& key);

    // Flat arrays of doubles x0, y0, x1, y1, ... as the archive stores points; a trailing
    // odd number is ignored.
    static QVector<platform::Point> pointArrayFromFloatArray(const QVector<double>& numbers);
    static QVector<double> floatArrayFromPointArray(const QVector<platform::Point>& points);

    // Documents of format 5 or lower may hold the coefficients as texts: store them as
    // numbers.
    void convertPBlockToV1_7one();

    // Code queries (see PLPBlockCodes.h). The dash buffer holds 6 elements.
    static void fLineConstOfLine(
        qint64 line, double& penSize, std::array<double, 6>& lineDash, qint64& count, double& offset);
    static bool needFillPaintOnBack(qint64 symbol);

    // Drawing passes run by the graph: bars first, then area series, then (after the axes)
    // the other series. `rect` is the plot rectangle grown by 1 point, `objectRect` the
    // graph's frame.
    void drawPBlockDataForBarInRect(platform::DrawingContext& context, const platform::Rect& rect,
        const platform::Color& backGroundColor) const;
    void drawPBlockDataInRect(platform::DrawingContext& context, const platform::Rect& rect,
        const platform::Rect& objectRect, const platform::Color& backGroundColor, bool rotate) const;

    // Shape builders for one point (canvas points, flipped). `enableRect` is the plot
    // rectangle grown by 1 point. A code a builder does not know gives an empty path.
    platform::Rect fPointRectOfSymbol(
        qint64 symbol, quint32& glyph, platform::Point& offsetPt, platform::Font& font) const;
    void createFPointOnPath(platform::BezierPath& path, platform::Point atPt, qint64 symbolType,
        const platform::Rect& sRect, quint32 glyph, platform::Point offsetPt, const platform::Font& font,
        const platform::Rect& enableRect, bool rotate) const;
    void createBarOnPath(platform::BezierPath& path, platform::Point atPt, qint64 symbolType,
        platform::Point basePoint, double width, const platform::Rect& enableRect) const;
    void createErrorBarsOnPath(platform::BezierPath& path, platform::Point atPt, platform::Point highPt,
        platform::Point lowPt, qint64 type, const platform::Rect& enableRect) const;
    void createFLineOnPath(platform::BezierPath& path, platform::Point fromPrevPt, platform::Point toPt,
        qint64 lineType, const platform::Rect& enableRect, bool likeSteps) const;
    void createFLineOfBarOnPath(platform::BezierPath& path, platform::Point fromPrevPt, platform::Point toPt,
        qint64 lineType, const platform::Rect& enableRect, double barWidth) const;

    // Sample paths for legends and panels; geometry only, the caller strokes and fills.
    static platform::BezierPath createSingleSymbolPathOfType(
        qint64 type, qint64 size, const platform::Rect& targetRect);
    static platform::BezierPath createSingleLinePathOfType(qint64 type, const platform::Rect& targetRect);
    static platform::BezierPath createSingleErrorBarsPathOfType(
        qint64 type, qint64 size, const platform::Rect& targetRect);

    // Plot geometry (PLPBlockPlot.cpp): replaces the symbol array, the error-bar paths and
    // the line path with those of the points mapped through `mapping`.
    void createPlotInPBlockScaleX(const PLPlotMapping& mapping);
    // A long series' geometry is built in pieces side by side: pieces of at least
    // `minimumPoints` points on up to `threads` threads (0: platform::pieceThreads()). The
    // geometry is the same however it is split; tests split short series with it.
    static void setPlotPieces(qint64 minimumPoints, int threads);
    // The text entry of point `index` at canvas point `atPt`, or none outside `enableRect`.
    void createFStringsOnDictionary(std::optional<PLPointTextEntry>& dictionary, platform::Point atPt,
        qint64 index, const platform::Font& font, const platform::Rect& enableRect) const;
    // Lays out every per-point text, records its layout values and answers the union of
    // their rectangles; the zero rectangle when the symbol code is not negative.
    platform::Rect rectIncludingScatterLabels();
    // The text of point `index` and its canvas position ((0, 0) outside the clip).
    QString scatterStrAtIndex(qint64 index, platform::Point& drawPoint, const PLPlotMapping& mapping) const;
    // The value text of bar `index` and the canvas position of its top.
    QString barLabelStrAtIndex(
        qint64 index, platform::Point& drawPoint, const PLPlotMapping& mapping, qint64 labelType) const;
    // Moves or scales the built geometry with its graph.
    void adaptForTransMatrix(const platform::AffineTransform& t);

    // Bounds-safe reads for the builders that walk the points: a decoded series may carry
    // arrays shorter than its point count.
    platform::Point xyDataAtIndex(qint64 i) const;
    platform::Point eBarsDataAtIndex(qint64 i) const;
    QString pTextAtIndex(qint64 i) const;

    qint64 fFileNo() const { return fFileNo_; }
    void setFFileNo(qint64 v) { fFileNo_ = v; }
    const QString& fFilePath() const { return fFilePath_; }
    void setFFilePath(const QString& v) { fFilePath_ = v; }
    const QString& fIdentification() const { return fIdentification_; }
    void setFIdentification(const QString& v) { fIdentification_ = v; }
    qint64 fRevisedCount() const { return fRevisedCount_; }
    void setFRevisedCount(qint64 v) { fRevisedCount_ = v; }
    qint64 fCurveNo() const { return fCurveNo_; }
    void setFCurveNo(qint64 v) { fCurveNo_ = v; }
    const QString& fCurveName() const { return fCurveName_; }
    void setFCurveName(const QString& v) { fCurveName_ = v; }
    qint64 fSubsidiaryNo() const { return fSubsidiaryNo_; }
    void setFSubsidiaryNo(qint64 v) { fSubsidiaryNo_ = v; }
    bool fFlg() const { return fFlg_; }
    void setFFlg(bool v) { fFlg_ = v; }
    bool fIsAscendingOrderX() const { return fIsAscendingOrderX_; }
    void setFIsAscendingOrderX(bool v) { fIsAscendingOrderX_ = v; }
    bool fPlaneAppearance() const { return fPlaneAppearance_; }
    void setFPlaneAppearance(bool v) { fPlaneAppearance_ = v; }
    qint64 fSymbol() const { return fSymbol_; }
    void setFSymbol(qint64 v) { fSymbol_ = v; }
    qint64 fLine() const { return fLine_; }
    void setFLine(qint64 v) { fLine_ = v; }
    qint64 fSymbolSize() const { return fSymbolSize_; }
    void setFSymbolSize(qint64 v) { fSymbolSize_ = v; }
    qint64 fNSample() const { return fNSample_; }
    void setFNSample(qint64 v) { fNSample_ = v; }
    qint64 fColorSymbol() const { return fColorSymbol_; }
    void setFColorSymbol(qint64 v) { fColorSymbol_ = v; }
    qint64 fColorLine() const { return fColorLine_; }
    void setFColorLine(qint64 v) { fColorLine_ = v; }
    qint64 fKindRegress() const { return fKindRegress_; }
    void setFKindRegress(qint64 v) { fKindRegress_ = v; }
    bool fIsDrawRegress() const { return fIsDrawRegress_; }
    void setFIsDrawRegress(bool v) { fIsDrawRegress_ = v; }
    // Coefficients followed by r². Kept as archived values (numbers, or texts in documents
    // before version 1.7 until they are converted); regCoeffValues() reads them as numbers.
    const QVariantList& fRegCoeffArray() const { return fRegCoeffArray_; }
    void setFRegCoeffArray(const QVariantList& v) { fRegCoeffArray_ = v; }
    void setFRegCoeffArray(const QVector<double>& v);
    QVector<double> regCoeffValues() const;
    qint64 fYScaleType() const { return fYScaleType_; }
    void setFYScaleType(qint64 v) { fYScaleType_ = v; }
    const QVector<platform::Point>& fXyDataArray() const { return fXyDataArray_; }
    QVector<platform::Point>& fXyDataArray() { return fXyDataArray_; }
    void setFXyDataArray(const QVector<platform::Point>& v) { fXyDataArray_ = v; }
    qint64 fDistinction() const { return fDistinction_; }
    void setFDistinction(qint64 v) { fDistinction_ = v; }
    // Absent (nullopt) for series without per-point texts.
    const std::optional<QStringList>& fPTextArray() const { return fPTextArray_; }
    void setFPTextArray(const std::optional<QStringList>& v) { fPTextArray_ = v; }
    qint64 fErrorBarsType() const { return fErrorBarsType_; }
    void setFErrorBarsType(qint64 v) { fErrorBarsType_ = v; }
    qint64 fColorErrorBars() const { return fColorErrorBars_; }
    void setFColorErrorBars(qint64 v) { fColorErrorBars_ = v; }
    // Per point (x = high, y = low); absent without error bars.
    const std::optional<QVector<platform::Point>>& fEBarsDataArray() const { return fEBarsDataArray_; }
    std::optional<QVector<platform::Point>>& fEBarsDataArray() { return fEBarsDataArray_; }
    void setFEBarsDataArray(const std::optional<QVector<platform::Point>>& v) { fEBarsDataArray_ = v; }
    // One element a point: symbol or bar paths, or per-point text entries.
    const PLSymbolArray& fSymbolArray() const { return fSymbolArray_; }
    PLSymbolArray& fSymbolArray() { return fSymbolArray_; }
    void setFSymbolArray(PLSymbolArray v) { fSymbolArray_ = std::move(v); }
    void setFSymbolArray(const std::vector<PLSymbolElement>& v) { fSymbolArray_ = PLSymbolArray(v); }
    const platform::BezierPath& fLinePath() const { return fLinePath_; }
    void setFLinePath(platform::BezierPath v) { fLinePath_ = std::move(v); }
    const std::vector<platform::BezierPath>& fEBarsPathArray() const { return fEBarsPathArray_; }
    std::vector<platform::BezierPath>& fEBarsPathArray() { return fEBarsPathArray_; }
    void setFEBarsPathArray(std::vector<platform::BezierPath> v) { fEBarsPathArray_ = std::move(v); }
    // Scratch text machinery for glyphs and per-point texts; never archived.
    PLDrawingTextBuffer* fTextBuff() const { return fTextBuff_.get(); }

private:
    PLPBlock(const PLPBlock&) = default;
    class ChainLink;
    void encodeWithNext(
        platform::KeyedArchiver& coder, const std::shared_ptr<const platform::Codable>& next) const;
    void repairDecodedCounts();

    qint64 fFileNo_ = 0;
    QString fFilePath_;
    QString fIdentification_;
    qint64 fRevisedCount_ = 0;
    qint64 fCurveNo_ = 0;
    QString fCurveName_;
    qint64 fSubsidiaryNo_ = 0;
    bool fFlg_ = false;
    bool fIsAscendingOrderX_ = false;
    bool fPlaneAppearance_ = false;
    qint64 fSymbol_ = 0;
    qint64 fLine_ = 0;
    qint64 fSymbolSize_ = 0;
    qint64 fNSample_ = 0;
    qint64 fColorSymbol_ = 0;
    qint64 fColorLine_ = 0;
    qint64 fKindRegress_ = 0;
    bool fIsDrawRegress_ = false;
    QVariantList fRegCoeffArray_;
    qint64 fYScaleType_ = 0;
    QVector<platform::Point> fXyDataArray_;
    qint64 fDistinction_ = 0;
    std::optional<QStringList> fPTextArray_;
    qint64 fErrorBarsType_ = 0;
    qint64 fColorErrorBars_ = 0;
    std::optional<QVector<platform::Point>> fEBarsDataArray_;
    PLSymbolArray fSymbolArray_;
    platform::BezierPath fLinePath_;
    std::vector<platform::BezierPath> fEBarsPathArray_;
    PLOwnedTextBuffer fTextBuff_;
    // The successor named by the archive, held only between decoding and decodeChain.
    std::shared_ptr<PLPBlock> archivedNext_;
};
