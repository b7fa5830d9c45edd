// One graph on the canvas (object kind 0): its axes and their scale records, its list of
// plotted series, the plot rectangle, the style of axes, grid, bars, labels and legends,
// and the drawing caches it draws from, which it archives so a decoded graph draws as is.
//
// The class's operations are split by concern over several source files:
//   PLGraphObject.cpp         fields, initialiser, per-axis accessors, series list
//   PLGraphObjectArchive.cpp  keyed archive with the fallbacks of older documents,
//                             document-version conversions
//   PLGraphObjectScale.cpp    axis scale records: label types, exponents, options,
//                             labelled divisions, grid check, applying a scale dictionary
//   PLGraphObjectSources.cpp  series construction from the document's sources
// Further concerns (path building, axis labels, plot data mapping, editing geometry,
// date and x-string axes) add their own files and their declarations below.
#pragma once

#include "graph/axes/PLAxisContext.h"
#include "graph/axes/PLScaleDictionary.h"
#include "graph/axes/PLScaleParameters.h"
#include "graph/graph/PLGraphDefaults.h"
#include "graph/objects/PLRotatableObject.h"
#include "graph/series/PLPBlock.h"

#include "graph/render/PLDrawingTextBuffer.h"
#include "platform/archive/Codable.h"
#include "platform/archive/KeyedUnarchiver.h"
#include "platform/drawing/BezierPath.h"
#include "platform/drawing/Color.h"
#include "platform/drawing/Font.h"
#include "platform/drawing/Geometry.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <QVector>
#include <QtGlobal>

#include <memory>
#include <optional>
#include <vector>

class PLDataSource;
class PLDrawingTextBuffer;
class PLMultiGraph;
struct PLPlotGeometry;
struct PLPlotMapping;

// The document's sources, in slot order (three data sources, then the expression source).
using PLSourceArray = std::vector<std::shared_ptr<PLDataSource>>;
// A graph's series, in list order.
using PLPBlockList = std::vector<std::shared_ptr<PLPBlock>>;

// Axis styles (`fAxis`).
namespace PLAxisStyle {
inline constexpr qint64 kCrossing = 0; // axes crossing at zero, or at the edge nearer zero
inline constexpr qint64 kFrame = 1;
inline constexpr qint64 kFrameWithGrid = 2;
inline constexpr qint64 kFrameWithFilledGrid = 3;
} // namespace PLAxisStyle

// Legend and curve-label modes (`fShowRegendDataLabel`): 1 a legend entry per series with
// its curve label beside it, 2 neither, any other value curve labels at the curves.
namespace PLRegendMode {
inline constexpr qint64 kCurveLabelsAtCurves = 0;
inline constexpr qint64 kLegend = 1;
inline constexpr qint64 kNone = 2;
} // namespace PLRegendMode

// Multiple-graph modes (`fMultiGraphMode`).
namespace PLMultiGraphMode {
inline constexpr qint64 kOff = 0;
inline constexpr qint64 kOneSeriesPerGraph = 1;
inline constexpr qint64 kOneSegmentPerGraph = 2;
} // namespace PLMultiGraphMode

// Data kinds of a series (`fDistinction`): the data type of the source it came from.
namespace PLDataKind {
inline constexpr qint64 kNumeric = 0;
inline constexpr qint64 kNoXColumn = 1;
inline constexpr qint64 kScatter = 2;
inline constexpr qint64 kTextLabels = 3;
inline constexpr qint64 kHistogram = 4;
inline constexpr qint64 kDatesInYears = 5;
inline constexpr qint64 kDatesInOtherUnits = 6;
} // namespace PLDataKind

class PLGraphObject : public PLRotatableObject {
public:
    static inline const QString kClassName = QStringLiteral("PLGraphObject");
    static constexpr qint64 kDefaultSpacingInMultiGraph = 18;
    static constexpr double kBarWidthCoeff = 2.0;
    static constexpr double kBarWidthCoeffOfXStrings = 1.5;

