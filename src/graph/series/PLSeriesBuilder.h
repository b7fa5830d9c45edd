// Turns a document's valid sources into a graph's series and refreshes them on a renewal,
// choosing the automatic symbols, lines and colours so that the series of one graph look
// different from each other. The graph's own operations delegate here.
#pragma once

#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class PLPBlock;
class PLSourceView;

// The preference values a series construction reads once per request.
struct PLSeriesPrefs {
    bool coloured = true; // PLDefaultSymbolLineWithColorKey is 1
    bool barsInXStrings = true; // PLDefaultBaUseInXStringsGraphKey
    bool firstSegmentOnly = false; // PLUseOnlyFirstSegmentDataLabelKey
    qint64 symbolSize = 0; // PLDefaultSymbolSizeKey
};

class PLSeriesBuilder {
public:
    using SeriesList = std::vector<std::shared_ptr<PLPBlock>>;
    // Fits a series' regression again: the new coefficients, or nothing when the fit
    // failed (the fit reports its own failure).
    using Refit = std::function<std::optional<QVariantList>(const PLPBlock&)>;

    // Candidate tables of the automatic choices.
    static constexpr qint64 kSymbolCandidates = 23;
    static constexpr qint64 kLineCandidates = 12;
    static constexpr qint64 kBarKinds = 4;
    static constexpr int kColorCandidates = 25;
    static const qint64 kColorOrder[kColorCandidates];

    // Appends a series for every selected curve of every segment of every valid source,
    // in source, segment and curve order, with its points. `sources` is the document's
    // source array (a null entry is an empty slot); a source's index is its file number.
    static void transDataFromSourceObjects(SeriesList& list, const std::vector<const PLSourceView*>& sources,
        bool doubleY, qint64 showPTextAs, const PLSeriesPrefs& prefs);
    // Refreshes the series of a matching graph from the valid sources, keeping every
    // style the user gave them. Never adds or removes series.
    static void renewalDataFromSourceObjects(SeriesList& list,
        const std::vector<const PLSourceView*>& sources, bool doubleY, qint64 showPTextAs,
        const Refit& refit);

    // Sets the series' symbol, line and three colours from the requests (0 = automatic).
    // Only the series of `list` other than `pBlock` count for the automatic choices.
    static void presetSymbolLineInPBlock(const SeriesList& list, PLPBlock& pBlock, qint64 combSL,
        bool withSLColor, qint64 offset, bool barUse, qint64 typeOfData, qint64 symbolRequest,
        qint64 lineRequest, qint64 barRequest, qint64 colorRequest);
    // The least-used candidate and the passes it took (0, 1, 2; up to 3 for lines).
    static qint64 selectSymbolInPBlock(
        const SeriesList& list, const PLPBlock& pBlock, qint64& trialCount, qint64 offset);
    static qint64 selectLineInPBlock(
        const SeriesList& list, const PLPBlock& pBlock, qint64& trialCount, qint64 offset);
    static qint64 selectSLColorInPBlock(const SeriesList& list, const PLPBlock& pBlock, bool isSymbolColor,
        qint64& trialCount, qint64 offset);
};
