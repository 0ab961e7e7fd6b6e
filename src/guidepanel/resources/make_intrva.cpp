/** @file make_intrva.cpp Writes a sample question titles file "IntrvA.r" from a readable list
 * ("number | title" lines in UTF-8): each record holds the host's own bytes, the title line after
 * a "T" at the record's 44th byte, and a question text; the index lists the records in
 * descending record number, as a host's index need not be sorted. */
#include "platform/codepage.h"
#include "platform/settings.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Title {
    int number = 0;
    std::string text; // OEM
};

void AppendLe(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

/// The length of the UTF-8 sequence that a lead byte starts; 0 for a byte that starts none.
std::size_t SequenceLength(unsigned char lead) {
    return lead < 0x80             ? 1
           : (lead & 0xE0) == 0xC0 ? 2
           : (lead & 0xF0) == 0xE0 ? 3
           : (lead & 0xF8) == 0xF0 ? 4
                                   : 0;
}

/// Whether the sequence at the start of `sequence` (its lead byte and the continuation bytes
/// that SequenceLength gives it) is whole and names a character in its shortest form, neither a
/// surrogate nor beyond U+10FFFF.
bool IsWholeSequence(std::string_view sequence, std::size_t length) {
    if (length == 0 || length > sequence.size()) {
        return false;
    }
    const auto lead = static_cast<unsigned char>(sequence[0]);
    char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(sequence[k]);
        if ((next & 0xC0) != 0x80) {
            return false;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    return cp >= kMinimum[length] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
}

/// Whether a text is well-formed UTF-8 (no stray, overlong or surrogate sequences).
bool IsUtf8(std::string_view text) {
    while (!text.empty()) {
        const std::size_t length = SequenceLength(static_cast<unsigned char>(text.front()));
        if (!IsWholeSequence(text, length)) {
            return false;
        }
        text.remove_prefix(length);
    }
    return true;
}

std::string Trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return "";
    }
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

/// One record: 43 bytes of the host's (a label padded with blanks, never holding a "T"),
/// "T:" and the title, CR LF, and a text the panel does not read.
std::string Record(const Title& title) {
    char label[44];
    std::snprintf(label, sizeof label, "qv97 sample record %04d", title.number);
    std::string record(label);
    record.resize(43, ' ');
    record += "T:" + title.text + "\r\n";
    record += "Q" + std::to_string(title.number) + " text of the host's interview\r\n";
    return record;
}

} // namespace

int main(int argc, char** argv) {
    constexpr const char* kUsage =
        "usage: qv97_make_intrva TITLES.txt IntrvA.r\n"
        "  TITLES.txt: \"number | title\" lines in UTF-8 (number 1 to 1100, title at most 80\n"
        "  characters; lines starting with # are comments); IntrvA.r: the titles file written,\n"
        "  in the OEM code page of QV97_OEM_CODEPAGE (850 by default)\n";
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::cout << kUsage;
        return 0;
    }
    if (argc != 3) {
        std::cerr << kUsage;
        return 2;
    }
    const qv97::platform::OemCodePageChoice chosen =
        qv97::platform::ChooseOemCodePage(qv97::platform::Settings::FromEnvironment());
    if (!chosen.codepage) {
        std::cerr << "qv97_make_intrva: " << chosen.problem << "\n";
        return 2;
    }
    const qv97::platform::CodePage& codepage = *chosen.codepage;
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << "qv97_make_intrva: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::vector<Title> titles;
    std::map<int, int> lineOfNumber;
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        const std::string trimmed = Trim(line);
        if (trimmed.empty() || trimmed[0] == '#') {
            continue;
        }
        const auto bar = trimmed.find('|');
        int number = 0;
        if (bar == std::string::npos || !(std::istringstream(trimmed.substr(0, bar)) >> number) ||
            number < 1 || number > 1100) {
            std::cerr << argv[1] << ":" << lineNo << ": expected \"number | title\" (1 to 1100)\n";
            return 1;
        }
        const std::string where = std::string(argv[1]) + ":" + std::to_string(lineNo) + ": ";
        if (const auto [seen, added] = lineOfNumber.emplace(number, lineNo); !added) {
            std::cerr << where << "question " << number << " is given twice (first on line "
                      << seen->second << ")\n";
            return 1;
        }
        const std::string utf8 = Trim(trimmed.substr(bar + 1));
        if (!IsUtf8(utf8)) {
            std::cerr << where << "the title is not UTF-8\n";
            return 1;
        }
        const std::string ansi = qv97::platform::CodePage::Utf8ToAnsi(utf8);
        const std::string oem = codepage.AnsiToOem(ansi);
        if (qv97::platform::CodePage::AnsiToUtf8(codepage.OemToAnsi(oem)) != utf8) {
            std::cerr << where << "the title holds a character that code page "
                      << codepage.OemCodePage() << " lacks\n";
            return 1;
        }
        if (ansi.size() > 80) {
            std::cerr << argv[1] << ":" << lineNo << ": title longer than 80 characters\n";
            return 1;
        }
        titles.push_back({number, oem});
    }

    std::string file = "qv97 sample interview titles";
    file.resize(32, ' ');
    file.append(4, '\0'); // the index position, set below
    std::vector<std::uint32_t> positions;
    for (const Title& t : titles) {
        positions.push_back(static_cast<std::uint32_t>(file.size()));
        file += Record(t);
    }
    const auto indexAt = static_cast<std::uint32_t>(file.size());
    for (int i = 0; i < 4; ++i) {
        file[32 + static_cast<std::size_t>(i)] = static_cast<char>((indexAt >> (8 * i)) & 0xFF);
    }
    AppendLe(file, static_cast<std::uint32_t>(titles.size()), 2);
    for (std::size_t i = titles.size(); i-- > 0;) {
        AppendLe(file, 0, 2); // the host's own word
        AppendLe(file, static_cast<std::uint32_t>(titles[i].number), 2);
        AppendLe(file, positions[i], 4);
        AppendLe(file, static_cast<std::uint32_t>(Record(titles[i]).size()), 4);
    }

    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(file.data(), static_cast<std::streamsize>(file.size()));
    if (!out.flush()) {
        std::cerr << "qv97_make_intrva: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