    // A new graph for a plot request. `defaults` supplies the preference values the
    // graph starts from; the scale dictionary decides double-Y mode and the axes.
    PLGraphObject(qint64 sign, qint64 objectId, qint64 motherId, qint64 option,
        std::optional<platform::Color> bGColor, const platform::Rect& frame,
        std::optional<platform::Font> graphFont, std::optional<platform::Color> graphColor, double lineWidth,
        const PLScaleDictionary& scaleDic, const PLSourceArray& sourceObjects, bool isMulti,
        const PLGraphDefaults& defaults = PLGraphDefaults::application());
    // Decodes a graph; keys older documents lack take the fallbacks, the preference ones
    // from `defaults`.
    PLGraphObject(platform::KeyedUnarchiver& coder, const PLGraphDefaults& defaults);
    ~PLGraphObject() override;
    PLGraphObject& operator=(const PLGraphObject&) = delete;

    QString className() const override { return kClassName; }
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    // Makes keyed archives decode graphs with the given preference values: the
    // application registers PLGraphDefaults::application(), the preview preview(). The
    // defaults are referred to, not copied: they must outlive the decoding.
    static void registerDecoder(const PLGraphDefaults& defaults);
    static platform::KeyedUnarchiver::Decoder decoder(const PLGraphDefaults& defaults);

    // Conversions from older document formats (the others are the base's).
    void convertObjectsToV1_3ones(const PLDrawAreaProvider& doc) override;
    void convertObjectsToV1_4ones(const PLDrawAreaProvider& doc) override;
    void convertObjectsToV1_7ones(const PLDrawAreaProvider& doc) override;
    void convertObjectsToV1_8ones(const PLDrawAreaProvider& doc) override;

    // --- Fields -------------------------------------------------------------------------
    // The series, first to last; the archive keeps them as a chain from "sTopPBlock".
    const PLPBlockList& pBlocks() const { return fPBlocks_; }
    // Null entries are left out.
    void setPBlocks(PLPBlockList list);
    void appendPBlock(std::shared_ptr<PLPBlock> block);
    // The first series; null for an empty list.
    std::shared_ptr<PLPBlock> fTopPBlock() const { return fPBlocks_.empty() ? nullptr : fPBlocks_.front(); }

