/** @file error_texts.cpp The table of the file and run-time error texts, one row per status code.
 */
#include "messages/error_texts.h"

#include <algorithm>
#include <array>

namespace qv97::messages {

namespace {

// Columns: status code, French text, English text (Windows-1252). The texts are the ones users
// know from the suite, with the blank before "!" and the trailing blank of the French 100. An empty
// French text shows the English one to French users too.
// clang-format off
constexpr std::array kErrorTexts = {
    // Success: nothing to say.
    ErrorText{0,   "", ""},
    // Operating-system file errors.
    ErrorText{2,   "Fichiers introuvables !", "Files not found !"},
    ErrorText{3,   "Chemin introuvable (n'existe pas) !", "Path not found (named) !"},
    ErrorText{4,   "Trop de fichiers ouverts !", "Too many open files !"},
    ErrorText{5,   "Acc\xE8s refus\xE9 !", "File access denied !"},
    ErrorText{6,   "", "Invalid file handle !"},
    ErrorText{12,  "", "Invalid file access code !"},
    ErrorText{15,  "Num\xE9ro d'unit\xE9 invalide !", "Invalid drive number !"},
    ErrorText{16,  "Ne peut effacer le r\xE9pertoire courant !", "Cannot remove current directory !"},
    ErrorText{17,  "", "Cannot rename across drives !"},
    // Errors of the file variables.
    ErrorText{100, "Erreur de lecture ", "Disk read error !"},
    ErrorText{101, "Disque plein !", "Disk full !"},
    ErrorText{102, "Fichier non assign\xE9 !", "File not assigned !"},
    ErrorText{103, "Fichier pas ouvert !", "File not open !"},
    ErrorText{104, "Fichier pas ouvert en lecture !", "File not open for input !"},
    ErrorText{105, "Fichier pas ouvert en \xE9" "criture !", "File not open for output !"},
    ErrorText{106, "Format num\xE9rique invalide !", "Invalid numeric format !"},
    // Device errors.
    ErrorText{150, "Disque prot\xE9g\xE9 en \xE9" "criture !", "Disk is write-protected !"},
    ErrorText{151, "Unit\xE9 inconnue !", "Unknown unit !"},
    ErrorText{152, "Unit\xE9 de disque pas pr\xEAte !", "Drive not ready !"},
    ErrorText{153, "Commande inconnue !", "Unknown command !"},
    ErrorText{154, "Erreur CRC aux donn\xE9" "es !", "CRC error in data !"},
    ErrorText{155, "", "Bad drive request structure length !"},
    ErrorText{156, "", "Disk seek error !"},
    ErrorText{157, "", "Unknown media type !"},
    ErrorText{158, "", "Sector not found !"},
    ErrorText{159, "Imprimante sans papier !", "Printer out of paper !"},
    ErrorText{160, "", "Device write fault !"},
    ErrorText{161, "", "Device read fault !"},
    ErrorText{162, "", "Hardware failure !"},
    // A pipe, a device or a socket where a file was expected: refused unread.
    ErrorText{163, "Ce n'est pas un fichier ordinaire (tube ou p\xE9riph\xE9rique) !", "Not a regular file (a pipe or a device) !"},
    // Run-time errors.
    ErrorText{200, "Division par z\xE9ro !", "Division by zero !"},
    ErrorText{201, "", "Range check error !"},
    ErrorText{202, "", "Stack overflow !"},
    ErrorText{203, "M\xE9moire insuffisante !", "Insufficient memory !"},
    ErrorText{204, "", "Invalid pointer operation !"},
    ErrorText{205, "", "Floating point overflow !"},
    ErrorText{206, "", "Floating point underflow !"},
    ErrorText{207, "", "Invalid floating point operation !"},
};
// clang-format on

static_assert(std::is_sorted(kErrorTexts.begin(), kErrorTexts.end(),
                             [](const ErrorText& a, const ErrorText& b) {
                                 return a.code < b.code;
                             }),
              "FindErrorText searches the codes in order");

} // namespace

std::span<const ErrorText> ErrorTexts() {
    return kErrorTexts;
}

const ErrorText* FindErrorText(std::uint16_t code) {
    const auto* it = std::lower_bound(
        kErrorTexts.begin(), kErrorTexts.end(), code,
        [](const ErrorText& row, std::uint16_t wanted) { return row.code < wanted; });
    return it != kErrorTexts.end() && it->code == code ? &*it : nullptr;
}

} // namespace qv97::messages
