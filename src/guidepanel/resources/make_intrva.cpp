/** @file make_intrva.cpp Writes a sample question titles file "IntrvA.r" from a readable list
 * ("number | title" lines in UTF-8): each record holds the host's own bytes, the title line after
 * a "T" at the record's 44th byte, and a question text; the index lists the records in
 * descending record number, as a host's index need not be sorted. */
#include "platform/codepage.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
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
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << "qv97_make_intrva: cannot read " << argv[1] << "\n";
        return 1;
    }
    const qv97::platform::CodePage codepage = qv97::platform::CodePage::FromEnvironment();
    std::vector<Title> titles;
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
        const std::string ansi =
            qv97::platform::CodePage::Utf8ToAnsi(Trim(trimmed.substr(bar + 1)));
        if (ansi.size() > 80) {
            std::cerr << argv[1] << ":" << lineNo << ": title longer than 80 characters\n";
            return 1;
        }
        titles.push_back({number, codepage.AnsiToOem(ansi)});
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
