// One least-squares fit of a regression kind to a series' points: straight lines in
// transformed variables, polynomials up to degree 9 and a Gaussian; its result array holds
// the coefficients followed by r². Also the evaluation of a fit and its coefficient text.
#pragma once

#include <QString>
#include <QVariantList>
#include <QtGlobal>

#include <optional>
#include <span>

class PLGraphObject;

class PLRegressionAnalysis {
public:
    // Result codes of a fit.
    static constexpr qint16 kTooFewPoints = -2;
    static constexpr qint16 kLogOfNonPositive = -3;
    static constexpr qint16 kSingular = -4;
    static constexpr qint16 kFactorOutOfRange = 34;

    PLRegressionAnalysis() = default;

    qint64 fKind() const { return fKind_; }
    qint16 fErr() const { return fErr_; }

    // Fits `kind` (1 to 13) to the points (x[i], y[i]); the two spans have one entry per
    // point. Answers the result array, or nothing when the fit failed (the alert has been
    // shown and fErr holds the code). Any other kind answers the array holding 0.0 alone.
    std::optional<QVariantList> doRegressionAnalysisOfPoints(
        qint64 kind, std::span<const double> x, std::span<const double> y);

    // Kinds 1 to 4, a straight line through (x or ln x, y or ln y).
    qint16 doGroupAAnalysisOfPoints(
        std::span<const double> x, std::span<const double> y, qint64& nRegress, QVariantList& coefficient);
    // Kinds 5 to 12 (degree fKind - 3), and with `gaussian` a quadratic in ln y turned into
    // the Gaussian's a, b and c².
    qint16 doGroupCAnalysisOfPoints(std::span<const double> x, std::span<const double> y, qint64& nRegress,
        QVariantList& coefficient, bool gaussian);

    // The fitted y at x for `kind` and its result array, kept within the range of doubles
    // (NaN passes). Missing coefficients of a damaged array count as 0.
    static double regressYpAtXp(qint64 kind, const QVariantList& regCoeffArray, double x);

    // The coefficient text shown beside a fitted series: the model line, then the values.
    static QString coeffStrOfKind(qint64 kind, const QVariantList& regCoeffArray);
    // The same for the series at `indexOfPBlock` of the graph's list; a missing series
    // reads as one without a kind.
    static QString coeffStrFromTarget(const PLGraphObject& target, qint64 indexOfPBlock);

private:
    qint16 fail(qint16 code);

    qint64 fKind_ = 0;
    qint16 fErr_ = 0;
};
