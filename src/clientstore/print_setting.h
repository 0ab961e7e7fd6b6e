/** @file print_setting.h The suite's print-command setting read from its initialisation file. */
#pragma once

#include "clientstore/vocabulary.h"

#include <string>
#include <string_view>

namespace qv97::store {

/// The "Windows directory" that holds the suite's initialisation file: QV97_WINDIR, or the
/// per-user configuration directory ($XDG_CONFIG_HOME/qv97, else ~/.config/qv97).
std::string WindowsDirectory();

/// True when section "PRINT_TP1", key "T1FromTP1" of "\tavrel7.ini" in `windowsDirectory` holds
/// the integer 1: the federal print-command fields 2969 and 2970 then keep the model client's
/// values. A missing file, section or key, or any other value, gives false. Read at every call.
bool LoadPrintCmdT1FromTP1(std::string_view windowsDirectory);

/// Removes the trailing blanks of a text in place; a text of blanks only becomes empty.
void RightTrim(std::string& champs);

} // namespace qv97::store
