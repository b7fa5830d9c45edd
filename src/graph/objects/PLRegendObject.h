// A legend entry of a graph: the sample of one plotted series (its bar or point symbol
// and its line, in the series' colours) in a fixed 48 x 14-point box beside its name.
#pragma once

#include "graph/objects/PLObject.h"

class PLRegendObject : public PLObject {
public:
    static constexpr double kWidth = 48.0;
    static constexpr double kHeight = 14.0;

    // Only the frame's origin is taken; the sample paths are made inside the new frame
    // for codes other than 0.
    PLRegendObject(qint64 sign, qint64 objectId, qint64 motherId, qint64 option, qint64 service,
        std::optional<platform::Color> bGColor, const platform::Rect& frame, qint64 symbol, qint64 line,
        qint64 colorSymbol, qint64 colorLine, qint64 symbolSize);
    // Every key is read without testing for it: a missing code reads 0, a missing path none.
    explicit PLRegendObject(platform::KeyedUnarchiver& coder);

    QString className() const override;
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;

    // Version-1 frames are flipped into the drawing area and the paths made anew there.
    void convertObjectsToV1_3ones(const PLDrawAreaProvider& doc) override;
    void drawObjectInRect(platform::DrawingContext& ctx, const platform::Rect& rect, bool isSelect) override;
    void drawSelectionHandles(platform::DrawingContext& ctx, bool isSelect) const override;
    // Frame and paths move together, also when the legend follows its graph (the base
    // moves it through this operation).
    void moveBy(const platform::Point& offset) override;

    bool resizeAvailableInCaseOfHitHandle(int handle) const override;
    bool bgkColorAvailable() const override;

    // Setting a code does not rebuild a path: whoever changes a code sets the new path.
    qint64 fSymbol() const { return fSymbol_; }
    void setFSymbol(qint64 symbol) { fSymbol_ = symbol; }
    qint64 fLine() const { return fLine_; }
    void setFLine(qint64 line) { fLine_ = line; }
    qint64 fColorSymbol() const { return fColorSymbol_; }
    void setFColorSymbol(qint64 color) { fColorSymbol_ = color; }
    qint64 fColorLine() const { return fColorLine_; }
    void setFColorLine(qint64 color) { fColorLine_ = color; }
    qint64 fSymbolSize() const { return fSymbolSize_; }
    void setFSymbolSize(qint64 size) { fSymbolSize_ = size; }
    const std::optional<platform::BezierPath>& fSymbolPath() const { return fSymbolPath_; }
    void setFSymbolPath(const std::optional<platform::BezierPath>& path) { fSymbolPath_ = path; }
    const std::optional<platform::BezierPath>& fLinePath() const { return fLinePath_; }
    void setFLinePath(const std::optional<platform::BezierPath>& path) { fLinePath_ = path; }

    static constexpr const char* kSymbolKey = "sRSymbol";
    static constexpr const char* kLineKey = "sRLine";
    static constexpr const char* kColorSymbolKey = "sRColorSymbol";
    static constexpr const char* kColorLineKey = "sRColorLine";
    static constexpr const char* kSymbolSizeKey = "sRSymbolSize";
    static constexpr const char* kSymbolPathKey = "sRSymbolPath";
    static constexpr const char* kLinePathKey = "sRLinePath";

private:
    void createSamplePaths();
    void translatePaths(double dx, double dy);
    void drawBar(platform::DrawingContext& ctx) const;
    void drawLine(platform::DrawingContext& ctx) const;
    void drawPointSymbol(platform::DrawingContext& ctx) const;

    qint64 fSymbol_ = 0;
    qint64 fLine_ = 0;
    qint64 fColorSymbol_ = 0;
    qint64 fColorLine_ = 0;
    qint64 fSymbolSize_ = 0;
    std::optional<platform::BezierPath> fSymbolPath_;
    std::optional<platform::BezierPath> fLinePath_;
};
