// The child objects of a graph kept in step with it: legends, data labels, regression
// coefficients, axis exponent parts and titles. A display operation finds the child of
// one (graph, role, service code), leaves it alone when its text is unchanged, and
// otherwise replaces it by a new object inheriting what the user gave the old one, or
// removes it; a move operation puts existing children back at their default places.
// Scatter and bar labels follow the same frame (PLPointLabels).
#pragma once

#include "platform/drawing/Color.h"
#include "platform/drawing/Font.h"
#include "platform/drawing/Geometry.h"

#include <QString>
#include <QtGlobal>

#include <optional>

class PLBuildingCanvas;
class PLChildArrayEditor;
class PLGraphObject;
class PLObject;
class PLTextObject;

// What a replacement may inherit from the child it replaces, and the canvas's values for
// a child without predecessor.
struct PLChildStyle {
    std::optional<platform::Point> origin;
    qint64 angle = 0;
    std::optional<platform::Color> backGroundColor;
    platform::Font font;
    platform::Color foreColor;

    // The canvas's current background, font and fore colour.
    static PLChildStyle ofCanvas(const PLBuildingCanvas& canvas);
    // The old child's origin, angle, background, font and fore colour.
    static PLChildStyle ofChild(const PLObject& child);
};

// The text a child shows: a text object's plain string, an exponent part's exponent;
// none for other kinds.
std::optional<QString> textOfChild(const PLObject& child);

class PLGraphChildren {
public:
    // Works through `editor` on the array of the canvas's document; neither marks the
    // document edited nor registers anything for undo.
    PLGraphChildren(PLChildArrayEditor& editor, PLBuildingCanvas& canvas);

    void displayRegendObjectOfTarget(PLGraphObject& target, qint64 indexOfPBlock);
    void displayTextObjectOfDataLabelOfTarget(PLGraphObject& target, qint64 indexOfPBlock);
    void displayTextObjectOfRegressCoeffOfTarget(PLGraphObject& target, qint64 indexOfPBlock);
    // Axis 0 X, 1 Y, 2 Y2; every sub-graph of the Y axes, until one already shows the text.
    void displayExpPartObjectOfTarget(PLGraphObject& target, qint64 axis);
    // Role 80 to 83 with its text; one per sub-graph for the Y titles, until one already
    // shows the text. An empty text removes them.
    void displayTextObjectOfOthersOfTarget(PLGraphObject& target, qint64 optionCode, const QString& str);

    void moveLegendObjectOfTarget(PLGraphObject& target, qint64 indexOfPBlock);
    void moveTextObjectOfDataLabelOfTarget(PLGraphObject& target, qint64 indexOfPBlock);
    void moveTextObjectOfRegressCoeffOfTarget(PLGraphObject& target, qint64 indexOfPBlock);

    // Where a data label beside the series' legend begins: 2 points right of the visible
    // legend at its top, or 50 points right of the legend anchor when there is none.
    platform::Point regendFollowedPointOfTarget(PLGraphObject& target, qint64 indexOfPBlock);

    // A new title (role 80 to 83) or exponent part (50 to 52) of sub-graph `service` at
    // its anchor, turned and aligned as the graph says; none when the graph gives it no
    // place. `style` carries the inherited origin and angle, if any.
    void makeTitle(PLGraphObject& target, qint64 optionCode, qint64 service, const QString& text,
        const PLChildStyle& style);
    void makeExpPart(PLGraphObject& target, qint64 optionCode, qint64 service, const QString& text,
        const PLChildStyle& style);

private:
    // Finds and removes the old child (redisplaying its area); answers its style when it
    // existed and the new child is to be shown.
    std::optional<PLChildStyle> takeOldChild(qint64 motherId, qint64 role, qint64 service, bool shown);
    void appendChild(const std::shared_ptr<PLObject>& child);
    void moveChildTo(PLObject& child, const platform::Point& anchor);

    PLChildArrayEditor& editor_;
    PLBuildingCanvas& canvas_;
};
