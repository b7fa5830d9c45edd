// Surveys over a document's four source slots that the worksheet's enabling rules, plot
// request and auto-scale share: which sources take part, double-Y mode, the combined X
// data type and its facts, the matching-graph identification and the data extremes.
#pragma once

#include "document/PloriaDoc.h"

#include <QString>
#include <QVariantMap>

class PLDataSource;

// The extremes of the participating sources' data. `defined` is false when no source
// takes part, and then the values mean nothing.
struct PLDataExtremes {
    double xMin = 0.0;
    double xMax = 0.0;
    double yMin = 0.0;
    double yMax = 0.0;
    double y2Min = 0.0;
    double y2Max = 0.0;
    bool anyOnY2 = false;
    bool defined = false;
};

// What auto-scale needs to know of the X axis: the combined type and, for text labels and
// histograms, the bounds and division count they fix.
struct PLXAxisFacts {
    qint64 type = -1;
    double hstXMin = 0.0;
    double hstXMax = 0.0;
    qint64 xDiv = 0;
    QString startStr;
    QString endStr;
};

class PLSourceSurvey {
public:
    // A valid source with at least one enabled curve.
    static bool isParticipating(const PLDataSource* source);
    static bool curveEnabled(const PLDataSource& source, qint64 curve);
    // The curve's axis: false the Y axis, true the second Y axis.
    static bool curveOnY2(const PLDataSource& source, qint64 curve);
    static qint64 enabledCurveCount(const PLDataSource& source);
    static qint64 segmentCount(const PLDataSource& source);

    // Enabled curves of valid sources lie on both Y axes.
    static bool checkDoubleYPart2(const PLDocSourceArray& sources);
    // -1 none takes part or a source has an error or unchecked changes; 0 mixed types
    // or several histograms; else the common type.
    static qint64 dataTypeConsideringAllDataSource(const PLDocSourceArray& sources);
    static qint64 xStrLabelOptionConsideringAllDataSource(const PLDocSourceArray& sources);
    static qint64 initialXAxisLabelTypeFromDataType(qint64 dataType);
    // `multiGraphType` is the preference: 1 one sub-graph per series, else per segment.
    static qint64 countOfMultipleGraphsFromSourceObjects(
        const PLDocSourceArray& sources, qint64 multiGraphType);
    // Identification -> [series count, data type] of every participating source, which
    // the canvas compares with its only visible graph.
    static QVariantMap identificationDictionary(const PLDocSourceArray& sources);

    static PLDataExtremes calcTatalXMin(const PLDocSourceArray& sources);
    // Lowest negative and highest non-negative row sums of the enabled curves on one
    // axis (0 Y, 1 Y2) of text-label sources; both include 0.
    static void calcPiledBarYMin(
        const PLDocSourceArray& sources, double& yMin, double& yMax, qint64 scaleType);
    static PLXAxisFacts dataTypeConsideringAllDataSourceHst(const PLDocSourceArray& sources);
};
