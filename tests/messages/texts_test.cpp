/** @file texts_test.cpp The program's own texts: every one in both languages, each language holding
 * the same places for what the caller puts in, and all of it within the Windows code page. */
#include "messages/texts.h"
#include "messages/texts_table.h"
#include "platform/codepage.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace qv97::messages {
namespace {

/// The placeholders "{n}" a text holds.
std::multiset<char> Placeholders(std::string_view text) {
    std::multiset<char> found;
    for (std::size_t i = 0; i + 2 < text.size(); ++i) {
        if (text[i] == '{' && text[i + 2] == '}') {
            found.insert(text[i + 1]);
        }
    }
    return found;
}

TEST(Texts, EveryTextHasBothLanguagesWithTheSamePlacesWithinTheWindowsCodePage) {
    for (const TextRow& row : kTextTable) {
        SCOPED_TRACE(row.english);
        EXPECT_FALSE(row.french.empty());
        EXPECT_FALSE(row.english.empty());
        EXPECT_EQ(Placeholders(row.french), Placeholders(row.english));
        for (const char language : {'F', 'A'}) {
            const std::string ansi = Text(row.id, language);
            // Nothing of the UTF-8 source was lost on the way to the Windows code page.
            EXPECT_EQ(platform::CodePage::AnsiToUtf8(ansi),
                      language == 'F' ? row.french : row.english);
        }
    }
}

TEST(Texts, PlaceholdersTakeTheCallersTextsAndAnyOtherLanguageIsEnglish) {
    EXPECT_EQ(
        Text(TextId::ClientNumberNotAFileName, 'A', {"../x"}),
        "The client number \xAB ../x \xBB cannot be used as a file name. No file was converted.");
    EXPECT_EQ(Text(TextId::NotesCannotRename, 'F', {"A.NOT", "A.MOD"}),
              "Impossible de renommer le fichier de notes A.NOT en A.MOD.");
    EXPECT_EQ(Text(TextId::NotesCannotRename, 'A', {"only one"}),
              "Cannot rename the notes file only one to {2}.");
    EXPECT_EQ(Caption('F'), "Vardonne");
    EXPECT_EQ(Caption('A'), "Tavrel");
    EXPECT_EQ(Caption('?'), "Tavrel");
}

} // namespace
} // namespace qv97::messages