    qint64 fAxis() const { return fAxis_; }
    void setFAxis(qint64 v) { fAxis_ = v; }
    bool fDrawZeroLine() const { return fDrawZeroLine_; }
    void setFDrawZeroLine(bool v) { fDrawZeroLine_ = v; }
    bool fSetBackY2() const { return fSetBackY2_; }
    void setFSetBackY2(bool v) { fSetBackY2_ = v; }
    qint64 fGridPattern() const { return fGridPattern_; }
    void setFGridPattern(qint64 v) { fGridPattern_ = v; }
    double fBarWidthCoeff() const { return fBarWidthCoeff_; }
    void setFBarWidthCoeff(double v) { fBarWidthCoeff_ = v; }
    bool fIsDoubleY() const { return fIsDoubleY_; }
    void setFIsDoubleY(bool v) { fIsDoubleY_ = v; }
    // No colour or font (an archive without them) means the drawing code's default.
    const std::optional<platform::Color>& fColorAxis() const { return fColorAxis_; }
    void setFColorAxis(const std::optional<platform::Color>& v) { fColorAxis_ = v; }
    const std::optional<platform::Font>& fGraphFont() const { return fGraphFont_; }
    void setFGraphFont(const std::optional<platform::Font>& v) { fGraphFont_ = v; }
    double fLineWidth() const override { return fLineWidth_; }
    void setFLineWidth(double v) override { fLineWidth_ = v; }
    qint64 fShowPTextAs() const { return fShowPTextAs_; }
    void setFShowPTextAs(qint64 v) { fShowPTextAs_ = v; }
    bool fPlotBarLabel() const { return fPlotBarLabel_; }
    void setFPlotBarLabel(bool v) { fPlotBarLabel_ = v; }
    bool fBrokenGrid() const { return fBrokenGrid_; }
    void setFBrokenGrid(bool v) { fBrokenGrid_ = v; }
    const scaleParameters& fSpX() const { return fSpX_; }
    void setFSpX(const scaleParameters& v) { fSpX_ = v; }
    const scaleParameters& fSpY() const { return fSpY_; }
    void setFSpY(const scaleParameters& v) { fSpY_ = v; }
    const scaleParameters& fSpY2() const { return fSpY2_; }
    void setFSpY2(const scaleParameters& v) { fSpY2_ = v; }
    bool fYearIndependent() const { return fYearIndependent_; }
    void setFYearIndependent(bool v) { fYearIndependent_ = v; }
    double fX0() const { return fX0_; }
    void setFX0(double v) { fX0_ = v; }
    double fY0() const { return fY0_; }
    void setFY0(double v) { fY0_ = v; }
    double fXspan() const { return fXspan_; }
    void setFXspan(double v) { fXspan_ = v; }
    double fYspan() const { return fYspan_; }
    void setFYspan(double v) { fYspan_ = v; }
    qint64 fShowRegendDataLabel() const { return fShowRegendDataLabel_; }
    void setFShowRegendDataLabel(qint64 v) { fShowRegendDataLabel_ = v; }
    bool fUseOnlyFirstSegDataLabel() const { return fUseOnlyFirstSegDataLabel_; }
    void setFUseOnlyFirstSegDataLabel(bool v) { fUseOnlyFirstSegDataLabel_ = v; }
    qint64 fBarArrangement() const { return fBarArrangement_; }
    void setFBarArrangement(qint64 v) { fBarArrangement_ = v; }
    qint64 fYMaxOffsetRate() const { return fYMaxOffsetRate_; }
    void setFYMaxOffsetRate(qint64 v) { fYMaxOffsetRate_ = v; }
    qint64 fY2MinOffsetRate() const { return fY2MinOffsetRate_; }
    void setFY2MinOffsetRate(qint64 v) { fY2MinOffsetRate_ = v; }
    qint64 fAxisLabelDateFormat() const { return fAxisLabelDateFormat_; }
    void setFAxisLabelDateFormat(qint64 v) { fAxisLabelDateFormat_ = v; }
    qint64 fMultiGraphMode() const { return fMultiGraphMode_; }
    void setFMultiGraphMode(qint64 v) { fMultiGraphMode_ = v; }
    qint64 fSpacingInMultiGraph() const { return fSpacingInMultiGraph_; }
    void setFSpacingInMultiGraph(qint64 v) { fSpacingInMultiGraph_ = v; }
    // Computed by the path building: where the axis lines stand (0 at the minimum, 1 at
    // the maximum, 2 inside at zero) and their canvas coordinates.
    qint64 fKXPos() const { return fKXPos_; }
    qint64 fKYPos() const { return fKYPos_; }
    double fXOrigin() const { return fXOrigin_; }
    double fYOrigin() const { return fYOrigin_; }
    // Axes and ticks; grid lines or filled grid cells. No path: nothing to draw.
    const std::optional<platform::BezierPath>& fGraphPath() const { return fGraphPath_; }
    void setFGraphPath(const std::optional<platform::BezierPath>& v) { fGraphPath_ = v; }
    const std::optional<platform::BezierPath>& fGridPath() const { return fGridPath_; }
    void setFGridPath(const std::optional<platform::BezierPath>& v) { fGridPath_ = v; }
    // The axis-label dictionaries, as the label building makes them.
    const QList<QVariantMap>& fAxisLabelDicContainer() const { return fAxisLabelDicContainer_; }
    void setFAxisLabelDicContainer(const QList<QVariantMap>& v) { fAxisLabelDicContainer_ = v; }
    // Scratch text machinery for measuring and drawing labels; never archived.
    PLDrawingTextBuffer* fTextBuff() const { return fTextBuff_.get(); }

