// Helpers for the tests of graph building and child objects: a document with parsed
// sources, a canvas that records what building asks of it (redisplay, undo, frame), and
// the plot notification and child look-ups the tests read.
#pragma once

#include "SourceFixtures.h"
#include "document/building/PLBuildingCanvas.h"
#include "document/building/PLChildArrayEditor.h"
#include "document/building/PLGraphBuilder.h"
#include "document/building/PLGraphChildren.h"
#include "document/building/PLPointLabels.h"

#include "document/PloriaDoc.h"
#include "graph/axes/PLScaleDictionary.h"
#include "graph/graph/PLGraphObject.h"
#include "graph/objects/PLTextObject.h"
#include "language/datasource/PLDataSource.h"
#include "platform/runtime/Alerts.h"
#include "platform/runtime/NotificationCenter.h"
#include "shared/PLPrefKeys.h"
#include "shared/PLScopedPrefs.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace buildingtest {

class RecordingCanvas final : public PLBuildingCanvas {
    PloriaDoc& document_;

public:
    explicit RecordingCanvas(PloriaDoc& document)
        : document_(document)
        , settings(PLCanvasSettings::newCanvas())
    {
    }
    PloriaDoc& ownerDocument() const override { return document_; }
    PLCanvasSettings drawingSettings() const override { return settings; }
    void invalObject(const PLObject&) override { ++invalidations; }
    void setNeedsDisplay() override { ++fullRedisplays; }
    void closeTextEditing() override { ++textEditingClosed; }
    void removeAllUndoActions() override
    {
        undoStack.clear();
        redoStack.clear();
        ++undoCleared;
    }
    void registerUndo(std::function<void(PLBuildingCanvas&)> inverse) override
    {
        (undoing_ ? redoStack : undoStack).push_back([this, inverse] { inverse(*this); });
    }
    platform::Rect canvasFrame() const override { return { platform::Point(), document_.drawArea() }; }
    void setDrawArea(const platform::Size& size) override { document_.setDrawArea(size); }
    void clearAllHideObjects() override { document_.clearAllHideObjects(); }

    // Runs the last inverse; what it registers becomes the redo step.
    void undo()
    {
        ASSERT_FALSE(undoStack.empty());
        auto inverse = std::move(undoStack.back());
        undoStack.pop_back();
        undoing_ = true;
        inverse();
        undoing_ = false;
    }
    void redo()
    {
        ASSERT_FALSE(redoStack.empty());
        auto again = std::move(redoStack.back());
        redoStack.pop_back();
        again();
    }

    PLCanvasSettings settings;
    int invalidations = 0;
    int fullRedisplays = 0;
    int textEditingClosed = 0;
    int undoCleared = 0;
    std::vector<std::function<void()>> undoStack;
    std::vector<std::function<void()>> redoStack;

private:
    bool undoing_ = false;
};

// Parses `text` into a valid source carrying `identification`.
inline std::shared_ptr<PLDataSource> parsedSource(const QString& text, const QString& identification)
{
    return fixtures::parsedSource(text, identification);
}

// Parses a new text into a source already in the document, keeping its identification
// and counting a revision, as a syntax check does.
inline void reparse(PLDataSource& source, const QString& text)
{
    source.setFDataBlockStrWithTerm(text);
    bool useFread = false;
    const int code = source.textToDoubleUseFread(useFread, true);
    EXPECT_EQ(code, 0) << text.toStdString();
    source.setFSyntaxStatus(code == 0 ? 1 : 2);
    source.setFRevisedCount(source.fRevisedCount() + 1);
}

// A new default document (574 x 542) with the given data texts in slotArray 0, 1, ...
class BuildingFixture : public ::testing::Test {
protected:
    BuildingFixture()
        : canvas(document)
    {
        document.presetParamRec();
        document.setDrawArea(platform::Size(574, 542));
    }

    void setSources(const std::vector<QString>& texts)
    {
        PLDocSourceArray slotArray = document.sourceArray();
        for (std::size_t i = 0; i < texts.size(); ++i)
            slotArray[i] = parsedSource(texts[i], QStringLiteral("ID%1").arg(i));
        document.setSourceArray(slotArray);
    }
    PLDataSource& source(int slot) { return *document.sourceArray()[std::size_t(slot)]; }

    // A linear scale dictionary over the given ranges, as the plot request makes it.
    static PLScaleDictionary scales(double xMin, double xMax, double yMin, double yMax, qint64 div = 5)
    {
        PLScaleDictionary d;
        d.scaleX = 1;
        d.xMin = xMin;
        d.xMax = xMax;
        d.xDiv = div;
        d.scaleY = 1;
        d.yMin = yMin;
        d.yMax = yMax;
        d.yDiv = div;
        d.nGraph = 1;
        return d;
    }

    // Posts the plot request for this document through a builder.
    bool plot(const PLScaleDictionary& d)
    {
        platform::Notification note { PLPlotExecutionNotification, &document, d.toVariantMap() };
        return PLGraphBuilder(canvas).makeObjects(note);
    }
    std::shared_ptr<PLGraphObject> graph() const
    {
        for (const auto& o : document.fObjectArray())
            if (o->fSign() == PLSign::kGraph)
                return std::static_pointer_cast<PLGraphObject>(o);
        return nullptr;
    }
    // The children of role `role` in array order.
    std::vector<std::shared_ptr<PLObject>> children(qint64 role) const
    {
        std::vector<std::shared_ptr<PLObject>> out;
        for (const auto& o : document.fObjectArray())
            if (o->fMotherObjectId() == 0 && o->fOptionCode() == role)
                out.push_back(o);
        return out;
    }
    static QString textOf(const std::shared_ptr<PLObject>& o)
    {
        const auto* t = dynamic_cast<const PLTextObject*>(o.get());
        return t ? t->fTextStorage().string() : QString();
    }

    PLScopedPrefs prefs;
    platform::ScopedScriptedAlerts alerts;
    PloriaDoc document;
    RecordingCanvas canvas;
};

} // namespace buildingtest
