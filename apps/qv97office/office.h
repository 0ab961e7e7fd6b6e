/** @file office.h A sample office: clients of last year made from one sample client, each with
 * its own number, names and amounts, and with the cases a carry-forward meets (no spouse, a
 * spouse or a taxpayer who died, pages of forms carried or not, notes attached to forms, no
 * Quebec return). */
#pragma once

#include "client_json.h"

#include <cstddef>
#include <string>

namespace qv97::office {

/// The number of the index-th client of a sample office (nine digits, distinct for every index
/// below 10,000,000).
std::string ClientNumber(std::size_t index);

/// The JSON form (docs/FORMAT.md) of the index-th client, varied from `sample`, the JSON form
/// of a client of last year.
clientjson::Json VariedClient(const clientjson::Json& sample, std::size_t index);

/// Writes `count` varied clients as last year's client files into `directory` (file names for
/// the edition code J). Throws clientjson::Error when one cannot be written.
void WriteOffice(const clientjson::Json& sample, const std::string& directory, std::size_t count);

} // namespace qv97::office
