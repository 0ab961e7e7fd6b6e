/** @file message_builder_test.cpp Tests of making message files from their readable source and of
 * printing the source back. */
#include "messages/message_builder.h"
#include "messages/message_file.h"

#include <cstring>
#include <gtest/gtest.h>
#include <stdexcept>

namespace qv97::messages {
namespace {

// Builds message files in memory with BuildMessageFile and checks their bytes, then checks the way
// back through FormatMessageSource and ParseMessageSource. Texts go in as Windows bytes with {n}
// escapes and come out as fixed-size records in OEM 850, placed by message number. RecordAt picks
// one record out of the bytes for the field checks. The last test joins the three functions:
// build, print, parse and build again must give the records back, less an empty one at the end.
const platform::CodePage kOem850(850);

// Numbers count from 1, so record 3 starts at byte 2 * 163 = 326. Nothing compares the number with
// the size of the file: ask only for records it has.
TypErrorRecord RecordAt(const std::vector<std::uint8_t>& file, std::size_t number) {
    TypErrorRecord record;
    std::memcpy(&record, file.data() + (number - 1) * sizeof record, sizeof record);
    return record;
}

TEST(BuildMessageFile, RecordsInTheFileLayoutWithGapsLeftEmpty) {
    // Message 3 comes before message 1 and there is no message 2: the number, not the order in the
    // list, decides the place of a record.
    const auto file = BuildMessageFile(
        {{3, 9, "R\xE9pondre ?{159}Titre", "Answer ?{159}Title"}, {1, 5, "Un", "One"}}, kOem850);
    // A record is 1 byte of type and two texts of 1 length byte and 80 characters: 1 + 81 + 81 =
    // 163. A wrong size stops the test here, as the lines below index into the file.
    ASSERT_EQ(file.size(), 3 * 163U);
    // Message 1 byte by byte: type, French length and text, English at offset 82.
    EXPECT_EQ(file[0], 5);
    EXPECT_EQ(file[1], 2);
    EXPECT_EQ(std::string(file.begin() + 2, file.begin() + 4), "Un");
    EXPECT_EQ(file[82], 3);
    EXPECT_EQ(std::string(file.begin() + 83, file.begin() + 86), "One");

    const TypErrorRecord gap = RecordAt(file, 2);
    EXPECT_EQ(gap.ErrorType, kEmptyMessageType);
    EXPECT_TRUE(gap.FrenchMessage.empty());
    EXPECT_TRUE(gap.EnglishMessage.empty());

    // The French text in OEM 850 ("é" is 0x82) with the separator byte kept as written.
    const TypErrorRecord third = RecordAt(file, 3);
    EXPECT_EQ(third.ErrorType, 9);
    EXPECT_EQ(third.FrenchMessage.view(), "R\x82pondre ?\x9FTitre");
}

TEST(BuildMessageFile, EscapesGiveRawBytes) {
    struct Case {
        std::string source;
        std::string bytes;
    };
    // An escape gives one byte and its result is not read again: {123} yields an opening brace,
    // and the 159} after it stays text. The string with the zero byte needs its length 3, or it
    // would end after the a.
    const Case cases[] = {
        {"{159}", "\x9F"},  {"{123}159}", "{159}"}, {"a{0}b", std::string("a\0b", 3)},
        {"{256}", "{256}"}, // not a byte: taken as written
        {"{x}", "{x}"},     {"{1234}", "{1234}"},   {"{", "{"},
        {"{}", "{}"},       {"^~", "^~"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        const auto file = BuildMessageFile({{1, 0, c.source, ""}}, kOem850);
        EXPECT_EQ(RecordAt(file, 1).FrenchMessage.view(), c.bytes);
    }
}

TEST(BuildMessageFile, RefusesWhatARecordCannotHold) {
    // 79 letters and two escapes make 81 bytes, one more than a text holds. The last entry uses
    // number 2 twice.
    const std::vector<std::vector<MessageSource>> bad = {
        {{1, 0, std::string(81, 'x'), ""}},
        {{1, 0, "", std::string(79, 'x') + "{1}{2}"}},
        {{0, 0, "", ""}},
        {{-5, 0, "", ""}},
        {{2, 0, "", ""}, {2, 1, "", ""}},
    };
    for (const auto& messages : bad) {
        EXPECT_THROW(BuildMessageFile(messages, kOem850), std::invalid_argument);
    }
    EXPECT_NO_THROW(BuildMessageFile({{1, 0, std::string(80, 'x'), "{1}"}}, kOem850));
    EXPECT_TRUE(BuildMessageFile({}, kOem850).empty());
}

TEST(ParseMessageSource, BlocksCommentsAndLineEnds) {
    const auto messages = ParseMessageSource("# messages of the reader\r\n"
                                             "\n"
                                             "[32] type=5\r\n"
                                             "fr=Remplacer le fichier ~ ?{159}Confirmation\r\n"
                                             "en=Replace file ~ ? \n"
                                             "[7]\n"
                                             "en=Caf\xC3\xA9\n");
    ASSERT_EQ(messages.size(), 2U);
    EXPECT_EQ(messages[0].number, 32);
    EXPECT_EQ(messages[0].type, 5);
    EXPECT_EQ(messages[0].french, "Remplacer le fichier ~ ?{159}Confirmation");
    EXPECT_EQ(messages[0].english, "Replace file ~ ? "); // kept as written, trailing blank too
    EXPECT_EQ(messages[1].number, 7);
    EXPECT_EQ(messages[1].type, 0);
    EXPECT_EQ(messages[1].french, "");
    EXPECT_EQ(messages[1].english, "Caf\xE9");
}

TEST(ParseMessageSource, MistakesNameTheirLine) {
    struct Case {
        std::string source;
        std::string line;
    };
    const Case cases[] = {
        {"fr=no block yet\n", "line 1:"},
        {"[1]\nxx=unknown key\n", "line 2:"},
        {"[0]\n", "line 1:"},
        {"[40000]\n", "line 1:"},
        {"[1] type=256\n", "line 1:"},
        {"[1] kind=5\n", "line 1:"},
        {"[1\n", "line 1:"},
        {"\n\n[1]\nen=\xC4\x81\n", "line 4:"}, // a letter the Windows code page lacks
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        try {
            ParseMessageSource(c.source);
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.line, 0), 0U) << e.what();
        }
    }
}

TEST(FormatMessageSource, BuildsTheSameFileAgain) {
    std::vector<std::uint8_t> file =
        BuildMessageFile({{1, 0, "^Fichier ~ endommag\xE9{159} Erreur ", "File ~ damaged"},
                          {4, 7, "{123}accolade{13}{0}", "Box \xC9{200}"},
                          {5, kEmptyMessageType, "", ""}},
                         kOem850);
    const std::string source = FormatMessageSource(file, kOem850);
    EXPECT_NE(source.find("fr=^Fichier ~ endommag\xC3\xA9{159} Erreur \n"), std::string::npos)
        << source;
    // Five records go in and four come out: the empty 2 and 3 return because 4 follows them, while
    // nothing after 5 brings it back.
    EXPECT_EQ(BuildMessageFile(ParseMessageSource(source), kOem850),
              std::vector<std::uint8_t>(file.begin(), file.begin() + 4 * 163))
        << "the empty record at the end is not written back";

    file.push_back(0);
    EXPECT_NE(FormatMessageSource(file, kOem850).find("# 1 bytes"), std::string::npos);
}

} // namespace
} // namespace qv97::messages
