// What the graph-attributes panel asks of the canvas it edits on: the document, redrawing,
// the selected graph, the report to the attributes panel and the reconciling of the
// graph's child objects. The canvas editor answers it; tests answer it with a recorder.
#pragma once

#include <QtGlobal>

#include <memory>

class PLGraphObject;
class PLObject;
class PloriaDoc;

class PLGraphAttributesCanvas {
public:
    virtual ~PLGraphAttributesCanvas() = default;

    virtual PloriaDoc& ownerDocument() const = 0;
    // Marks the object's display area for redrawing.
    virtual void invalObject(const PLObject& object) = 0;
    // The whole canvas is redrawn (after the object array was replaced).
    virtual void setNeedsDisplay() = 0;
    // The single selected graph; null when none or more than one is selected.
    virtual std::shared_ptr<PLGraphObject> searchSelectedGraphObject() const = 0;
    // The full report to the attributes panel.
    virtual void noteAttributesToAttPalette() = 0;

    // Child objects of the graph brought in line with it, by series index or axis.
    virtual void displayExpPartObjectOfTarget(const std::shared_ptr<PLGraphObject>& target, qint64 axis) = 0;
    virtual void displayRegendObjectOfTarget(const std::shared_ptr<PLGraphObject>& target, qint64 index) = 0;
    virtual void displayTextObjectOfDataLabelOfTarget(
        const std::shared_ptr<PLGraphObject>& target, qint64 index)
        = 0;
    virtual void displayTextObjectOfRegressCoeffOfTarget(
        const std::shared_ptr<PLGraphObject>& target, qint64 index)
        = 0;
    virtual void displayTextObjectOfScatterLabelOfTarget(
        const std::shared_ptr<PLGraphObject>& target, qint64 index)
        = 0;
    virtual void displayTextObjectOfBarLabelOfTarget(
        const std::shared_ptr<PLGraphObject>& target, qint64 index)
        = 0;
    virtual void moveLegendObjectOfTarget(const std::shared_ptr<PLGraphObject>& target, qint64 index) = 0;
    virtual void moveTextObjectOfDataLabelOfTarget(const std::shared_ptr<PLGraphObject>& target, qint64 index)
        = 0;
    virtual void moveTextObjectOfRegressCoeffOfTarget(
        const std::shared_ptr<PLGraphObject>& target, qint64 index)
        = 0;
    virtual void moveTextObjectOfSCLabelOfTarget(const std::shared_ptr<PLGraphObject>& target, qint64 index)
        = 0;
    virtual void moveTextObjectOfBarLabelOfTarget(const std::shared_ptr<PLGraphObject>& target, qint64 index)
        = 0;
};