    // --- Per-axis accessors (axis 0 X, 1 Y, any other value Y2) -------------------------
    scaleParameters& scaleParametersOfAxis(qint64 axis);
    const scaleParameters& scaleParametersOfAxis(qint64 axis) const;
    void setFScale(qint64 v, qint64 axis) { scaleParametersOfAxis(axis).scale = v; }
    qint64 fScaleOfAxis(qint64 axis) const { return scaleParametersOfAxis(axis).scale; }
    void setFNumLType(qint64 v, qint64 axis) { scaleParametersOfAxis(axis).numLType = v; }
    qint64 fNumLTypeOfAxis(qint64 axis) const { return scaleParametersOfAxis(axis).numLType; }
    void setFOpt(qint64 v, qint64 axis) { scaleParametersOfAxis(axis).opt = v; }
    qint64 fOptOfAxis(qint64 axis) const { return scaleParametersOfAxis(axis).opt; }
    void setFDiv(qint64 v, qint64 axis) { scaleParametersOfAxis(axis).div = v; }
    qint64 fDivOfAxis(qint64 axis) const { return scaleParametersOfAxis(axis).div; }
    void setFExp(qint64 v, qint64 axis) { scaleParametersOfAxis(axis).exp = v; }
    qint64 fExpOfAxis(qint64 axis) const { return scaleParametersOfAxis(axis).exp; }
    void setFNei(qint64 v, qint64 axis) { scaleParametersOfAxis(axis).nei = v; }
    qint64 fNeiOfAxis(qint64 axis) const { return scaleParametersOfAxis(axis).nei; }
    void setFDi(qint64 v, qint64 axis) { scaleParametersOfAxis(axis).di = v; }
    qint64 fDiOfAxis(qint64 axis) const { return scaleParametersOfAxis(axis).di; }
    void setFDei(double v, qint64 axis) { scaleParametersOfAxis(axis).dei = v; }
    double fDeiOfAxis(qint64 axis) const { return scaleParametersOfAxis(axis).dei; }
    void setFNea(qint64 v, qint64 axis) { scaleParametersOfAxis(axis).nea = v; }
    qint64 fNeaOfAxis(qint64 axis) const { return scaleParametersOfAxis(axis).nea; }
    void setFDa(qint64 v, qint64 axis) { scaleParametersOfAxis(axis).da = v; }
    qint64 fDaOfAxis(qint64 axis) const { return scaleParametersOfAxis(axis).da; }
    void setFDea(double v, qint64 axis) { scaleParametersOfAxis(axis).dea = v; }
    double fDeaOfAxis(qint64 axis) const { return scaleParametersOfAxis(axis).dea; }
    void setFClogspn(double v, qint64 axis) { scaleParametersOfAxis(axis).clogspn = v; }
    double fClogspnOfAxis(qint64 axis) const { return scaleParametersOfAxis(axis).clogspn; }

    // --- Series list ----------------------------------------------------------------------
    qint64 numOfPBlocks() const { return qint64(fPBlocks_.size()); }
    // Null when the list is shorter (or the index negative).
    std::shared_ptr<PLPBlock> pBlockAtIndex(qint64 index) const;
    void setAllSymbolSizesToSize(qint64 size);
    // Stores the first series' symbol size (0 for an empty list) and answers whether
    // every series has it.
    bool sameSizesInAllPBlocksWithSize(qint64& size) const;
    // The n-th series (from 0) of that source identification; null when there are fewer.
    std::shared_ptr<PLPBlock> obtainPBlockWithIdentification(
        const QString& identification, qint64 atIndex) const;
    // The first series of that identification and curve number; null when none.
    std::shared_ptr<PLPBlock> obtainPBlockWithIdentificationCurveNo(
        const QString& identification, qint64 curveNo) const;
    // Whether exactly `count` series carry the identification with a data kind
    // compatible with the source's data type `dType`.
    bool inculudeDataWithIdentification(const QString& identification, qint64 count, qint64 dType) const;
    // The number of sub-graphs in the present multiple-graph mode.
    qint64 countOfMultipleGraphs() const;
    // The smallest and largest X over the points of all series, seeded by the first
    // point; (0, 0) when there is no point.
    void calcXMin(double& xMin, double& xMax) const;

