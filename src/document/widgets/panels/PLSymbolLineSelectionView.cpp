// The pattern palette.
#include "document/widgets/panels/PLSymbolLineSelectionView.h"

#include "document/widgets/panels/PLSymbolLinePainting.h"

#include "platform/drawing/DrawingContext.h"
#include "platform/runtime/NotificationCenter.h"
#include "graph/series/PLPBlock.h"

#include <QMouseEvent>
#include <QPainter>

PLSymbolLineSelectionView::PLSymbolLineSelectionView(QWidget* parent)
    : QWidget(parent)
{
    for (qint64 code = 0; code <= 23; ++code)
        fSymbolPathArray_.push_back(
            PLPBlock::createSingleSymbolPathOfType(code, 2, rectAtIndex(code, kSymbols)));
    for (qint64 code = 41; code <= 44; ++code)
        fSymbolPathArray_.push_back(
            PLPBlock::createSingleSymbolPathOfType(code, 2, rectAtIndex(code - 41, kBars)));
    for (qint64 code = 0; code <= 12; ++code)
        fLinePathArray_.push_back(PLPBlock::createSingleLinePathOfType(code, rectAtIndex(code, kLines)));
    for (qint64 type = 0; type <= 3; ++type)
        fErrorBarsPathArray_.push_back(
            PLPBlock::createSingleErrorBarsPathOfType(type, 2, rectAtIndex(type, kErrorBars)));
    setMinimumSize(sizeHint());
}

platform::Rect PLSymbolLineSelectionView::rectAtIndex(qint64 index, qint64 typeOfSelection)
{
    platform::Rect r;
    if (typeOfSelection == kSymbols)
        r = platform::Rect(16 + 28 * (index / 12), 16 + 24 * (index % 12), 22, 22);
    else if (typeOfSelection == kBars || typeOfSelection == kErrorBars)
        r = platform::Rect(30, 16 + 24 * index, 22, 22);
    else
        r = platform::Rect(16, 16 + 24 * index, 50, 22);
    return platform::Rect(r.x() + 1, r.y() + 1, r.width() - 2, r.height() - 2);
}

int PLSymbolLineSelectionView::itemCountOfType(qint64 typeOfSelection)
{
    if (typeOfSelection == kSymbols)
        return 24;
    if (typeOfSelection == kLines)
        return 13;
    return 4;
}

void PLSymbolLineSelectionView::setSelectionType(
    qint64 type, qint64 index, const std::optional<platform::Color>& color)
{
    if (type >= 0)
        fTypeOfSelection_ = type;
    if (index >= 0)
        fIndex_ = index;
    if (color)
        fColor_ = color;
    update();
}

void PLSymbolLineSelectionView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    platform::DrawingContext ctx(painter, true);
    const platform::Rect bounds(5, 5, width() - 10, height() - 10);
    ctx.setColor(platform::Color::whiteColor());
    ctx.fillRect(bounds);
    ctx.setColor(platform::Color::grayColor());
    ctx.strokePath(platform::BezierPath::pathWithRect(bounds));
    const platform::Color color = fColor_.value_or(platform::Color::blackColor());
    switch (fTypeOfSelection_) {
    case kSymbols:
        for (qint64 i = 0; i < 24; ++i)
            PLSymbolLinePainting::drawSymbol(
                ctx, fSymbolPathArray_[size_t(i)], i, color, rectAtIndex(i, kSymbols));
        break;
    case kBars:
        for (qint64 i = 0; i < 4; ++i)
            PLSymbolLinePainting::drawSymbol(
                ctx, fSymbolPathArray_[size_t(24 + i)], 41 + i, color, rectAtIndex(i, kBars));
        break;
    case kLines:
        for (qint64 i = 0; i < 13; ++i)
            PLSymbolLinePainting::drawLine(ctx, fLinePathArray_[size_t(i)], i, color, rectAtIndex(i, kLines));
        break;
    default:
        for (qint64 i = 0; i < 4; ++i)
            PLSymbolLinePainting::drawErrorBars(ctx, fErrorBarsPathArray_[size_t(i)], i, color,
                platform::Color::blackColor(), rectAtIndex(i, kErrorBars));
        break;
    }
    if (fIndex_ >= 0 && fIndex_ < itemCountOfType(fTypeOfSelection_))
        PLSymbolLinePainting::frameSelection(ctx, rectAtIndex(fIndex_, fTypeOfSelection_));
}

void PLSymbolLineSelectionView::mousePressEvent(QMouseEvent* event)
{
    const platform::Point p(event->position().x(), event->position().y());
    for (qint64 i = 0; i < itemCountOfType(fTypeOfSelection_); ++i) {
        const platform::Rect r = rectAtIndex(i, fTypeOfSelection_);
        if (!r.toQRectF().contains(p.x, p.y))
            continue;
        if (i != fIndex_ && fIndex_ >= 0)
            platform::NotificationCenter::defaultCenter().postNotification(
                PLSelectionTableNotification, this, { { kSelectedIndexKey, i } });
        return;
    }
}
