// Dates in data rows: the formatter of a source's date format item (over ICU), and the
// reader that turns the leading date of a field into a number of the header's date unit.
#pragma once

#include <QString>

#include <unicode/calendar.h>
#include <unicode/datefmt.h>

#include <cstdint>
#include <memory>

class PLDateFieldReader {
public:
    // Date units of the XDATE keyword.
    enum Unit : std::int64_t { None = 0, Sec = 1, Min = 2, Hour = 3, Day = 4, Month = 5, Year = 6 };

    // A new formatter for a format item: 0 to 7 fixed "en_US" patterns (negative items
    // and 7 to 19 read "MMM-dd-yy"), 20 to 28 the current locale's date and time styles,
    // 29 and above the custom pattern. Dates are calendar dates in the default time zone.
    // Answers null only when ICU cannot build the formatter (a broken custom pattern).
    static std::unique_ptr<icu::DateFormat> createDateFormat(std::int64_t item, const QString& customPattern);

    // How far a date field reaches: 0 to the next blank or comma, 1 and 2 to the line end.
    static int formatChoice(std::int64_t item) { return item >= 29 ? 2 : (item >= 20 ? 1 : 0); }

    PLDateFieldReader(std::int64_t item, const QString& customPattern, std::int64_t unit);

    // Reads the longest leading date of text[0, length) and answers the number of UTF-16
    // units it took (0 when no date could be read). `value` receives the date in the
    // reader's unit; the first date read sets the base of this reader (its parse).
    std::int64_t readDate(const char16_t* text, std::int64_t length, double& value);

    int formatChoice() const { return choice_; }
    bool isValid() const { return format_ != nullptr && calendar_ != nullptr; }

private:
    double toUnit(double millis);
    double startOfYear(int year);
    double startOfDay(double millis);

    std::unique_ptr<icu::DateFormat> format_;
    std::unique_ptr<icu::Calendar> calendar_;
    std::int64_t unit_;
    int choice_;
    bool hasBase_ = false;
    double baseMillis_ = 0.0; // SEC: the first date; MIN, HOUR, DAY: 00:00 of its day
    double baseMonth_ = 0.0; // MONTH: year * 12 + month of the first date
};
