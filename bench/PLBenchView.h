// The worksheet's window without widgets, for the benchmarks and row programs: it shows
// nothing, the open panel answers the one file chosen (none until one is), and the editor
// holds only what was typed into it. What the worksheet shows in the editor is a window's
// cost, left out of the timings.
#pragma once

#include "app/worksheet/PLWorkSheetView.h"

namespace benchview {

class WindowlessView final : public PLWorkSheetView {
public:
    void setFieldText(PLWSField, const QString&) override { }
    void selectFieldText(PLWSField) override { }
    void showScaleType(int, qint64) override { }
    void showGraphSize(qint64) override { }
    void showTargetName(const QString&) override { }
    void showMark(int, const QString&, PLMarkColor) override { }
    void showDataName(int, const QString&, bool) override { }
    void showDateFormat(const QString&) override { }
    void showCurrentSlot(int) override { }
    void showFreadItem(int) override { }
    void applyControls(const PLWorkSheetControls&) override { }
    QString editorText() const override { return editor_; }
    qsizetype editorLength() const override { return editor_.size(); }
    void setEditorText(const QString&, qsizetype) override { editor_.clear(); }
    void selectEditorRange(platform::Range) override { }
    QByteArray editorRtf() const override { return {}; }
    std::optional<QStringList> runOpenPanel(const QStringList&) override
    {
        if (chosen_.isEmpty())
            return std::nullopt;
        return QStringList { chosen_ };
    }
    std::optional<QString> runSavePanel(const QString&, const QString&, const QString&) override
    {
        return std::nullopt;
    }
    platform::ProgressMonitor* progressMonitor() override { return nullptr; }
    void closeKeypadDrawer() override { }
    void closeWindow() override { }

    void choose(const QString& path) { chosen_ = path; }
    void type(const QString& text) { editor_ = text; }

private:
    QString editor_;
    QString chosen_;
};

} // namespace benchview
