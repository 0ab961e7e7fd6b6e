/** @file names.h File names of client files: the client number as a DOS name, the product
 * letter and the year digit. */
#pragma once

#include "clientstore/vocabulary.h"
#include "model/tax_year.h"

#include <string>
#include <string_view>

namespace qv97::store {

/// Replaces the blanks of characters 2..9 of a client number by "_" (character 1 too when all
/// nine are blank). Operates on the first nine characters in place.
void ArrangerNom(std::string& Nom);
/// Same operation, kept under its own name for last year's files.
inline void ArrangerNomLastYear(std::string& Nom) {
    ArrangerNom(Nom);
}

/// The file name of a client number: eight characters, ".", the ninth character, the product
/// letter ("M" for edition code M, else "J") and the year digit ('7' this year, '6' last year).
/// MODEL1 is stored as MODEL1__._J7.
std::string ClientFileName(std::string_view NameFile, char editionCode, char yearDigit);

/// This year's name, or last year's while last year's client is being loaded (Conversion).
inline std::string ClientFile(std::string_view NameFile, char editionCode, bool Conversion) {
    return ClientFileName(NameFile, editionCode, Conversion ? kLastYearDigit : kThisYearDigit);
}
inline std::string ClientFileLastYear(std::string_view NameFile, char editionCode) {
    return ClientFileName(NameFile, editionCode, kLastYearDigit);
}

/// The backup name of a client file during a save: its last character replaced by "K".
std::string BackupFileName(std::string_view fileName);

/// A directory given without its final separator, made into one that names can be appended to.
std::string WithTrailingSeparator(std::string_view directory);

/// True when a client number can stand as a file name inside its directory: not empty or blank,
/// no separator, no drive or parent reference and no control character, so that it can never
/// reach outside and always names one client.
bool IsSafeClientNumber(std::string_view NoClient);

/// True when a note's 8-character name from a client file is a plain file name (letters, digits
/// and the characters DOS allows; no separator, no "..", no control character).
bool IsSafeNoteName(std::string_view FileName);

} // namespace qv97::store
