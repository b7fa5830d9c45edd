// The graph's side of axis building: the snapshot of its fields the axis code works on,
// the axis origins, measuring and drawing its tick labels, and the x-string positions of
// its series.
#include "graph/graph/PLGraphObject.h"

#include "graph/axes/PLAxisBuilder.h"
#include "graph/axes/PLAxisLabelMaker.h"
#include "graph/render/PLDrawingTextBuffer.h"

#include "platform/drawing/DrawingContext.h"

PLAxisContext PLGraphObject::axisContext() const
{
    PLAxisContext c;
    c.x0 = fX0_;
    c.y0 = fY0_;
    c.xspan = fXspan_;
    c.yspan = fYspan_;
    c.axis = fAxis_;
    c.gridPattern = fGridPattern_;
    c.drawZeroLine = fDrawZeroLine_;
    c.setBackY2 = fSetBackY2_;
    c.isDoubleY = fIsDoubleY_;
    c.yMaxOffsetRate = fYMaxOffsetRate_;
    c.y2MinOffsetRate = fY2MinOffsetRate_;
    c.turned = isRotated();
    c.spX = fSpX_;
    c.spY = fSpY_;
    c.spY2 = fSpY2_;
    c.graphFont = fGraphFont_.value_or(platform::Font());
    c.colorAxis = fColorAxis_.value_or(platform::Color::blackColor());
    c.axisLabelDateFormat = fAxisLabelDateFormat_;
    c.yearIndependent = fYearIndependent_;
    c.kXPos = fKXPos_;
    c.kYPos = fKYPos_;
    c.xOrigin = fXOrigin_;
    c.yOrigin = fYOrigin_;
    if (PLLabelType::isDate(fSpX_.numLType))
        calcXMin(c.dataXMin, c.dataXMax);
    if (PLLabelType::isXStrings(fSpX_.numLType))
        c.xStringSeries = xStringSeries();
    return c;
}

void PLGraphObject::takeAxisResults(const PLAxisContext& c)
{
    fKXPos_ = c.kXPos;
    fKYPos_ = c.kYPos;
    fXOrigin_ = c.xOrigin;
    fYOrigin_ = c.yOrigin;
    fSpX_ = c.spX;
    fSpY_ = c.spY;
    fSpY2_ = c.spY2;
}

std::vector<PLXStringSeries> PLGraphObject::xStringSeries() const
{
    std::vector<PLXStringSeries> list;
    for (const std::shared_ptr<PLPBlock>& p : fPBlocks_)
        if (p->fDistinction() == PLDataKind::kTextLabels && p->fPTextArray())
            list.push_back({ p->fNSample(), *p->fPTextArray() });
    return list;
}

void PLGraphObject::calcXYOrigin()
{
    PLAxisContext c = axisContext();
    QList<QVariantMap> unused;
    PLAxisLabelMaker maker(c, unused);
    PLAxisBuilder(c, maker, &PLGraphObject::properStepWithStart).calcXYOrigin();
    takeAxisResults(c);
}

void PLGraphObject::calcXStrScaleParamMin(double& min, double& max, qint64& div) const
{
    PLAxisContext c;
    c.xStringSeries = xStringSeries();
    QList<QVariantMap> unused;
    PLAxisLabelMaker maker(c, unused);
    PLAxisBuilder(c, maker, nullptr).calcXStrScaleParamMin(min, max, div);
}

QString PLGraphObject::xStringsOfIndex(qint64 index, qint64 xLabelOption) const
{
    PLAxisContext c;
    c.turned = isRotated();
    c.xStringSeries = xStringSeries();
    QList<QVariantMap> unused;
    PLAxisLabelMaker maker(c, unused);
    return PLAxisBuilder(c, maker, nullptr).xStringsOfIndex(index, xLabelOption);
}

platform::Rect PLGraphObject::rectIncludingAxisLabels()
{
    return PLAxisLabelMaker::rectIncludingAxisLabels(
        fAxisLabelDicContainer_, *fTextBuff_, isRotated(), fSpX_.opt);
}

void PLGraphObject::drawAxisLabel(platform::DrawingContext& ctx) const
{
    PLAxisLabelMaker::drawAxisLabel(
        ctx, fAxisLabelDicContainer_, *fTextBuff_, dispObjectRect(), isRotated(), fXform(), fSpX_.opt);
}
