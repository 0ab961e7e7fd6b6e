/** @file utilities.h Small helpers the conversion rules share: the least of three amounts, an
 * amount kept from going negative, blank strings, file existence and the clearing of the per-form
 * input flags. */
#pragma once

#include "model/client_model.h"
#include "model/values.h"
#include "multipage/vocabulary.h"
#include "platform/files.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace qv97::multipage {

/// The least of three amounts: Num2 or Num3 when Num1 is greater than Num2, else Num1 or Num3;
/// Num3 wins only when strictly smaller. The chosen value is returned byte for byte.
Real48 M(const Real48& Num1, const Real48& Num2, const Real48& Num3);
/// Value when it is zero or more (byte for byte), else 0.
Real48 PN(const Real48& Value);
/// Nombre blanks; empty for 0.
std::string Space(std::uint8_t Nombre);
/// True when at least one entry matches the name (wildcards allowed), whatever its attributes:
/// hidden entries and directories count. The pending file status is clear afterwards, so a miss
/// here never shows as an error to a later check.
bool ExistFichier(platform::FileServices& files, std::string_view Fichier);
/// All 2 x 255 flags of NoFormInput := false (nothing when the table is not allocated).
void InitNoFormInput(ClientModel& c);

} // namespace qv97::multipage
