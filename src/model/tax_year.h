/** @file tax_year.h The tax year of this edition and everything of it the code is bound to: the
 * years, the digit that ends a client file's name, the dates the rules write, and the leap day
 * this year lacks. Carrying the converter to the next year starts here: every value below
 * follows kThisYear. */
#pragma once

#include <cstdint>

namespace qv97::model {

/// The year whose returns this edition prepares; its clients are carried over from kLastYear.
inline constexpr int kThisYear = 1997;
inline constexpr int kLastYear = kThisYear - 1;

/// The year as the host gives it to a load: 97 for this year's files, 96 for last year's.
inline constexpr std::uint8_t kThisYearShort = kThisYear % 100;
inline constexpr std::uint8_t kLastYearShort = kLastYear % 100;
/// The digit that ends a client file's name: '7' this year's, '6' last year's.
inline constexpr char kThisYearDigit = static_cast<char>('0' + kThisYear % 10);
inline constexpr char kLastYearDigit = static_cast<char>('0' + kLastYear % 10);
/// Last year in a year field of a return (the year an amount carried forward was earned).
inline constexpr double kLastYearInField = kLastYearShort;

/// The three ways the returns write a date: day x 10000 + month x 100 + two-digit year,
/// two-digit year x 10000 + month x 100 + day, and four-digit year x 10000 + month x 100 + day.
constexpr double DateDDMMYY(int day, int month, int year) {
    return day * 10000.0 + month * 100.0 + year % 100;
}
constexpr double DateYYMMDD(int day, int month, int year) {
    return (year % 100) * 10000.0 + month * 100.0 + day;
}
constexpr double DateYYYYMMDD(int day, int month, int year) {
    return year * 10000.0 + month * 100.0 + day;
}

/// 1 January and 31 December of this year and of last year.
inline constexpr double kFirstDayDDMMYY = DateDDMMYY(1, 1, kThisYear);
inline constexpr double kFirstDayOfLastYearDDMMYY = DateDDMMYY(1, 1, kLastYear);
inline constexpr double kLastDayDDMMYY = DateDDMMYY(31, 12, kThisYear);
inline constexpr double kLastDayOfLastYearDDMMYY = DateDDMMYY(31, 12, kLastYear);
inline constexpr double kFirstDayYYYYMMDD = DateYYYYMMDD(1, 1, kThisYear);

/// This year has no 29 February: a date moved on a year onto it becomes the 28th. (An edition
/// for a leap year keeps the 29th: this check then asks for the roll-forwards to be looked at.)
constexpr bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}
static_assert(!IsLeapYear(kThisYear), "the date roll-forwards turn 29 February into the 28th");
inline constexpr double kMissingLeapDayDDMMYY = DateDDMMYY(29, 2, kThisYear);
inline constexpr double kLeapDayStandInDDMMYY = DateDDMMYY(28, 2, kThisYear);
inline constexpr double kMissingLeapDayYYMMDD = DateYYMMDD(29, 2, kThisYear);
inline constexpr double kLeapDayStandInYYMMDD = DateYYMMDD(28, 2, kThisYear);
inline constexpr double kMissingLeapDayYYYYMMDD = DateYYYYMMDD(29, 2, kThisYear);
inline constexpr double kLeapDayStandInYYYYMMDD = DateYYYYMMDD(28, 2, kThisYear);

} // namespace qv97::model
