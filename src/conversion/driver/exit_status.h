/** @file exit_status.h The exit statuses of qv97conv, one for each way a run can end, so that a
 * script can tell a converted client from each kind of failure. */
#pragma once

#include "conversion/context/vocabulary.h"

#include <array>
#include <string_view>

namespace qv97::conversion {

// Gives a run its process exit code and the text that explains it. ExitStatus holds the numbers,
// kExitStatuses pairs them with their meanings, and ExitCode turns a status into the int that the
// process returns. The numbers run from 0 without a gap, because a check at compile time ties the
// position of a row in kExitStatuses to the value of its status. A new status therefore takes the
// next number, 12, and its row goes at the end of the array.
enum class ExitStatus : int {
    Converted = 0,
    ClientNumberRefused = 1,
    HostParameters = 2,
    HostBusy = 3,
    LoadFailed = 4,
    ModelWouldReplace = 5,
    SaveFailed = 6,
    NotesFailed = 7,
    MessageFile = 8,
    OutOfMemory = 9,
    SettingRefused = 10,
    UnexpectedFailure = 11,
};

// The meaning is a view and owns nothing, so it must point to text that outlives the row, as the
// string literals of the table do.
struct ExitStatusRow {
    ExitStatus status;
    std::string_view meaning;
};

// Columns: the status, what it tells (as `qv97conv --help` and the README list them). Every
// status but 0 and 11 means that nothing was saved and this year's file is as it was.
// clang-format off
inline constexpr std::array kExitStatuses = {
    ExitStatusRow{ExitStatus::Converted,           "the client was converted and saved; also a start without parameters, refused as the host expects"},
    ExitStatusRow{ExitStatus::ClientNumberRefused, "the client number is empty or cannot be a file name"},
    ExitStatusRow{ExitStatus::HostParameters,      "the host's parameter file INFO97.PRM is missing, unreadable, empty, too short, not text, or a pipe or a device"},
    ExitStatusRow{ExitStatus::HostBusy,            "another conversion holds the host directory (or its lock file cannot be used)"},
    ExitStatusRow{ExitStatus::LoadFailed,          "last year's client or this year's model client could not be read (a missing directory, an unreadable, empty, cut or damaged file, another product's file, a read error, a pipe or a device in its place, a file that leaves its directory through a link), the suite's tavrel7.ini or the host's FJ7TPMOD.CFG is a pipe, a device or too large, or the notes it carries could not be put in the host's temporary directory"},
    ExitStatusRow{ExitStatus::ModelWouldReplace,   "last year's file does not exist and this year's file does: it is not replaced by a client made from the model"},
    ExitStatusRow{ExitStatus::SaveFailed,          "this year's file could not be saved, or looked for before the model client stood in for a client without a file of last year, the notes to pack with it could not be read, or an interrupted save could not be put in order; the previous file is unchanged"},
    ExitStatusRow{ExitStatus::NotesFailed,         "a note of the host's temporary directory could not be listed, deleted or renamed while last year's notes were put in order"},
    ExitStatusRow{ExitStatus::MessageFile,         "the message file FJ7TEMSG.IFX could not be read, is a pipe or a device, or holds an empty message where one was needed (a damaged file)"},
    ExitStatusRow{ExitStatus::OutOfMemory,         "the memory ran out"},
    ExitStatusRow{ExitStatus::SettingRefused,      "a setting of the environment cannot be used: QV97_OEM_CODEPAGE names no code page this system can convert (not a number from 1 to 65535, a code page it has no tables for, or a multibyte one), or QV97_LOCK_WAIT, QV97_PRODUCT_CODE, QV97_UI, QV97_WINDIR or QV97_MODULE_DIR is set to a value it cannot take (an empty one included); nothing was read"},
    ExitStatusRow{ExitStatus::UnexpectedFailure,   "a fault of the program stopped the run (its message names it, with the client and the file); this year's file is whole: as it was, or the one just saved when the message says so"},
};
// clang-format on

static_assert(
    [] {
        // Evaluated while compiling, so a row out of place stops the build. The loop goes over the
        // rows of the table, not over the enum, so a new status and its row have to be added
        // together.
        for (std::size_t i = 0; i < kExitStatuses.size(); ++i) {
            // Row 3 must hold HostBusy, whose value is 3. Were it swapped with LoadFailed, 4 would
            // be compared with 3 and the check would fail.
            if (static_cast<std::size_t>(kExitStatuses[i].status) != i) {
                return false;
            }
        }
        return true;
    }(),
    "one row per status, in order");

// A scoped enum does not convert to int by itself, hence the cast.
inline constexpr int ExitCode(ExitStatus status) {
    return static_cast<int>(status);
}

} // namespace qv97::conversion
