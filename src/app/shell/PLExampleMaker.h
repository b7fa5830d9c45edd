// Makes the example documents and the sample data the program ships, with the program's
// own path: sample data are computed by expression programs and written as data texts,
// examples parse data texts, build a graph on automatic scales and are saved as documents.
// Run at build time, so no shipped file is made by hand.
#pragma once

#include <QString>
#include <QStringList>

namespace PLExampleMaker {

// One sample-data file and one example document. Their titles are the texts of the
// strings table's numbered keys "_sampleData_N" and "_sampleDoc_N", in order, so the menu,
// the support folder and these files always agree.
struct SampleData {
    QString title;
    QString text; // the file's whole text
};
struct Example {
    QString title;
    QStringList sources; // data-source texts for slots 0 to 2 (at most three)
    QString expression; // an expression program for slot 3, or empty
    qint64 scaleX = 1; // 1 linear, 0 logarithmic
    qint64 scaleY = 1;
    qint64 axisStyle = 1; // frame; 2 frame with grid
};

QList<SampleData> sampleData();
QList<Example> examples();

// Parses the example's sources, builds its graph on automatic scales and saves the
// document at `path`. False with a message when a source does not parse or the file
// cannot be written.
bool makeDocument(const Example& example, const QString& path, QString& error);

// Writes "<folder>/Data-text (utf-8)/<title>.txt" and "<folder>/Examples/<title>.plox".
// Answers false with a message when something could not be made; an example whose
// sources do not parse is such a failure, so a broken example never ships.
bool writeAll(const QString& folder, QString& error);

} // namespace PLExampleMaker
