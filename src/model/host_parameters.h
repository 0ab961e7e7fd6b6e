/** @file host_parameters.h The host's parameter string as the client store and the conversion
 * read it: the positions they look at, the edition codes, and the numbers of the model clients. */
#pragma once

#include <cstddef>
#include <string_view>

namespace qv97::model {

/// 1-based positions in the host's 100-character parameter string (ClientModel::Param).
inline constexpr std::size_t kLanguagePosition = 8;        ///< 'F' French, else English
inline constexpr std::size_t kModelDirectoryPosition = 10; ///< 'Y': the directory of FJ7TPMOD.CFG
inline constexpr std::size_t kEditionCodePosition = 11;    ///< the edition (kEdition...)
inline constexpr std::size_t kModelChoicePosition = 41;    ///< '2': the second model client

/// The edition whose clients also have a Quebec return (and whose file names end in "J").
inline constexpr char kEditionWithQuebecReturn = 'J';
/// The edition whose file names end in "M"; every other code names its files with "J".
inline constexpr char kEditionM = 'M';

/// The model clients this year's files are made from ("MODEL2" when the host chooses it), as
/// 9-character client numbers.
inline constexpr std::string_view kModelClient1 = "MODEL1   ";
inline constexpr std::string_view kModelClient2 = "MODEL2   ";
/// The numbers of the model clients of the suite's first editions: their files are read as
/// stored, never scrambled.
inline constexpr std::string_view kOldModelClient1 = "MODEL192 ";
inline constexpr std::string_view kOldModelClient2 = "MODEL292 ";

} // namespace qv97::model
