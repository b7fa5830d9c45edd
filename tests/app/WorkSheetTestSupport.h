// A worksheet without widgets for tests: a view that keeps what the logic shows and
// answers the panels from a script, a canvas that records what the plot request asks of
// it, and a fixture with a fresh document bound to a controller.
#pragma once

#include "app/worksheet/PLPlotCanvas.h"
#include "app/worksheet/PLWorkSheetController.h"
#include "app/worksheet/PLWorkSheetView.h"
#include "document/PloriaDoc.h"
#include "document/building/PLGraphBuilder.h"
#include "language/datasource/PLDataSource.h"
#include "language/expsource/PLExpSource.h"
#include "platform/runtime/Alerts.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/Progress.h"
#include "shared/PLScopedPrefs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <memory>

namespace wstest {

struct Mark {
    QString text;
    PLMarkColor color = PLMarkColor::White;
};

// Answers "go on" until told to cancel after a number of polls, or from when `stopWhen`
// holds on.
class ScriptedMonitor : public platform::ProgressMonitor {
public:
    bool progress(double fraction) override
    {
        ++polls;
        stopped = stopped || (stopWhen && stopWhen(fraction));
        return (cancelAfter < 0 || polls <= cancelAfter) && !stopped;
    }
    int polls = 0;
    int cancelAfter = -1;
    // Asked with the fraction, negative for a poll that tells none.
    std::function<bool(double)> stopWhen;
    bool stopped = false;
};

class FakeView : public PLWorkSheetView {
public:
    void setFieldText(PLWSField field, const QString& text) override { fields[std::size_t(field)] = text; }
    void selectFieldText(PLWSField field) override { selectedField = field; }
    void showScaleType(int axis, qint64 type) override { scaleTypes[std::size_t(axis)] = type; }
    void showGraphSize(qint64 index) override { graphSize = index; }
    void showTargetName(const QString& name) override { targetName = name; }
    void showMark(int slot, const QString& text, PLMarkColor color) override
    {
        marks[std::size_t(slot)] = { text, color };
    }
    void showDataName(int slot, const QString& name, bool greyed) override
    {
        names[std::size_t(slot)] = name;
        Q_UNUSED(greyed);
    }
    void showDateFormat(const QString& text) override { dateFormat = text; }
    void showCurrentSlot(int slot) override { shownSlot = slot; }
    void showFreadItem(int item) override { freadItem = item; }
    void applyControls(const PLWorkSheetControls& c) override { controls = c; }
    QString editorText() const override { return editor; }
    qsizetype editorLength() const override { return editor.size(); }
    void setEditorText(const QString& text, qsizetype length) override { editor = text.left(length); }
    void selectEditorRange(platform::Range range) override { selection = range; }
    QByteArray editorRtf() const override { return {}; }
    std::optional<QStringList> runOpenPanel(const QStringList& extensions) override
    {
        openExtensions = extensions;
        ++openPanels;
        return openAnswer;
    }
    std::optional<QString> runSavePanel(
        const QString& name, const QString& folder, const QString& extension) override
    {
        proposedName = name;
        proposedFolder = folder;
        saveExtension = extension;
        return saveAnswer;
    }
    platform::ProgressMonitor* progressMonitor() override { return &monitor; }
    void closeKeypadDrawer() override { ++drawerCloses; }
    void closeWindow() override { ++windowCloses; }

    std::array<QString, kPLWSFieldCount> fields {};
    std::optional<PLWSField> selectedField;
    std::array<qint64, 3> scaleTypes { 1, 1, 1 };
    qint64 graphSize = -1;
    QString targetName;
    std::array<Mark, 4> marks {};
    std::array<QString, 4> names {};
    QString dateFormat;
    int shownSlot = -1;
    int freadItem = 0;
    PLWorkSheetControls controls;
    QString editor;
    platform::Range selection;
    std::optional<QStringList> openAnswer;
    QStringList openExtensions;
    int openPanels = 0;
    std::optional<QString> saveAnswer;
    QString proposedName;
    QString proposedFolder;
    QString saveExtension;
    ScriptedMonitor monitor;
    int drawerCloses = 0;
    int windowCloses = 0;
};

class FakeCanvas : public PLPlotCanvas {
public:
    PLGraphObject* searchSelectedGraphObject() override { return selected; }
    PLGraphObject* searchGraphObjectWithFileInfo(const QVariantMap& info) override
    {
        lastFileInfo = info;
        return matching;
    }
    void renewObject(PLGraphObject* graph, QVariantMap& dic) override
    {
        renewed = graph;
        renewDic = dic;
    }
    void bringWindowToFront() override { ++fronts; }

    PLGraphObject* selected = nullptr;
    PLGraphObject* matching = nullptr;
    QVariantMap lastFileInfo;
    PLGraphObject* renewed = nullptr;
    QVariantMap renewDic;
    int fronts = 0;
};

// A new document bound to a controller over a fake view and canvas, with throw-away
// preferences and scripted alerts; plot notifications are recorded.
class WorkSheetFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc.presetParamRec();
        controller.setCanvasResolver([this](PloriaDoc* d) { return d == &doc ? &canvas : nullptr; });
        platform::NotificationCenter::defaultCenter().addObserver(
            this, PLPlotExecutionNotification, nullptr, [this](const platform::Notification& note) {
                plotNotes.push_back(note.userInfo);
                plotObject = note.object;
            });
        controller.setMainWindow(&doc);
    }
    void TearDown() override { platform::NotificationCenter::defaultCenter().removeObserver(this); }

    PLDataSource& source(int slot) { return *doc.sourceArray().at(std::size_t(slot)); }
    PLExpSource& expression() { return dynamic_cast<PLExpSource&>(source(3)); }

    // Types a text into the current slot as the editor would deliver it, then ends editing.
    void type(const QString& text)
    {
        view.editor = text;
        controller.textDidChange();
        controller.textDidEndEditing();
    }
    // Types and checks a text in a slot.
    int check(int slot, const QString& text)
    {
        controller.changeData(slot);
        type(text);
        controller.syntaxCheck();
        return source(slot).fSyntaxStatus();
    }
    QString record(const QString& key) { return doc.paramRecStrKey(key); }
    QString record(PLWSField f) { return doc.paramRecStrKey(fieldKey(f)); }
    void setRecord(PLWSField f, const QString& text) { doc.setParamRecStr(text, fieldKey(f)); }

    // A file in the fixture's temporary folder.
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    static QByteArray readFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    PLScopedPrefs prefs;
    platform::ScopedScriptedAlerts alerts;
    QTemporaryDir dir;
    PloriaDoc doc;
    FakeView view;
    FakeCanvas canvas;
    PLWorkSheetController controller { &view };
    std::vector<QVariantMap> plotNotes;
    const void* plotObject = nullptr;
};

} // namespace wstest
