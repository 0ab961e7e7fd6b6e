/** @file writer_test.cpp Writing client files: the first record, the packing of table entries
 * into records, the selections kept to the federal table, the page records with their markers,
 * the note records and the order of the records. */
#include "clientstore/scrambling.h"
#include "clientstore/writer.h"
#include "multipage/page_store.h"
#include "store_fixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace qv97::store {
namespace {

// Fills the tables and pages of an in-memory client, encodes it into a vector of records and
// compares these with the expected entries. The store refers to the fixture's own client and page
// lists, so what a test sets directly is what gets encoded. The helpers of the fixture then split
// the result by record kind and list its entries. Encoding also changes the client, so some tests
// check its state afterwards.
class WriterTest : public StoreTest {
protected:
    // This is not a model number, so texts are scrambled once a test sets a non-zero RandCode;
    // tests that leave the code alone can compare plain texts.
    WriterTest() { client.NoClient.Assign("CLIENT1  "); }

    std::vector<FicClient> Encode(const std::vector<Note>& noteFiles = {}) {
        return EncodeClientFile(store, noteFiles);
    }
};

// Without any value, the table records still carry the person markers: position 32767 with 1 and 2
// in the numbers, the texts 1 and 2 in the other list. The override marker 32766 follows in the
// numbers. A Quebec return adds one record of each type, B and F.
TEST_F(WriterTest, AnEmptyClientStillHasBothPersonMarkers) {
    client.RandCode = 5;
    const auto records = Encode();
    EXPECT_EQ(Kinds(records), "1AE");
    // The 0.001 goes through R because Real48 rounds it differently from a double, and the
    // comparison is exact.
    EXPECT_EQ(NumEntriesOf(OfKind(records, 'A').at(0)),
              (std::vector<NumPair>{{32767, 1}, {32767, 2}, {32766, R(0.001).ToDouble()}}));
    const auto texts = AlpEntriesOf(OfKind(records, 'E').at(0));
    ASSERT_EQ(texts.size(), 2U);
    EXPECT_EQ(texts[0].first, 32767);
    EXPECT_EQ(DecoderAlpha(texts[0].second, 5, "CLIENT1  "), "1");
    EXPECT_NE(texts[1].second, "2"); // person markers are scrambled too
    EXPECT_EQ(DecoderAlpha(texts[1].second, 5, "CLIENT1  "), "2");

    QuebecClient();
    EXPECT_EQ(Kinds(Encode()), "1ABEF");
}

// With 60 values, the marker of person 1 is entry 1, the fields take entries 2 to 61, the spouse's
// marker 62 and the override marker 63. One more value moves the spouse's marker to 63 and the
// override marker into a second record.
TEST_F(WriterTest, SixtyThreeEntriesFillOneRecordAndTheSixtyFourthStartsAnother) {
    // Person markers and the override marker make 3 entries besides the values.
    for (int f = 1; f <= 60; ++f) {
        (*client.NT1)[1][f] = R(f);
    }
    auto numeric = OfKind(Encode(), 'A');
    ASSERT_EQ(numeric.size(), 1U);
    EXPECT_EQ(numeric[0].NumPos(63), 32766);

    (*client.NT1)[1][61] = R(61);
    numeric = OfKind(Encode(), 'A');
    ASSERT_EQ(numeric.size(), 2U);
    EXPECT_EQ(numeric[0].NumPos(63), 32767); // the spouse's marker closes the full record
    EXPECT_EQ(NumEntriesOf(numeric[1]), (std::vector<NumPair>{{32766, R(0.001).ToDouble()}}));
    EXPECT_TRUE(numeric[1].NumValeur(2).IsZero()); // the last record ends with a zero entry
}

// Fields 4801 to 5260 of the numbers and 673 to 742 of the texts are left out; the fields chosen
// below straddle each edge. The numeric window applies to the override table too, whose entries
// follow the 32766 marker.
TEST_F(WriterTest, ThePageWindowIsNotWrittenButTheFieldsAroundItAre) {
    for (const int f : {4800, 4801, 5260, 5261}) {
        (*client.NT1)[2][f] = R(f);
        (*client.TableOverT1)[f] = 3;
    }
    for (const int f : {672, 673, 742, 743}) {
        (*client.AT1)[1][f].Assign("t");
    }
    const auto records = Encode();
    EXPECT_EQ(NumEntriesOf(OfKind(records, 'A').at(0)),
              (std::vector<NumPair>{{32767, 1},
                                    {32767, 2},
                                    {4800, 4800},
                                    {5261, 5261},
                                    {32766, R(0.001).ToDouble()},
                                    {4800, 3},
                                    {5261, 3}}));
    const auto texts = AlpEntriesOf(OfKind(records, 'E').at(0));
    ASSERT_EQ(texts.size(), 4U);
    EXPECT_EQ(texts[1].first, 672);
    EXPECT_EQ(texts[2].first, 743);
}

// Each selection takes three entries at the end of the numeric list, so slot 1 gives (32765, 2),
// (3, 71) and (1234, TransZero). A plain zero value would end the list on reading, which is why
// TransZero takes its place. The unused slots 2 to 4 leave no gap.
TEST_F(WriterTest, SelectionsAreWrittenWithTransZeroForZeros) {
    (*client.TransSel)[1] = {true, 2, 3, 71, 1234, Real48{}};
    (*client.TransSel)[5] = {true, 1, 0, 0, 2000, R(12.5)};
    const auto numeric = NumEntriesOf(OfKind(Encode(), 'A').at(0));
    const std::vector<NumPair> selections(numeric.end() - 6, numeric.end());
    const double zero = TransZero.ToDouble();
    EXPECT_EQ(selections, (std::vector<NumPair>{{32765, 2},
                                                {3, 71},
                                                {1234, zero},
                                                {32765, 1},
                                                {0, zero}, // form 0 would end the record
                                                {2000, 12.5}}));
}

TEST_F(WriterTest, FirstRecordIsBuiltFromTheTablesAndTheIdentity) {
    auto& n = *client.NT1;
    auto& a = *client.AT1;
    n[1][798] = R(5145551234.0);
    n[2][3] = R(123456789);
    n[1][1000] = R(1);
    a[1][2].Assign("Tremblay-Lachance-Ouellet");
    a[1][282].Assign("Fran\xE7oise");
    a[2][2].Assign("Roy");
    a[2][282].Assign("Jean");
    client.MotPasse.Assign("SECRET");
    client.RandCode = 99;
    client.Converti = true;
    client.DateImpression = 19980301;
    client.EFileStatut.Assign("11111111111111");
    client.ImprimeConjoint = true;
    client.EFilingCj = true;
    (*client.TabInput)[2][71] = true;
    (*client.TabF9Tp1)[2][255] = true;
    (*client.TabInputTp1)[1][1] = true;

    const FirstRecord f = ReadFirstRecord(Encode().at(0));
    EXPECT_EQ(f.NoClient.str(), "CLIENT1  ");
    EXPECT_EQ(f.NomCt.str(), "Tremblay-Lachanc");
    EXPECT_EQ(f.PrenomCt.str(), "Fran\xE7oise"); // held in the Windows code page
    EXPECT_EQ(f.NomCj.str(), "Roy");
    EXPECT_EQ(f.PrenomCj.str(), "Jean");
    EXPECT_EQ(f.Tel.str(), "(514) 555-1234");
    // An unset number is written as a right-aligned 0 in nine characters, unlike an unset
    // telephone, which becomes 14 blanks.
    EXPECT_EQ(f.NasCj.str(), "        0");
    EXPECT_EQ(f.NasSp.str(), "123456789");
    EXPECT_TRUE(f.TraiteConj);
    EXPECT_TRUE(f.MotPasse.empty()); // a converted client carries no password
    // Encoding clears the password in the client itself, not just in the record.
    EXPECT_TRUE(client.MotPasse.empty());
    EXPECT_TRUE(f.Converti);
    EXPECT_EQ(f.Version.str(), "V40   ");
    EXPECT_EQ(f.SoftWare, 'Q');
    EXPECT_EQ(f.RandCode, 99);
    EXPECT_EQ(f.DateImpression, 19980301);
    EXPECT_EQ(f.Efile.str(), "11111111111111");
    EXPECT_TRUE(f.ImprimeConj);
    EXPECT_FALSE(f.EFilingCj);
    EXPECT_EQ(f.Send, 0);
    // The second index picks the byte, counted from 0, so 71 goes to byte 70. Table and person
    // pick the bit: TabInput of person 2 is 0x02, TabF9Tp1 of person 2 is 0x80 and TabInputTp1 of
    // person 1 is 0x10.
    EXPECT_EQ(f.TabInput[70], 0x02);
    EXPECT_EQ(f.TabInput[254], 0x80);
    EXPECT_EQ(f.TabInput[0], 0x10);
}

// With declaration 3 selected, the telephone comes from field 898 and the first name from field
// 278 of the Tp1 tables, in place of 798 and 282 of the T1 tables.
TEST_F(WriterTest, TheQuebecReturnGivesTheTelephoneAndFirstNames) {
    client.SelectDeclaration('3');
    (*client.NTp1)[1][898] = R(4185550000.0);
    (*client.ATp1)[1][278].Assign("Marie");
    FirstRecord f = ReadFirstRecord(Encode().at(0));
    EXPECT_EQ(f.Tel.str(), "(418) 555-0000");
    EXPECT_EQ(f.PrenomCt.str(), "Marie");

    (*client.NTp1)[1][898] = Real48{};
    f = ReadFirstRecord(Encode().at(0));
    EXPECT_EQ(f.Tel.str(), std::string(14, ' '));
}

// The code 77 is stored although the texts are not scrambled with it, and the converted flag is
// written as false even when the client has it set.
TEST_F(WriterTest, AModelClientIsWrittenUnscrambledAndKeepsItsCode) {
    client.NoClient.Assign("MODEL1   ");
    client.RandCode = 77;
    client.Converti = true;
    (*client.AT1)[1][2].Assign("Mod\xE8le");
    const auto records = Encode();
    const FirstRecord f = ReadFirstRecord(records.at(0));
    EXPECT_EQ(f.RandCode, 77);
    EXPECT_FALSE(f.Converti);
    EXPECT_FALSE(client.DataCode);
    const auto texts = AlpEntriesOf(OfKind(records, 'E').at(0));
    EXPECT_EQ(texts.at(0).second, "1");
    // Unscrambled texts are still converted from the Windows code page to the OEM one: 0xE8
    // becomes 0x8A in page 850.
    EXPECT_EQ(texts.at(1).second, sys.codepage.AnsiToOem("Mod\xE8le"));
}

// In the numbers, 32765 marks the person, 32767 the form, 32766 the page and 32764 the start of
// the page's overrides; in the texts, five, three and four tildes mark person, form and page. Page
// 2 has only an override, written as (Cod, element) or (2, 5), and page 3 only a text, yet both
// are marked in each list.
TEST_F(WriterTest, EveryPageGetsItsMarkersAlsoWithoutValues) {
    AddPage(71, '1', 1).N[1] = R(1);
    Forms& second = AddPage(71, '1', 1);
    second.O[1].SetNoElem(5);
    second.O[1].Cod = 2;
    AddPage(71, '1', 1).A[1].Assign("x");
    const auto records = Encode();
    const auto numeric = NumEntriesOf(OfKind(records, 'I').at(0));
    ASSERT_GE(numeric.size(), 11U);
    EXPECT_EQ(std::vector<NumPair>(numeric.begin(), numeric.begin() + 11),
              (std::vector<NumPair>{{32765, 1},
                                    {32767, 71},
                                    {32766, 1},
                                    {1, 1},
                                    {32764, 99},
                                    {32766, 2},
                                    {32764, 99},
                                    {2, 5},
                                    {32766, 3},
                                    {32764, 99},
                                    {32767, 210}}));
    // Forms 210, 231 and 241 share the list of form 71 and write it again.
    EXPECT_EQ(AlpEntriesOf(OfKind(records, 'J').at(0)), (std::vector<AlpPair>{{1, "~~~~~"},
                                                                              {71, "~~~"},
                                                                              {1, "~~~~"},
                                                                              {2, "~~~~"},
                                                                              {3, "~~~~"},
                                                                              {1, "x"},
                                                                              {210, "~~~"},
                                                                              {1, "~~~~"},
                                                                              {2, "~~~~"},
                                                                              {3, "~~~~"},
                                                                              {1, "x"},
                                                                              {231, "~~~"},
                                                                              {1, "~~~~"},
                                                                              {2, "~~~~"}}));
}

// Markers alone do not cause a record: this page has a number and no text, so its text markers are
// dropped.
TEST_F(WriterTest, ABufferHoldingOnlyMarkersIsNotWritten) {
    AddPage(75, '1', 2).N[3] = R(3);
    const auto records = Encode();
    EXPECT_EQ(OfKind(records, 'I').size(), 1U);
    EXPECT_TRUE(OfKind(records, 'J').empty());
}

TEST_F(WriterTest, RecordsComeInTheirOrder) {
    QuebecClient();
    (*client.NTp1)[1][10] = R(1);
    AddPage(71, '3', 1).N[1] = R(1);     // Quebec pages
    AddPage(7, '1', 1).A[1].Assign("c"); // common pages
    AddPage(72, '1', 1).N[1] = R(1);     // federal pages
    AddPage(6, '1', 1).N[1] = R(1);      // kept in memory only
    const auto records = Encode({Note{"A.NOT", {'a'}}});
    EXPECT_EQ(Kinds(records), "1ABEFINKT");
    // TypDeclar says 1 while N points at the Quebec table, so the two cannot be taken to agree
    // after an encode.
    EXPECT_EQ(client.TypDeclar, '1');
    EXPECT_EQ(client.N, client.NTp1.get()); // left on the last return written
    EXPECT_EQ(client.CJ, 1);
}

// An exact multiple makes no extra record: 990 bytes give 2 records, 991 give 3 and an empty file
// none, 5 in total. The name keeps eight characters, so CLIENT1.NOT is stored with its dot but
// without the extension.
TEST_F(WriterTest, NoteFilesArePackedIn495ByteChunks) {
    const std::vector<Note> noteFiles = {{"EMPTY.NOT", {}},
                                         {"CLIENT1.NOT", std::vector<std::uint8_t>(990, 'a')},
                                         {"ABCDEFGH.NOT", std::vector<std::uint8_t>(991, 'b')}};
    const auto records = OfKind(Encode(noteFiles), 'T');
    ASSERT_EQ(records.size(), 5U);
    EXPECT_EQ(ReadNoteRecord(records[0]).FileName.str(), "CLIENT1.");
    EXPECT_EQ(ReadNoteRecord(records[2]).FileName.str(), "ABCDEFGH");
    const NoteRecord last = ReadNoteRecord(records[4]);
    EXPECT_EQ(last.Tab[0], 'b');
    EXPECT_EQ(std::string(last.Tab.begin() + 1, last.Tab.end()), std::string(494, ' '));
}

// The selection must turn up once among the A entries and not at all in B, whose list ends at the
// override marker.
TEST_F(WriterTest, SelectionsAreWrittenWithTheFederalTableOnly) {
    QuebecClient();
    (*client.TransSel)[1] = {true, 1, 2, 71, 300, R(4)};
    (*client.NTp1)[1][300] = R(4);
    const auto records = Encode();
    const auto federal = NumStream(records, 'A');
    const auto quebec = NumStream(records, 'B');
    EXPECT_EQ(std::count(federal.begin(), federal.end(), NumPair{32765, 1}), 1);
    for (const auto& [pos, value] : quebec) {
        EXPECT_NE(pos, 32765);
    }
    EXPECT_EQ(quebec.back(), (NumPair{32766, R(0.001).ToDouble()}));
}

// The person marker is written when the person changes, not for each form, so forms 17 and 18 of
// person 1 share one. A page with only a number or only a text still gets its form and page
// markers in the other list.
TEST_F(WriterTest, EachPersonMarkerIsWrittenOnceInBothPageStreams) {
    AddPage(17, '1', 1).N[1] = R(1);
    AddPage(18, '1', 1).A[2].Assign("b");
    AddPage(17, '1', 2).A[3].Assign("c");
    const auto records = Encode();
    EXPECT_EQ(NumStream(records, 'I'), (std::vector<NumPair>{{32765, 1},
                                                             {32767, 17},
                                                             {32766, 1},
                                                             {1, 1},
                                                             {32764, 99},
                                                             {32767, 18},
                                                             {32766, 1},
                                                             {32764, 99},
                                                             {32765, 2},
                                                             {32767, 17},
                                                             {32766, 1},
                                                             {32764, 99}}));
    EXPECT_EQ(AlpStream(records, 'J'), (std::vector<AlpPair>{{1, "~~~~~"},
                                                             {17, "~~~"},
                                                             {1, "~~~~"},
                                                             {18, "~~~"},
                                                             {1, "~~~~"},
                                                             {2, "b"},
                                                             {2, "~~~~~"},
                                                             {17, "~~~"},
                                                             {1, "~~~~"},
                                                             {3, "c"}}));
}

// The missing area code stays as three blanks inside the brackets, so the text keeps its 14
// characters.
TEST_F(WriterTest, ATelephoneOfFewerThanTenDigitsKeepsItsBlanks) {
    EXPECT_EQ(FormatTelephone(R(5551234)), "(   ) 555-1234");
    (*client.NT1)[1][798] = R(5551234);
    EXPECT_EQ(ReadFirstRecord(Encode().at(0)).Tel.str(), "(   ) 555-1234");
}

TEST_F(WriterTest, WholeNumbersAreRoundedAndRightAligned) {
    EXPECT_EQ(FormatWholeNumber(R(0), 9), "        0");
    // A half rounds up to 3 here, not to the even 2.
    EXPECT_EQ(FormatWholeNumber(R(2.5), 3), "  3");
    // A negative value that rounds to zero loses its sign.
    EXPECT_EQ(FormatWholeNumber(R(-0.2), 3), "  0");
    EXPECT_EQ(FormatTelephone(R(8195551234.0)), "(819) 555-1234");
}

} // namespace
} // namespace qv97::store
