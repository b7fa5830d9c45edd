// The data-row grammar of a data source: rows of numbers, of a label and numbers, of
// scatter columns or of a date and numbers, with "#break" segments; and the histogram
// count of every number. One pass over the UTF-16 text, no allocation per row; long texts
// of plain numbers are read in pieces on several threads.
#pragma once

#include "platform/runtime/Parallel.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class PLDateFieldReader;

class PLDataBlockReader {
public:
    enum class Kind { Numbers, Labels, Scatter, Dates };

    struct Result {
        QList<double> values; // row-major
        QStringList labels; // one per row for labels and scatter with a label column
        std::vector<std::pair<std::int64_t, std::int64_t>> segments; // first row, row count
        std::int64_t rows = 0;
        std::int64_t fields = 0; // fields of each row
        std::int64_t valuesPerRow = 0; // numbers kept per row (scatter: 2 or 3)
        std::int64_t numbers = 0; // numbers read (histogram)
        std::int64_t errorLocation = 0;
        std::int64_t errorLength = 0;
    };

    // The text must end with the end mark U+0004; one is added to a private copy when it
    // does not, so scanning can never run past the text.
    explicit PLDataBlockReader(const QString& text);

    // Scatter columns in header order: label, X, Y, Y2 (-1 for no label or no Y2).
    void setScatterColumns(std::int64_t label, std::int64_t x, std::int64_t y, std::int64_t y2);
    void setDateReader(PLDateFieldReader* reader) { dateReader_ = reader; }
    // Writes a scatter label for a label column that is also a number column.
    void setNumberLabelFormatter(std::function<QString(double)> formatter)
    {
        formatter_ = std::move(formatter);
    }

    // Reads the rows from `start`; answers 0 or a negative code with the error range in
    // the result (and no values). A long read polls the progress monitor the calling thread
    // has installed (platform/runtime/Progress) and answers platform::code::Cancelled when
    // it asked to stop; so does readHistogram.
    int readRows(Kind kind, std::int64_t start, Result& result);

    // Rows of numbers from at least two pieces of `minimumLength` code units on are read
    // on up to `threads` threads, in pieces split just after line ends, and joined in
    // order. The result is always the one a single pass gives: text a piece cannot read
    // as plain rows of one width is read again in a single pass, which finds the fault.
    void setPieces(std::int64_t minimumLength, int threads);

    // Counts every number from `start` into `classes` classes between `minimum` and
    // `maximum`: each row is (middle of the class, count). Class i ends exactly where class
    // i + 1 begins, so a value on a boundary is counted once.
    int readHistogram(std::int64_t start, double minimum, double maximum, double classes, Result& result);

    // The decimal number of the data rows at `position` (an optional sign, "0" or digits
    // not starting with "0", an optional fraction, an optional exponent; ".5" only with
    // `allowStartFromPeriod`). Leaves `position` after the number and answers 0, -136 for
    // a malformed number (with `position` on the offending character) or -133 for a
    // magnitude at or beyond the largest double (the value is stored in both cases).
    static int scanNumber(
        const char16_t* text, std::int64_t& position, double& value, bool allowStartFromPeriod);

private:
    // What a pass over part of the text found besides its values.
    struct Pass {
        std::int64_t rows = 0;
        std::int64_t fields = -1; // of its first row
        std::vector<std::int64_t> breaks; // rows read before each "#break"
        std::int64_t end = 0; // where it stopped: the end mark or the end of its piece
        bool polls = false; // on the caller's thread, polling its progress monitor
        // Where numbers are written in place of the result's values, up to `placeEnd`.
        double* place = nullptr;
        double* placeEnd = nullptr;
    };

    static int fail(Result& result, int code, std::int64_t location, std::int64_t length);
    static std::vector<std::pair<std::int64_t, std::int64_t>> segmentsOf(
        const std::vector<std::int64_t>& breaks, std::int64_t rows);
    // One pass from `from`, which starts a line or is the start of the rows, up to the end
    // mark or to `stop`, just after a line end.
    int scanRows(Kind kind, std::int64_t from, std::int64_t stop, Result& result, Pass& pass) const;
    bool readNumbersInPieces(std::int64_t from, Result& result) const;
    // The fields of the first row from `from` on, read line by line; 0 when there is no
    // row or the text up to it is not plain rows.
    std::int64_t firstRowFields(std::int64_t from) const;
    std::int64_t at(std::int64_t i) const { return text_[i] == u'\x04' ? 0 : 1; }
    std::int64_t scanLabel(std::int64_t i, QString* label) const;

    QString storage_;
    const char16_t* text_ = nullptr;
    std::int64_t length_ = 0; // with the end mark
    std::int64_t scatter_[4] = { 0, 1, 2, -1 };
    PLDateFieldReader* dateReader_ = nullptr;
    std::function<QString(double)> formatter_;
    std::int64_t minimumPiece_ = std::int64_t(1) << 18;
    int threads_ = platform::pieceThreads();
};
