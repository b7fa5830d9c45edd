// The pattern palette beside the graph-attributes panel: the symbols, bars, line patterns
// or error-bar types to pick from, drawn with the series' own shape builders in the colour
// of the selected series, and the pick announced to the symbol-and-line list.
#pragma once

#include "platform/drawing/BezierPath.h"
#include "platform/drawing/Color.h"
#include "platform/drawing/Geometry.h"

#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

// Posted by a palette with itself as object and the picked item under kSelectedIndexKey.
inline const QString PLSelectionTableNotification = QStringLiteral("PLSelectionTableNotification");

class PLSymbolLineSelectionView : public QWidget {
public:
    static inline const QString kSelectedIndexKey = QStringLiteral("sSelectedIndex");
    // Pattern kinds: symbols 0-23, bars 41-44, lines 0-12, error-bar types 0-3.
    static constexpr qint64 kSymbols = 0;
    static constexpr qint64 kBars = 1;
    static constexpr qint64 kLines = 2;
    static constexpr qint64 kErrorBars = 3;

    explicit PLSymbolLineSelectionView(QWidget* parent = nullptr);

    // Sets the kind when `type` >= 0, the highlight when `index` >= 0 and the colour when
    // one is given, then redraws.
    void setSelectionType(qint64 type, qint64 index, const std::optional<platform::Color>& color);
    // An item's rectangle (1 point inside its place).
    static platform::Rect rectAtIndex(qint64 index, qint64 typeOfSelection);
    static int itemCountOfType(qint64 typeOfSelection);

    qint64 fTypeOfSelection() const { return fTypeOfSelection_; }
    void setFTypeOfSelection(qint64 type) { fTypeOfSelection_ = type; }
    qint64 fIndex() const { return fIndex_; }
    void setFIndex(qint64 index) { fIndex_ = index; }
    const std::optional<platform::Color>& fColor() const { return fColor_; }
    void setFColor(const std::optional<platform::Color>& color) { fColor_ = color; }

    QSize sizeHint() const override { return { 90, 320 }; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::vector<platform::BezierPath> fSymbolPathArray_;
    std::vector<platform::BezierPath> fLinePathArray_;
    std::vector<platform::BezierPath> fErrorBarsPathArray_;
    qint64 fTypeOfSelection_ = kSymbols;
    qint64 fIndex_ = -1;
    std::optional<platform::Color> fColor_;
};
