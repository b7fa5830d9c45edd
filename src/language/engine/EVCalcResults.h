// The table an evaluation produces, packed: row after row the X value and one Y value per
// parameter as plain numbers, and beside them the few cells that are texts (read from a
// data table), so a program of numbers costs no boxing of its results.
#pragma once

#include <QList>
#include <QString>

#include <algorithm>

// A text cell of the results: its index among the values, and its text.
struct EVCalcText {
    qsizetype cell = 0;
    QString text;
};

struct EVCalcResults {
    // Every cell as a number; a text cell counts as 0.0.
    QList<double> values;
    // The text cells, in cell order; empty for a program that meets no texts.
    QList<EVCalcText> texts;

    void clear()
    {
        values.clear();
        texts.clear();
    }
    // The cell's text, or a null text when the cell is a number.
    QString textAt(qsizetype cell) const
    {
        const auto it = std::lower_bound(
            texts.cbegin(), texts.cend(), cell, [](const EVCalcText& t, qsizetype c) { return t.cell < c; });
        return it != texts.cend() && it->cell == cell ? it->text : QString();
    }
    // Drops the cells from `count` on, with their texts.
    void truncate(qsizetype count)
    {
        if (values.size() > count)
            values.resize(count);
        while (!texts.isEmpty() && texts.constLast().cell >= count)
            texts.removeLast();
    }
};