    // --- Axis scale records -------------------------------------------------------------
    // Fills the record of `axis` from a scale type, the ends and a division count, with
    // the requested label type and option (negative = automatic). The record's `scale`
    // must already hold the scale type.
    void setScaleMemberOnScale(
        qint64 axis, qint64 scaleType, double min, double max, qint64 div, qint64 axisLType, qint64 axisLOpt);
    // Settles the label type `type` (and the common exponent) on `axis`; `unKnown` says
    // the type was chosen automatically.
    void chooseNumLType(qint64& type, qint64 axis, bool unKnown);
    // Plain numbers fit the axis's present range.
    bool decisionOfTypeNormalOnInitOfAxis(qint64 axis) const;
    // The label type can be used on the axis with its present range.
    bool decisionOfLType(qint64 type, qint64 axis) const;
    // For date types: every series holds dates in years (`notAllowed`: some series holds
    // dates in other units). For x-string types: every series holds x-strings.
    bool validInAllPBlocksOnDateOrXStrings(qint64 type, bool& notAllowed) const;
    // Chooses the common exponent of the type and rewrites the record in its units.
    void setExpPartOfNumLType(qint64 type, qint64 axis);
    // The range of common exponents allowed on the axis; empty when max < min.
    void LimitationExpPartOfKindAxis(qint64 axis, qint64& minExp, qint64& maxExp) const;
    // The same range narrowed to multiples of 3 (SI prefixes).
    void limitationEngExpPartOfKindAxis(qint64 axis, qint64& minExp, qint64& maxExp) const;
    // Settles the label-thinning option for the axis kind and division count.
    static void properLOpt(qint64& opt, bool isLog, qint64 div);
    // The step between labelled divisions of a linear axis, and the first of them.
    static qint64 properStepWithStart(qint64& start, qint64 opt, double max, double min, qint64 div);
    // A grid can be drawn: always with one Y axis; in double-Y mode only when Y and Y2
    // agree in scale type and division count (linear) or span (logarithmic).
    bool isGridOnEnable() const;
    // Applies a plot request's scale dictionary to a new graph or to a renewed one (whose
    // dictionary holds only the axes that changed).
    void applyScale(const PLScaleDictionary& dic, bool isNew);

    // --- Concerns built in other files ----------------------------------------------------
    // Makes the series from the valid sources.
    void transDataFromSourceObjects(const PLSourceArray& sourceObjects, bool doubleY);
    // Refreshes the series of a matching graph from the valid sources, keeping their styles.
    void renewalDataFromSourceObjects(const PLSourceArray& sourceObjects, bool doubleY);

    // Plot data (PLGraphObjectPlotData.cpp). Rebuilds the geometry of every series of
    // every sub-graph (with isAll false only the scatter series drawing texts as symbols).
    void createPlotDataOnlyIsAll(bool isAll);
    // Rebuilds the series of the current sub-graph of `multiGraph`, already applied.
    void createPlotDataIsAll(bool isAll, PLMultiGraph& multiGraph);
    // Rebuilds one series; null does nothing.
    void createPlotDataOfParticularPBlock(const std::shared_ptr<PLPBlock>& pBlock);
    // Bar width and x offset of a series and, for piled bars on a linear axis, their bases.
    std::optional<QVector<platform::Point>> prepareBarParamAtPBlock(
        const PLPBlock& pBlock, double& barWidth, double& xOffset, qint64 countPTextGroup) const;
    qint64 countPTextGroup() const;
    // The range of the piled bar totals on axis 0 (Y) or 1 (Y2), in data units.
    bool calcTotalPiledBarYMin(double& yMin, double& yMax, qint64 scaleType) const;
    // The axis mapping of one series against the graph's current (sub-graph) geometry.
    PLPlotMapping plotMappingOfPBlock(const PLPBlock& pBlock) const;
    // The graph fields the plot layout reads.
    PLPlotGeometry plotGeometry() const;

