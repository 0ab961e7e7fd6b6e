/** @file print_setting.h The suite's print-command setting read from its initialisation file. */
#pragma once

#include "clientstore/vocabulary.h"
#include "platform/files.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace qv97::store {

/// The "Windows directory" that holds the suite's initialisation file: QV97_WINDIR, or the
/// per-user configuration directory ($XDG_CONFIG_HOME/qv97, else ~/.config/qv97).
std::string WindowsDirectory();

/// The largest initialisation file read: the suite's holds a few sections of short lines, and a
/// file beyond this is no initialisation file (or one gone wrong); it is refused unread.
inline constexpr std::uint64_t kMaxIniBytes = 1024 * 1024;

/// The print-command setting as the initialisation file tells it.
struct PrintCmdSetting {
    /// Section "PRINT_TP1", key "T1FromTP1" holds the integer 1: the federal print-command fields
    /// 2969 and 2970 then keep the model client's values. A missing file, section or key, or any
    /// other value, leaves it off.
    bool on = false;
    /// Not 0 when the file is there but cannot be used: a pipe or a device (163), a read error,
    /// or a file larger than kMaxIniBytes (100, `tooLarge`). Nothing was read from it then.
    std::uint16_t status = 0;
    bool tooLarge = false;
    std::string path; ///< the file's name: "\tavrel7.ini" in the Windows directory
};

/// Reads "\tavrel7.ini" in `windowsDirectory` (its name found without regard to case), at every
/// call; the file is used only when it is a regular file of at most kMaxIniBytes. A status the
/// caller has pending stays pending, untouched.
PrintCmdSetting ReadPrintCmdT1FromTP1(platform::FileServices& files,
                                      std::string_view windowsDirectory);

/// Removes the trailing blanks of a text in place; a text of blanks only becomes empty.
void RightTrim(std::string& champs);

} // namespace qv97::store
