/** @file host_files.cpp Client file paths, the model directory, the host's parameter file and
 * the deletion of the host's working files. */
#include "clientstore/host_files.h"

#include "clientstore/names.h"
#include "clientstore/print_setting.h"
#include "messages/error_reporting.h"
#include "model/host_parameters.h"
#include "multipage/page_store.h"
#include "multipage/utilities.h"
#include "platform/settings.h"

#include <algorithm>

namespace qv97::store {

namespace {
// Serves both as the read limit of the parameter line and as the width to which IOParam pads it,
// so every position up to 100 exists afterwards.
constexpr std::size_t kParamLength = 100;
/// The parameters up to the edition code (position 11), which decides the Quebec return.
constexpr std::size_t kMinParamLength = 11;
constexpr std::size_t kModelPathLength = 255;
constexpr std::string_view kModelConfig = "FJ7TPMOD.CFG";
} // namespace

char ProductCodeFromEnvironment() {
    return platform::Settings::FromEnvironment().productCode;
}

std::string CompFileName(const ClientStore& s, std::string_view Path, std::string_view FileName) {
    return std::string(Path) + ClientFile(FileName, s.client.EditionCode(), s.Conversion);
}

std::string CompFileNameLastYear(const ClientStore& s, std::string_view Path,
                                 std::string_view FileName) {
    return std::string(Path) + ClientFileLastYear(FileName, s.client.EditionCode());
}

std::string ModelFile(const ClientModel& c) {
    return std::string(c.ParamAt(kModelChoicePosition) == '2' ? kModelClient2 : kModelClient1);
}

std::uint16_t PathPourClientModel(ClientStore& s, std::string& CheminModel) {
    auto& files = s.rep.sys.files;
    if (s.client.ParamAt(kModelDirectoryPosition) == 'Y' && ExistFichier(files, kModelConfig)) {
        auto line = files.ReadFirstLine(kModelConfig, kModelPathLength);
        if (const std::uint16_t status = files.IoResult(); status == platform::status::kNotAFile) {
            messages::DisplayWarningWindow(s.rep, kModelConfig, status);
            return status;
        }
        if (line.has_value() && std::any_of(line->begin(), line->end(), [](char c) {
                return static_cast<unsigned char>(c) < 32;
            })) {
            // Bytes no directory name holds (a file of zeros, a binary file): no directory is
            // guessed from them.
            messages::ReportFileFailure(s.rep, kModelConfig, platform::status::kDiskRead,
                                        messages::TextId::ConfigNotText);
            return platform::status::kDiskRead;
        }
        if (line.has_value()) {
            RightTrim(*line);
            if (!line->empty()) {
                CheminModel = WithTrailingSeparator(*line);
                return 0;
            }
        }
        // An unreadable or empty configuration file leaves the standard model directory.
    }
    CheminModel = s.ExecutePath + "\\DATA\\";
    return 0;
}

namespace {

/// Takes the status of a search of the working directory: true when it was listed whole. A
/// search that finds nothing (or no directory) is no failure of a deletion; a directory that
/// cannot be listed, or not to its end, is (reported, in `s.Result`): its files would stay and
/// mix with the next client's.
bool ListedWhole(ClientStore& s) {
    const std::uint16_t listed = s.rep.sys.files.IoResult();
    if (listed != 0 && listed != platform::status::kFileNotFound &&
        listed != platform::status::kPathNotFound) {
        messages::DisplayWarningWindow(s.rep, s.SwapFile, listed);
        s.Result = listed;
        return false;
    }
    return true;
}

} // namespace

void EraseTMPFiles(ClientStore& s, std::string_view FileMask) {
    auto& files = s.rep.sys.files;
    const platform::FileServices::Operation operation(files);
    s.Result = 0;
    const auto matches = files.FindNames(s.SwapFile + std::string(FileMask));
    if (!ListedWhole(s)) {
        return;
    }
    for (const auto& entry : matches) {
        files.Erase(entry.path);
        messages::CheckFileWarning(s.rep, entry.path, s.Result);
        if (s.Result != 0) {
            return;
        }
    }
}

// Leaves Result untouched, so a caller cannot learn from it whether a list was deleted.
void EraseLstFiles(ClientStore& s) {
    auto& files = s.rep.sys.files;
    const platform::FileServices::Operation operation(files);
    for (const char* name : {"prnlst1.lst", "prnlstp1.lst"}) {
        const std::string path = s.SwapFile + name;
        if (ExistFichier(files, path)) {
            files.Erase(path);
            files.ClearPending();
        }
    }
}

void EraseAllTMPFiles(ClientStore& s) {
    auto& files = s.rep.sys.files;
    const platform::FileServices::Operation operation(files);
    s.Result = 0;
    // One search of the directory serves every mask: the masks delete, in their order, what it
    // holds.
    std::vector<platform::DirEntry> entries = files.FindNames(s.SwapFile + "*.*");
    if (!ListedWhole(s)) {
        return;
    }
    const auto erase = [&](std::string_view mask) {
        for (auto it = entries.begin(); it != entries.end();) {
            if (!platform::MatchDosWildcard(mask, it->name)) {
                ++it;
                continue;
            }
            files.Erase(it->path);
            messages::CheckFileWarning(s.rep, it->path, s.Result);
            if (s.Result != 0) {
                return false;
            }
            it = entries.erase(it);
        }
        return true;
    };
    if (!erase("buffer.TMP") || !erase("noclient.TMP") || !erase("statust1.TMP")) {
        return;
    }
    DetruitToutPtrMultipage(s.pages, s.client);
    if (!erase("???1.DTA") || !erase("???2.DTA") || !erase("????????.NOT")) {
        return;
    }
    if (s.client.HasQuebecReturn() && !erase("CLIENT.TM?")) {
        return;
    }
    // The print lists last; their errors are not reported.
    for (const char* name : {"prnlst1.lst", "prnlstp1.lst"}) {
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            if (platform::MatchDosWildcard(name, it->name)) {
                files.Erase(it->path);
                files.ClearPending();
                entries.erase(it);
                break;
            }
        }
    }
}