    // --- Drawing and axis building (PLGraphObjectDrawing.cpp, PLGraphObjectAxes.cpp) --
    // Builds the caches for every sub-graph: origins, axis lines, ticks and frame (the
    // returned path, to be stored with setFGraphPath), the grid, the labels, the series
    // geometry (when `plotting`) and the frame enclosing all of it.
    platform::BezierPath createGraphPathWithPlotting(bool plotting);
    // The union of the per-point text rectangles of the scatter series drawing texts.
    platform::Rect rectIncludingScatterLabels();
    // Paints the graph from its caches; handles only when drawing to the screen.
    void drawObjectInRect(platform::DrawingContext& ctx, const platform::Rect& rect, bool isSelect) override;
    void drawSelectionHandles(platform::DrawingContext& ctx, bool isSelect) const override;
    // The copy holds copies of the series; its sources are the graph's, which drawing
    // does not read.
    std::shared_ptr<PLObject> drawingCopy() const override;
    void prepareDrawingOnThisThread() override;
    // Sets where the axis lines stand and the three zero lines from the present plot
    // rectangle and scales.
    void calcXYOrigin();
    // The rectangle all tick labels cover; stores their measurements in the dictionaries.
    platform::Rect rectIncludingAxisLabels();
    // Draws the tick labels with their stored measurements.
    void drawAxisLabel(platform::DrawingContext& ctx) const;
    // Text-label X axes: the number of positions (min 0, max and div that number) and the
    // text at a position, broken into lines for option 1.
    void calcXStrScaleParamMin(double& min, double& max, qint64& div) const;
    QString xStringsOfIndex(qint64 index, qint64 xLabelOption) const;
    // The fields the axis code reads, and taking back what it wrote (origins, records).
    PLAxisContext axisContext() const;
    void takeAxisResults(const PLAxisContext& context);
    // The series of data kind 3 that hold per-point texts, in list order.
    std::vector<PLXStringSeries> xStringSeries() const;

    // --- Editing geometry and child anchors (PLGraphObjectEditing.cpp) -------------------
    // The plot rectangle may not shrink below 75 x 75 points, whatever the margins.
    platform::Size minSizeForResizing() const override;
    // A turned graph is hit anywhere in the bounding box of its turned frame.
    bool hitRealObject(const platform::Point& point) const override;
    // The pivot is the plot rectangle's bottom-left corner.
    void rotatingOffsetPoint(platform::Point& point, double& vOffset) const override;
    bool rotationAvailable() const override;
    bool foreColorAvailable() const override;
    bool fontChageAvailable() const override;
    bool lineWidthAvailable() const override;
    bool bgkColorAvailable() const override;
    // The fore colour is the axis colour; the font is the axis-label font.
    platform::Color currentForeColor() const override;
    platform::Font currentFont() const override;
    // The plot rectangle (`fX0`, `fY0`, `fXspan`, `fYspan`).
    platform::Rect graphContentRect() const override;
    // The plot rectangle as the children see it: for a turned graph its origin and size
    // mapped through the turning, with the origin moved to the other side of the width.
    platform::Rect originAndSizeOfGraphRect() const;
    // Where the vertical axis line stands along X: 0 at the left, 1 at the right, 2 inside.
    qint64 calcXAxisPosition() const;
    // Among the points of the series inside both ranges (bounds included), the index of
    // the one with the largest X (isX) or Y; the first wins a tie; -1 when none lies inside.
    static qint64 xOrYmaxIndexOfPBlock(
        const PLPBlock& pBlock, double xAxisMax, double xAxisMin, double yAxisMax, double yAxisMin, bool isX);

