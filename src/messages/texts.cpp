/** @file texts.cpp The program's own texts, converted once to the Windows code page. */
#include "messages/texts.h"

#include "messages/texts_table.h"
#include "platform/codepage.h"

#include <array>

namespace qv97::messages {

namespace {

struct AnsiTexts {
    std::array<std::string, kTextCount> french;
    std::array<std::string, kTextCount> english;
};

const AnsiTexts& Converted() {
    static const AnsiTexts texts = [] {
        AnsiTexts t;
        for (const TextRow& row : kTextTable) {
            const auto i = static_cast<std::size_t>(row.id);
            t.french[i] = platform::CodePage::Utf8ToAnsi(row.french);
            t.english[i] = platform::CodePage::Utf8ToAnsi(row.english);
        }
        return t;
    }();
    return texts;
}

} // namespace

const std::string& Text(TextId id, char language) {
    const auto i = static_cast<std::size_t>(id);
    const AnsiTexts& texts = Converted();
    return language == 'F' ? texts.french[i] : texts.english[i];
}

std::string Text(TextId id, char language, std::initializer_list<std::string_view> arguments) {
    const std::string& pattern = Text(id, language);
    std::string out;
    out.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const std::size_t n = i + 2 < pattern.size() && pattern[i] == '{' && pattern[i + 2] == '}'
                                  ? static_cast<std::size_t>(pattern[i + 1] - '0')
                                  : 0;
        if (n >= 1 && n <= arguments.size()) {
            out += *(arguments.begin() + (n - 1));
            i += 2;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

} // namespace qv97::messages
