/** @file texts.cpp The program's own texts in the Windows code page. */
#include "messages/texts.h"

#include "messages/texts_table.h"
#include "platform/codepage.h"

namespace qv97::messages {

std::string Text(TextId id, char language) {
    // A run shows a handful of texts: each is converted when it is asked for.
    const TextRow& row = kTextTable[static_cast<std::size_t>(id)];
    return platform::CodePage::Utf8ToAnsi(language == 'F' ? row.french : row.english);
}

std::string Text(TextId id, char language, std::initializer_list<std::string_view> arguments) {
    const std::string pattern = Text(id, language);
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
