/** @file names.cpp Client file names and the checks that keep outside names inside their
 * directories. */
#include "clientstore/names.h"

#include "model/host_parameters.h"

#include <algorithm>

namespace qv97::store {

// Pads a short number to nine characters first, so "MODEL1" becomes "MODEL1___". Characters past
// the ninth are left alone.
void ArrangerNom(std::string& Nom) {
    if (Nom.size() < 9) {
        Nom.resize(9, ' ');
    }
    const bool allBlank =
        std::all_of(Nom.begin(), Nom.begin() + 9, [](char c) { return c == ' '; });
    // A leading blank followed by other characters is kept; only an entirely blank number has its
    // first character replaced.
    for (std::size_t i = allBlank ? 0 : 1; i < 9; ++i) {
        if (Nom[i] == ' ') {
            Nom[i] = '_';
        }
    }
}

std::string ClientFileName(std::string_view NameFile, char editionCode, char yearDigit) {
    std::string name(NameFile.substr(0, 9));
    ArrangerNom(name);
    name.resize(9);
    name += (editionCode == kEditionM) ? kEditionM : kEditionWithQuebecReturn;
    name += yearDigit;
    name.insert(8, ".");
    return name;
}

// The year digit is what gets replaced, so this year's and last year's files of one client share a
// backup name: both "MODEL1__._J7" and "MODEL1__._J6" give "MODEL1__._JK".
std::string BackupFileName(std::string_view fileName) {
    std::string backup(fileName);
    if (!backup.empty()) {
        backup.back() = 'K';
    }
    return backup;
}

std::string WithTrailingSeparator(std::string_view directory) {
    std::string dir(directory);
    // An empty directory stays empty; adding a separator would turn a relative path into one from
    // the root.
    if (!dir.empty() && dir.back() != '\\' && dir.back() != '/') {
        dir += '\\';
    }
    return dir;
}

namespace {
bool IsPlainNameChar(unsigned char c) {
    if (c < 32 || c == 127) {
        return false;
    }
    switch (c) {
    case '/':
    case '\\':
    case ':':
    case '*':
    case '?':
    case '"':
    case '<':
    case '>':
    case '|':
        return false;
    default:
        return true;
    }
}

// An empty name passes, so callers must rule out blank names first.
bool IsPlainName(std::string_view name) {
    if (name.find("..") != std::string_view::npos) {
        return false;
    }
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return IsPlainNameChar(static_cast<unsigned char>(c)); });
}
} // namespace

bool IsSafeClientNumber(std::string_view NoClient) {
    // An empty number would name the file "________" of no client.
    if (NoClient.find_first_not_of(' ') == std::string_view::npos) {
        return false;
    }
    // "?????????" is the host's "no client chosen" and is handled before any file is named.
    if (NoClient.find_first_not_of('?') == std::string_view::npos) {
        // Accepted here although '?' is not a plain character; CheckClientNumber still refuses any
        // number containing one.
        return true;
    }
    return IsPlainName(NoClient);
}

bool IsSafeNoteName(std::string_view FileName) {
    // For a name of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the
    // trimmed name is empty and refused.
    const std::string_view trimmed = FileName.substr(0, FileName.find_last_not_of(' ') + 1);
    if (trimmed.empty() || trimmed == ".") {
        return false;
    }
    return IsPlainName(FileName);
}

} // namespace qv97::store
