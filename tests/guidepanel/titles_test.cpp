/** @file titles_test.cpp Reading the question titles file: order by record number, the title's
 * bounds, the code page, and files that break the rules without taking the reader outside its
 * table or buffer. */
#include "guidepanel/titles.h"
#include "panel_fixture.h"

#include <gtest/gtest.h>

namespace qv97::guidepanel::testing {
namespace {

class Titles : public ::testing::Test {
protected:
    QuestionTitles Read(const TitlesFileBuilder& builder) {
        builder.WriteTo(Path());
        return ReadQuestionTitles(files, codepage, Path().string());
    }
    QuestionTitles ReadBytes(const std::string& bytes) {
        TitlesFileBuilder::WriteFile(Path(), bytes);
        return ReadQuestionTitles(files, codepage, Path().string());
    }
    [[nodiscard]] std::filesystem::path Path() const { return dir.path() / "IntrvA.r"; }

    TempDir dir{"qv97-titles"};
    platform::FileServices files;
    platform::CodePage codepage{850};
};

using Titled = std::vector<std::string>;

TEST_F(Titles, ListedByRecordNumberNotByIndexOrder) {
    TitlesFileBuilder b;
    b.Add(30, TitlesFileBuilder::Record("Thirty"))
        .Add(2, TitlesFileBuilder::Record("Two"))
        .Add(1100, TitlesFileBuilder::Record("Never listed"))
        .Add(7, TitlesFileBuilder::Record("Seven"));
    const QuestionTitles t = Read(b);
    EXPECT_EQ(t.status, 0);
    EXPECT_EQ(t.titles, (Titled{"Two", "Seven", "Thirty"}));
}

TEST_F(Titles, TitleEndsAtALineEndOrAfterEightyCharacters) {
    const std::string long100(100, 'x');
    TitlesFileBuilder b;
    b.Add(1, TitlesFileBuilder::Record(long100))
        .Add(2, TitlesFileBuilder::Record("Up to CR", "\rrest"))
        .Add(3, TitlesFileBuilder::Record("Up to LF", "\nrest"))
        .Add(4, TitlesFileBuilder::Record("At the end of the record", ""));
    EXPECT_EQ(Read(b).titles,
              (Titled{std::string(80, 'x'), "Up to CR", "Up to LF", "At the end of the record"}));
}

TEST_F(Titles, SearchForTheTitleStartsAtTheFortyFourthByte) {
    std::string early = "T=" + std::string(60, '.') + "T=Late title\r\n";
    early[20] = 'T';
    TitlesFileBuilder b;
    b.Add(1, early);
    EXPECT_EQ(Read(b).titles, (Titled{"Late title"}));
}

TEST_F(Titles, TitlesAreConvertedFromTheOemCodePage) {
    TitlesFileBuilder b;
    b.Add(1, TitlesFileBuilder::Record("D\x82penses m\x82"
                                       "dicales")); // OEM 850 e-acute
    EXPECT_EQ(Read(b).titles, (Titled{"D\xE9penses m\xE9"
                                      "dicales"}));
}

TEST_F(Titles, RecordWithoutTitleMarkerKeepsItsPlaceWithAnEmptyTitle) {
    TitlesFileBuilder b;
    b.Add(1, std::string(50, '.')).Add(2, TitlesFileBuilder::Record("Second"));
    b.Add(3, std::string(43, '.') + "T"); // "T" as the last byte: nothing after it
    EXPECT_EQ(Read(b).titles, (Titled{"", "Second", ""}));
}

TEST_F(Titles, RecordLongerThanTheBufferIsReadOnlyUpToSixHundredBytes) {
    TitlesFileBuilder b;
    b.Add(1, std::string(43, '.') + std::string(700, '.') + "T=Beyond the buffer\r\n");
    b.Add(2, TitlesFileBuilder::Record("Long but early") + std::string(2000, 'z'));
    b.Add(3, std::string(590, '.') + "T=Cut at the buffer's end");
    EXPECT_EQ(Read(b).titles, (Titled{"", "Long but early", "Cut at t"}));
}

TEST_F(Titles, OnlyTheLowSixteenBitsOfTheLengthCount) {
    TitlesFileBuilder b;
    b.AddWithLength(1, TitlesFileBuilder::Record("Sixteen bits"), 0x10000 + 60);
    b.AddWithLength(2, TitlesFileBuilder::Record("Nothing read"), 0x20000);
    EXPECT_EQ(Read(b).titles, (Titled{"Sixteen bits", ""}));
}

TEST_F(Titles, IndexEntriesOutsideTheTableAreLeftOut) {
    TitlesFileBuilder b;
    b.Add(0, TitlesFileBuilder::Record("Zero"))
        .Add(-1, TitlesFileBuilder::Record("Negative"))
        .Add(1101, TitlesFileBuilder::Record("Beyond"))
        .Add(32767, TitlesFileBuilder::Record("Far beyond"))
        .Add(1099, TitlesFileBuilder::Record("Last listed"))
        .Add(1, TitlesFileBuilder::Record("First"));
    EXPECT_EQ(Read(b).titles, (Titled{"First", "Last listed"}));
}

TEST_F(Titles, ShortFilesAreNoError) {
    EXPECT_EQ(ReadBytes("").status, 0);
    EXPECT_TRUE(ReadBytes(std::string(20, 'H')).titles.empty());

    // An index that promises more entries than the file holds: the missing entries read as
    // zero, so nothing new is listed.
    TitlesFileBuilder b;
    b.Add(5, TitlesFileBuilder::Record("Only one"));
    std::string bytes = b.Bytes();
    const std::size_t countAt = bytes.size() - 12 - 2;
    bytes[countAt] = 40;
    const QuestionTitles t = ReadBytes(bytes);
    EXPECT_EQ(t.status, 0);
    EXPECT_EQ(t.titles, (Titled{"Only one"}));

    // A record position beyond the end of the file gives an empty title.
    TitlesFileBuilder far;
    far.Add(1, TitlesFileBuilder::Record("Here"));
    std::string farBytes = far.Bytes();
    const std::size_t positionAt = farBytes.size() - 8;
    farBytes[positionAt + 2] = 0x70; // position far beyond the end
    EXPECT_EQ(ReadBytes(farBytes).titles, (Titled{""}));
}

TEST_F(Titles, AnIndexEntryCutShortTakesNothingFromTheEntryBefore) {
    // The last entry of the index names record 2 and is cut by the end of the file after its
    // record number, inside its position, after its position, or not at all. What was not read
    // is zero: record 2 never shows the title of record 1.
    TitlesFileBuilder b;
    b.Add(1, TitlesFileBuilder::Record("First")).Add(2, TitlesFileBuilder::Record("Second"));
    const std::string whole = b.Bytes();
    const struct {
        std::size_t keptOfLastEntry;
        Titled titles;
    } cases[] = {
        {4, {"First"}},     // no position: record 2 has no record
        {6, {"First", ""}}, // the low half of its position, no length: nothing read
        {8, {"First", ""}}, // its position, no length
        {12, {"First", "Second"}},
    };
    for (const auto& c : cases) {
        const QuestionTitles t = ReadBytes(whole.substr(0, whole.size() - 12 + c.keptOfLastEntry));
        EXPECT_EQ(t.status, 0) << c.keptOfLastEntry;
        EXPECT_EQ(t.titles, c.titles) << c.keptOfLastEntry << " bytes of the last entry";
    }
}

TEST_F(Titles, MissingFileReportsFileNotFound) {
    const QuestionTitles t = ReadQuestionTitles(files, codepage, (dir.path() / "none.r").string());
    EXPECT_EQ(t.status, platform::status::kFileNotFound);
    EXPECT_TRUE(t.titles.empty());
    EXPECT_EQ(IoErrorMessage(t.status), "File not found");
    EXPECT_EQ(IoErrorMessage(100), "Disk read error");
    EXPECT_EQ(IoErrorMessage(999), "I/O error 999");
}

TEST_F(Titles, TheNameIsFoundWhateverTheCaseOfItsLetters) {
    TitlesFileBuilder b;
    b.Add(1, TitlesFileBuilder::Record("Any case"));
    b.WriteTo(dir.path() / "INTRVA.R");
    EXPECT_EQ(ReadQuestionTitles(files, codepage, (dir.path() / "IntrvA.r").string()).titles,
              (Titled{"Any case"}));
}

TEST_F(Titles, TheProjectsSampleFileListsItsReadableTitles) {
    const QuestionTitles t =
        ReadQuestionTitles(files, codepage, std::string(SAMPLE_DIR) + "/IntrvA.r");
    EXPECT_EQ(t.status, 0);
    ASSERT_EQ(t.titles.size(), 90U);
    EXPECT_EQ(t.titles.front(), "Identification of the taxpayer");
    EXPECT_EQ(t.titles[5], "Residence in Qu\xE9"
                           "bec");
    EXPECT_EQ(t.titles.back(), "Elections Canada");
}

} // namespace
} // namespace qv97::guidepanel::testing
