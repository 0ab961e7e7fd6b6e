/** @file arithmetic.h How the rules compute with the amounts, dates and codes of a return: in
 * double, stored once rounded to the nearest 6-byte real, and the date roll-forwards. */
#pragma once

#include "conversion/context/vocabulary.h"
#include "model/tax_year.h"
#include "model/values.h"

#include <cmath>

namespace qv97::conversion {

/// A stored value as the rules compute with it.
inline double Value(const Real48& stored) {
    return stored.ToDouble();
}
/// A computed amount as it is stored: once, rounded to the nearest 6-byte real.
inline Real48 Stored(double computed) {
    return Real48::FromDouble(computed);
}

/// An amount kept from going negative: the amount, or 0 when it is below 0.
inline double PN(double amount) {
    return amount < 0.0 ? 0.0 : amount;
}
/// The lesser of two amounts.
inline double Min(double a, double b) {
    return b < a ? b : a;
}
/// "To the nearest whole number": halves go away from zero (2.5 is 3, -2.5 is -3).
inline double Nearest(double value) {
    return NearestWhole(value);
}
/// "The whole part": the fraction is dropped, towards zero (2.9 is 2, -2.9 is -2).
inline double WholePart(double value) {
    return WholePartOf(value);
}

/// A DDMMYY date (day x 10000 + month x 100 + two-digit year) one year on: the year digit moves
/// on by one, and 29 February 1997, which does not exist, becomes the 28th.
inline double NextYearDDMMYY(double date) {
    const double next = date + 1.0;
    return next == kMissingLeapDayDDMMYY ? kLeapDayStandInDDMMYY : next;
}
/// A YYMMDD date one year on, 29 February 1997 becoming the 28th.
inline double NextYearYYMMDD(double date) {
    const double next = date + 10000.0;
    return next == kMissingLeapDayYYMMDD ? kLeapDayStandInYYMMDD : next;
}
/// A YYYYMMDD date one year on, 29 February 1997 becoming the 28th; a date of 0 (none given)
/// stays 0.
inline double NextYearYYYYMMDD(double date) {
    if (date == 0.0) {
        return 0.0;
    }
    const double next = date + 10000.0;
    return next == kMissingLeapDayYYYYMMDD ? kLeapDayStandInYYYYMMDD : next;
}

} // namespace qv97::conversion
