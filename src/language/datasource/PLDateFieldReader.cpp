// Date formatters by format item and the conversion of a leading date into the numbers
// that data types 5 and 6 store. The base date lives in the reader, so every parse has its
// own and two sources parsed in turn never share one.
#include "language/datasource/PLDateFieldReader.h"

#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <algorithm>

namespace {

const char16_t* fixedPattern(std::int64_t item)
{
    switch (item) {
    case 0:
        return u"yy/MM/dd-HH:mm:ss";
    case 1:
        return u"yy/MM/dd-HH:mm";
    case 2:
        return u"yy/MM/dd";
    case 3:
        return u"yyyy/MM/dd-HH:mm:ss";
    case 4:
        return u"yyyy/MM/dd-HH:mm";
    case 5:
        return u"yyyy/MM/dd";
    case 6:
        return u"dd-MMM-yy";
    default:
        return u"MMM-dd-yy";
    }
}

icu::DateFormat::EStyle dateStyle(std::int64_t n)
{
    return n == 0 ? icu::DateFormat::kLong : (n == 1 ? icu::DateFormat::kMedium : icu::DateFormat::kShort);
}

icu::DateFormat::EStyle timeStyle(std::int64_t n)
{
    return n == 0 ? icu::DateFormat::kMedium : (n == 1 ? icu::DateFormat::kShort : icu::DateFormat::kNone);
}

// No date text is longer than this; it bounds what ICU is given from a long line.
constexpr std::int64_t kLongestDateField = 1024;

} // namespace

std::unique_ptr<icu::DateFormat> PLDateFieldReader::createDateFormat(
    std::int64_t item, const QString& customPattern)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateFormat> format;
    if (item >= 20 && item <= 28) {
        const std::int64_t n = item - 20;
        format.reset(icu::DateFormat::createDateTimeInstance(
            dateStyle(n / 3), timeStyle(n % 3), icu::Locale::getDefault()));
    } else {
        icu::UnicodeString pattern;
        if (item >= 29)
            pattern = icu::UnicodeString(reinterpret_cast<const char16_t*>(customPattern.utf16()),
                static_cast<int32_t>(customPattern.size()));
        else
            pattern = icu::UnicodeString(fixedPattern(item));
        format = std::make_unique<icu::SimpleDateFormat>(pattern, icu::Locale("en_US"), status);
    }
    if (!format || U_FAILURE(status))
        return nullptr;
    // Lenient reading accepts "20/1/5" for "yy/MM/dd" and any blank where a locale
    // pattern has a narrow no-break space, as users type them.
    format->setLenient(true);
    format->adoptTimeZone(icu::TimeZone::createDefault());
    return format;
}

PLDateFieldReader::PLDateFieldReader(std::int64_t item, const QString& customPattern, std::int64_t unit)
    : format_(createDateFormat(item, customPattern))
    , unit_(unit)
    , choice_(formatChoice(item))
{
    UErrorCode status = U_ZERO_ERROR;
    calendar_.reset(
        icu::Calendar::createInstance(icu::TimeZone::createDefault(), icu::Locale("en_US"), status));
    if (U_FAILURE(status))
        calendar_.reset();
}

std::int64_t PLDateFieldReader::readDate(const char16_t* text, std::int64_t length, double& value)
{
    if (!isValid() || length <= 0)
        return 0;
    const icu::UnicodeString field(false, text, static_cast<int32_t>(std::min(length, kLongestDateField)));
    icu::ParsePosition position(0);
    const UDate date = format_->parse(field, position);
    if (position.getErrorIndex() >= 0 || position.getIndex() <= 0)
        return 0;
    value = toUnit(date);
    return position.getIndex();
}

double PLDateFieldReader::startOfYear(int year)
{
    calendar_->clear();
    calendar_->set(UCAL_EXTENDED_YEAR, year);
    calendar_->set(UCAL_MONTH, UCAL_JANUARY);
    calendar_->set(UCAL_DATE, 1);
    UErrorCode status = U_ZERO_ERROR;
    return calendar_->getTime(status);
}

double PLDateFieldReader::startOfDay(double millis)
{
    UErrorCode status = U_ZERO_ERROR;
    calendar_->setTime(millis, status);
    const int year = calendar_->get(UCAL_EXTENDED_YEAR, status);
    const int month = calendar_->get(UCAL_MONTH, status);
    const int day = calendar_->get(UCAL_DATE, status);
    calendar_->clear();
    calendar_->set(UCAL_EXTENDED_YEAR, year);
    calendar_->set(UCAL_MONTH, month);
    calendar_->set(UCAL_DATE, day);
    return calendar_->getTime(status);
}

double PLDateFieldReader::toUnit(double millis)
{
    UErrorCode status = U_ZERO_ERROR;
    const double seconds = millis / 1000.0;
    switch (unit_) {
    case Year: {
        calendar_->setTime(millis, status);
        const int year = calendar_->get(UCAL_EXTENDED_YEAR, status);
        const double start = startOfYear(year);
        const double next = startOfYear(year + 1);
        return year + (millis - start) / (next - start);
    }
    case Month: {
        calendar_->setTime(millis, status);
        const int year = calendar_->get(UCAL_EXTENDED_YEAR, status);
        const int month = calendar_->get(UCAL_MONTH, status);
        calendar_->clear();
        calendar_->set(UCAL_EXTENDED_YEAR, year);
        calendar_->set(UCAL_MONTH, month);
        calendar_->set(UCAL_DATE, 1);
        const double start = calendar_->getTime(status);
        calendar_->add(UCAL_MONTH, 1, status);
        const double next = calendar_->getTime(status);
        const double m = year * 12.0 + month;
        if (!hasBase_) {
            hasBase_ = true;
            baseMonth_ = m;
        }
        return m + (millis - start) / (next - start) - baseMonth_;
    }
    default: {
        if (!hasBase_) {
            hasBase_ = true;
            baseMillis_ = unit_ == Sec ? millis : startOfDay(millis);
        }
        const double elapsed = seconds - baseMillis_ / 1000.0;
        switch (unit_) {
        case Min:
            return elapsed / 60.0;
        case Hour:
            return elapsed / 3600.0;
        case Day:
            return elapsed / 86400.0;
        default:
            return elapsed / 1.0;
        }
    }
    }
}
