/** @file well_known_fields.h The field numbers the client file store and the clean-up know by
 * their meaning, the same in every year's tables. */
#pragma once

#include <array>

namespace qv97::model {

// Numeric fields (both returns unless named for one).
inline constexpr int kSinField = 3;               ///< social insurance number, 9 digits
inline constexpr int kTelephoneT1 = 798;          ///< telephone, 10 digits, row 1 (federal)
inline constexpr int kTelephoneTp1 = 898;         ///< the same in the Quebec return
inline constexpr int kSpousePreparedField = 1000; ///< 1: the spouse is prepared with the taxpayer
/// Federal print-command fields that keep the model client's values (the print setting).
inline constexpr std::array<int, 2> kPrintCmdFields = {2969, 2970};

// Text fields.
inline constexpr int kLastNameField = 2;      ///< last name
inline constexpr int kFirstNameT1 = 282;      ///< first name (federal)
inline constexpr int kFirstNameTp1 = 278;     ///< first name (Quebec)
inline constexpr int kEfileStatusField = 541; ///< copy of the electronic-filing status, row 1

} // namespace qv97::model
