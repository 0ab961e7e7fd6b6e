/** @file well_known_fields.h The field numbers the client file store and the clean-up know by
 * their meaning, the same in every year's tables: the client file store, the clean-up, the
 * driver and the rules that read them. */
#pragma once

#include <array>

namespace qv97::model {

// Numeric fields (both returns unless named for one).
inline constexpr int kSinField = 3;               ///< social insurance number, 9 digits
inline constexpr int kTelephoneT1 = 798;          ///< telephone, 10 digits, row 1 (federal)
inline constexpr int kTelephoneTp1 = 898;         ///< the same in the Quebec return
inline constexpr int kSpousePreparedField = 1000; ///< 1: the spouse is prepared with the taxpayer
inline constexpr int kDeceasedT1 = 49;            ///< the person died last year (federal)
inline constexpr int kDeceasedTp1 = 659;          ///< the same in the Quebec return
/// Last year's Quebec field 1372 of a person: kept by the Quebec pass (`N1372`), it decides
/// with the Quebec keeping test of the statement pages whether a page stays.
inline constexpr int kQuebecKeepingTestField = 1372;
/// Federal print-command fields that keep the model client's values (the print setting).
inline constexpr std::array<int, 2> kPrintCmdFields = {2969, 2970};

// Text fields.
inline constexpr int kLastNameField = 2;      ///< last name
inline constexpr int kFirstNameT1 = 282;      ///< first name (federal)
inline constexpr int kFirstNameTp1 = 278;     ///< first name (Quebec)
inline constexpr int kEfileStatusField = 541; ///< copy of the electronic-filing status, row 1

} // namespace qv97::model
