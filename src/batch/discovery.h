/** @file discovery.h The clients of last year's directory: every client file found, each known
 * by the client number its first record holds, the model clients left out. */
#pragma once

#include "batch/vocabulary.h"
#include "platform/ascii_case.h"
#include "platform/fault_plan.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qv97::batch {

/// Names that differ only by case are one client (the platform's folding of names).
using platform::FoldedName;

/// One file of last year's directory that a batch takes up.
struct Candidate {
    std::string file;   ///< the file's path as found on disk
    std::string number; ///< the client number of its first record, nine characters
    /// Names of the first record, UTF-8 (taxpayer's last and first name), for the report.
    std::string name;
    /// Why the file cannot be converted (empty when it can): not a client file, a number that
    /// names another file, a second file of the same client.
    std::string problem;
};

struct Discovery {
    std::vector<Candidate> clients; ///< in the order of their numbers
    std::size_t models = 0;         ///< model clients left out
    std::string error;              ///< the directory could not be read (empty when it could)
};

/// Every file of `directory` named as a client file of last year for the edition code
/// (`editionCode` 'M' gives the letter M, any other J; the year digit 6), regardless of case.
/// Each is known by the number in its first record; a file whose first record is missing or not
/// one, or whose number names another file, is listed with its problem so that the batch
/// reports it. Files of the model clients (numbers holding MODEL1 or MODEL2) are left out.
/// The directory's reading meets the fault plan of `calls` (a test's simulated failures).
Discovery FindClients(const std::string& directory, char editionCode,
                      const platform::FileCalls& calls = platform::FileCalls());

/// Every name of `directory` but "." and "..", in the order the directory gives them. A
/// directory that cannot be opened, or whose reading fails part-way, gives no names and `error`
/// set: a listing that failed is never taken for an empty one. The reading meets the fault plan
/// of `calls`.
std::vector<std::string> ListDirectory(const std::string& directory, std::string& error,
                                       const platform::FileCalls& calls = platform::FileCalls());

/// A client number as a person reads it: its trailing blanks removed.
std::string ShownNumber(const std::string& number);

} // namespace qv97::batch
