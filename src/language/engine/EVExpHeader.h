// The header lines an expression program's engine reads itself: output formats, the
// inline data block and the external data file, with the containers that keep them.
#pragma once

#include "platform/runtime/Range.h"

#include <QList>
#include <QString>

// One engine's header-line state. It reads the engine's text (ending with U+0004), which
// must outlive it; positions are UTF-16 indexes in that text, shared with the data-source
// checks while the header lines are read. Each check takes the running position one past
// the character that ended its keyword and, on success, leaves it on the LF or end mark
// that ends the line read; on failure it sets fHeadErrRange and answers the code.
class EVExpHeader {
public:
    explicit EVExpHeader(const QString& expString)
        : text_(&expString)
    {
    }

    // Output-format codes.
    static constexpr int kFormatExponential = 0;
    static constexpr int kFormatFixed = 1;
    static constexpr int kFormatWhole = 2;
    static constexpr int kFormatGrouped = 3;
    static constexpr int kFormatText = 4;

    void resetExpHeaderContainers();
    int checkFormatHeaderIndex(qsizetype& index);
    // Reads the block from the line after the "%data" line up to its "%end" line.
    int checkDataArrayHeaderIndex(qsizetype& index, platform::Range keywordPos);
    int checkExternalHeaderIndex(qsizetype& index);
    // Only blanks and a "!" comment may stand between the position's previous character
    // and the end of the line; otherwise `errCode`.
    int checkOddCharIndex(qsizetype& index, int errCode);
    // Fits the format list to the X column and `paramMax` curves.
    void presetFExpHeaderContainer(qint64 paramMax);
    // The code at `index`; 1 (fixed decimals) for an index outside the list.
    int fExpHeaderFMTContainerAtIndex(qint64 index) const;

    const QList<int>& fExpHeaderFMTContainer() const { return fExpHeaderFMTContainer_; }
    qint64 fDAColumns() const { return fDAColumns_; }
    qint64 fDARows() const { return fDARows_; }
    const QList<double>& fExpHeaderDataArray() const { return fExpHeaderDataArray_; }
    const QString& fFreadSourcePath() const { return fFreadSourcePath_; }
    void setFFreadSourcePath(const QString& path) { fFreadSourcePath_ = path; }
    qint64 fFrom() const { return fFrom_; }
    platform::Range fHeadErrRange() const { return fHeadErrRange_; }
    void setFHeadErrRange(platform::Range range) { fHeadErrRange_ = range; }
    bool fUseDebug_58Mode() const { return fUseDebug_58Mode_; }
    void setFUseDebug_58Mode(bool on) { fUseDebug_58Mode_ = on; }
    bool fUseDebug_59Mode() const { return fUseDebug_59Mode_; }
    void setFUseDebug_59Mode(bool on) { fUseDebug_59Mode_ = on; }

private:
    char16_t at(qsizetype i) const;
    int fail(int code, qsizetype location, qsizetype length = 1);
    qsizetype skipBlanks(qsizetype i) const;
    qsizetype skipComment(qsizetype i) const;

    const QString* text_;
    QList<int> fExpHeaderFMTContainer_;
    qint64 fDAColumns_ = 0;
    qint64 fDARows_ = 0;
    QList<double> fExpHeaderDataArray_;
    QString fFreadSourcePath_;
    qint64 fFrom_ = 0;
    platform::Range fHeadErrRange_;
    bool fUseDebug_58Mode_ = false;
    bool fUseDebug_59Mode_ = false;
};
