// The canvas editor without a window: a host that records what the editor asks of its view,
// and a fixture holding a document with its editor.
#pragma once

#include "CanvasTestSupport.h"

#include "document/editing/PLCanvasEditor.h"
#include "document/editing/PLCanvasHost.h"
#include "platform/document/UndoManager.h"
#include "platform/runtime/Alerts.h"
#include "shared/PLScopedPrefs.h"

#include <gtest/gtest.h>

#include <vector>

namespace canvastest {

class RecordingHost final : public PLCanvasHost {
public:
    void setNeedsDisplayInRect(const platform::Rect& rect) override { redisplayed.push_back(rect); }
    void setNeedsDisplay() override { ++wholeRedisplays; }
    bool closeTextEditing() override
    {
        ++textEditingClosed;
        return false;
    }

    std::vector<platform::Rect> redisplayed;
    int wholeRedisplays = 0;
    int textEditingClosed = 0;
};

class CanvasEditorTest : public ::testing::Test {
protected:
    platform::UndoManager& undo() { return doc_.undoManager(); }
    // One user event: the registrations so far form one step.
    void endEvent() { undo().endEventGroup(); }
    void setObjects(PLObjectArray objects) { doc_.setFObjectArray(std::move(objects)); }
    void select(const std::vector<qint64>& ids)
    {
        for (const auto& o : doc_.fObjectArray()) {
            if (std::find(ids.begin(), ids.end(), o->fObjectId()) != ids.end())
                o->setFSelectState(PLSelectState::kSelected);
        }
    }

    PLScopedPrefs prefs_;
    platform::ScopedScriptedAlerts alerts_;
    PloriaDoc doc_;
    RecordingHost host_;
    PLCanvasEditor editor_ { doc_, host_ };
};

} // namespace canvastest