std::string TemporaryDirectoryOf(std::string_view ExecutePath) {
    return std::string(ExecutePath) + "\\tmp\\";
}

std::string ParamFileName(std::string_view ExecutePath) {
    return std::string(ExecutePath) + "\\INFO97.PRM";
}

// The order of the tests decides the message: a five-character line holding a control character is
// reported as not text, not as too short.
std::optional<messages::TextId> ParamLineDamage(std::string_view line) {
    if (line.empty()) {
        return messages::TextId::ParamEmpty;
    }
    const bool text = std::all_of(line.begin(), line.end(), [](char ch) {
        // Without the unsigned conversion, accented OEM characters would be negative where char is
        // signed and fail the test; byte 0x82 must count as 130.
        const auto c = static_cast<unsigned char>(ch);
        return (c >= 32 && c != 127) || c == '\t';
    });
    if (!text) {
        return messages::TextId::ParamNotText;
    }
    // Ten characters are refused and eleven accepted, since position 11 is the last one required.
    if (line.size() < kMinParamLength) {
        return messages::TextId::ParamTooShort;
    }
    return std::nullopt;
}

std::uint16_t IOParam(ClientStore& s, int CodeOpr) {
    // Any other operation code reports success without reading the file or changing Param.
    if (CodeOpr != 1) {
        return 0;
    }
    auto& files = s.rep.sys.files;
    const std::string fileName = ParamFileName(s.ExecutePath);
    auto line = files.ReadFirstLine(fileName, kParamLength);
    std::uint16_t status = files.IoResult();
    // A read can succeed and still yield no line. Making that an error guarantees that the line
    // dereferenced below exists.
    if (status == 0 && !line.has_value()) {
        status = platform::status::kDiskRead;
    }
    if (status != 0) {
        messages::DisplayWarningWindow(s.rep, fileName, status);
        return status;
    }
    if (const auto damage = ParamLineDamage(*line)) {
        messages::ReportFileFailure(s.rep, fileName, platform::status::kDiskRead, *damage);
        return platform::status::kDiskRead;
    }
    std::string param = line->substr(0, kParamLength);
    // A line of 40 characters gains 60 blanks, so positions missing from the file read as blank.
    param.resize(kParamLength, ' ');
    // Index 7 is position 8, counted from one. A blank or any letter other than 'F' becomes 'A'.
    if (param[7] != 'F') {
        param[7] = 'A';
    }
    // Assigned only after every check has passed, which keeps the previous Param on each failure
    // path.
    s.client.Param = param;
    return 0;
}

} // namespace qv97::store