    // Moves the frame, the plot rectangle, the cached paths and labels and every series'
    // geometry together (series drawing texts as symbols are laid out anew).
    void moveBy(const platform::Point& offset) override;
    // Resizes the frame by a corner handle keeping the four margins around the plot, then
    // rebuilds the axes and maps every series' geometry onto the new plot rectangle; the
    // canvas rebuilds the graph fully when the drag ends. Answers the handle in force.
    int resizeByMovingHandle(int handle, const platform::Point& point) override;
    // The axis colour and the label font; each change rebuilds the axis path. A graph
    // given no font keeps its own.
    void setForeColor(const platform::Color& color) override;
    void setCurrentFont(const std::optional<platform::Font>& font) override;

    // Child anchors, in canvas coordinates; the zero point means the child has no place.
    // Each leaves the graph as it found it.
    // The curve label (role 10) or regression coefficients (role 100) of a series.
    platform::Point properChildPointOfPBlock(const PLPBlock& pBlock, qint64 child);
    // A title (role 80 to 83) of sub-graph `serviceCode`. The role may be rewritten (83 to
    // 82 in a sub-graph with Y2 series only); `xAxisPos` receives the axis-position code
    // for the Y titles, `rotateLeft` whether the text turns by 90 degrees.
    platform::Point properOthersPointOfChild(
        qint64& child, qint64 serviceCode, qint64& xAxisPos, bool& rotateLeft);
    // An axis exponent part (role 50 to 52), as for titles (52 may become 51).
    platform::Point properExpPartPointOfChild(
        qint64& child, qint64 serviceCode, qint64& xAxisPos, bool& rotateLeft);
    // The top-left corner of the legend entry of series `index`.
    platform::Point propRegendPointAtIndex(qint64 index);

private:
    // Anchor of the X, Y or Y2 child of a kind (titles: side 1, exponent parts: side -1);
    // false for a role of none of them.
    bool axisChildAnchor(qint64 child, qint64 xRole, qint64 yRole, qint64 y2Role, double side,
        qint64& xAxisPos, platform::Point& anchor, bool& rotateLeft) const;
    // Whether a Y or Y2 child has a place in the applied sub-graph, rewriting the Y2 role
    // to the Y role in a sub-graph with Y2 series only.
    bool settleSubGraphRole(
        const PLMultiGraph& multiGraph, qint64 serviceCode, qint64& child, qint64 yRole, qint64 y2Role) const;

    // Copies are made only for drawing elsewhere (drawingCopy).
    PLGraphObject(const PLGraphObject&) = default;

    PLPBlockList fPBlocks_;
    qint64 fAxis_ = 0;
    bool fDrawZeroLine_ = false;
    bool fSetBackY2_ = false;
    qint64 fGridPattern_ = 0;
    double fBarWidthCoeff_ = 0.0;
    bool fIsDoubleY_ = false;
    std::optional<platform::Color> fColorAxis_;
    std::optional<platform::Font> fGraphFont_;
    double fLineWidth_ = 0.0;
    qint64 fShowPTextAs_ = 0;
    bool fPlotBarLabel_ = false;
    bool fBrokenGrid_ = false;
    scaleParameters fSpX_;
    scaleParameters fSpY_;
    scaleParameters fSpY2_;
    bool fYearIndependent_ = false;
    double fX0_ = 0.0;
    double fY0_ = 0.0;
    double fXspan_ = 0.0;
    double fYspan_ = 0.0;
    qint64 fShowRegendDataLabel_ = 0;
    bool fUseOnlyFirstSegDataLabel_ = false;
    qint64 fBarArrangement_ = 0;
    qint64 fYMaxOffsetRate_ = 0;
    qint64 fY2MinOffsetRate_ = 0;
    qint64 fAxisLabelDateFormat_ = 0;
    qint64 fMultiGraphMode_ = 0;
    qint64 fSpacingInMultiGraph_ = 0;
    qint64 fKXPos_ = 0;
    qint64 fKYPos_ = 0;
    double fXOrigin_ = 0.0;
    double fYOrigin_ = 0.0;
    std::optional<platform::BezierPath> fGraphPath_;
    std::optional<platform::BezierPath> fGridPath_;
    QList<QVariantMap> fAxisLabelDicContainer_;
    PLOwnedTextBuffer fTextBuff_;
};
