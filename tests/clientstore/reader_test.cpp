/** @file reader_test.cpp Reading client files: the first record, the streams of the table, page
 * and note records with their markers and end-of-list rule, the selections that follow one
 * another without markers, scrambled stand-ins for empty texts, damaged input, and the opening of
 * a client's file with its model-client fallback and the model choices. */
#include "clientstore/host_files.h"
#include "clientstore/reader.h"
#include "clientstore/scrambling.h"
#include "clientstore/writer.h"
#include "store_fixture.h"

#include <gtest/gtest.h>
#include <iterator>
#include <limits>
#include <random>
#include <string_view>
#include <tuple>

namespace qv97::store {
namespace {

using Entries = std::initializer_list<std::pair<std::int16_t, Real48>>;

// Tests build records as lists of entries, each a number with a value, hand them to Decode and
// examine the client, the notes and the boxes. Numbers from 32764 to 32767 are markers that set
// the state for the entries behind them, also in later records. In a table record 32767 gives the
// person, 32766 starts the overrides and 32765 a transfer selection. In a page record 32765 gives
// the person, 32767 the form, 32766 the page, and 32764 starts the overrides.
class ReaderTest : public StoreTest {};

// ---------------------------------------------------------------------------------------------
// First record

TEST_F(ReaderTest, FirstRecordFillsTheIdentityAndTheFormFlags) {
    FirstRecord f;
    f.SoftWare = 'Q';
    f.RandCode = 42;
    f.MotPasse.Assign(EncryptDecryptPswd("SECRET"));
    f.Converti = true;
    f.ImprimeConj = true;
    f.EFilingSp = true;
    f.EFilingCjQc = true;
    f.Send = 3;
    f.DateImpression = 19980415;
    // Element n - 1 holds the flags of form n, one bit per flag. The three bits of form 71 come
    // back as row 1 of TabInput, row 2 of TabF9 and row 1 of TabF9Tp1; bit 0x80 of form 255 comes
    // back as row 2 of TabF9Tp1.
    f.TabInput[70] = 0x01 | 0x08 | 0x40; // form 71
    f.TabInput[254] = 0x80;              // form 255
    ASSERT_EQ(Decode({WriteFirstRecord(f)}), 0);

    EXPECT_EQ(client.MotPasse.str(), "SECRET");
    EXPECT_EQ(client.RandCode, 42);
    EXPECT_TRUE(client.Converti);
    EXPECT_TRUE(client.ImprimeConjoint);
    EXPECT_FALSE(client.EFilingCj);
    EXPECT_TRUE(client.EFilingSp);
    EXPECT_TRUE(client.EFilingCjQc);
    EXPECT_FALSE(client.EFilingSpQc);
    EXPECT_EQ(client.SEND, 3);
    EXPECT_EQ(client.DateImpression, 19980415);
    EXPECT_EQ(client.TypeProduit, 'Q');
    // An empty e-filing status reads as fourteen zeros, also into federal text field 541.
    EXPECT_EQ(client.EFileStatut.str(), "00000000000000");
    EXPECT_EQ(AT1(1, 541), "00000000000000");
    EXPECT_TRUE((*client.TabInput)[1][71]);
    EXPECT_FALSE((*client.TabInput)[2][71]);
    EXPECT_TRUE((*client.TabF9)[2][71]);
    EXPECT_TRUE((*client.TabF9Tp1)[1][71]);
    EXPECT_FALSE((*client.TabInputTp1)[1][71]);
    EXPECT_TRUE((*client.TabF9Tp1)[2][255]);
    EXPECT_EQ(client.CJ, 1);
    EXPECT_EQ(client.SP, 2);
}

// Nine blanks, put through the same coding as a real password, must come back as an empty text. A
// status that is present takes the place of the fourteen zeros, in EFileStatut and in text field
// 541 alike.
TEST_F(ReaderTest, APasswordOfBlanksIsEmptyAndTheEfileStatusIsKept) {
    FirstRecord f;
    f.SoftWare = 'Q';
    f.MotPasse.Assign(EncryptDecryptPswd("         "));
    f.Efile.Assign("12345678901234");
    ASSERT_EQ(Decode({WriteFirstRecord(f)}), 0);
    EXPECT_TRUE(client.MotPasse.empty());
    EXPECT_EQ(client.EFileStatut.str(), "12345678901234");
    EXPECT_EQ(AT1(1, 541), "12345678901234");
}

TEST_F(ReaderTest, AFileOfAnotherProductShowsMessage245AndStops) {
    // Person 2 is selected beforehand because 1 is what a normal load leaves in CJ. Finding 2 at
    // the end shows that the failed load put the old value back.
    client.SetPerson(2);
    const std::uint16_t status =
        Decode({FirstRec('X', 9), NumRecord('A', {{32767, R(1)}, {10, R(5)}})});
    EXPECT_EQ(status, 100);
    ASSERT_EQ(ui->boxes.size(), 1U);
    EXPECT_EQ(ui->boxes[0].text, "This file belongs to another product");
    EXPECT_EQ(client.RandCode, 9); // the first record is still read
    EXPECT_EQ(NT1(1, 10), 0);      // nothing after it
    EXPECT_EQ(client.CJ, 2);       // a failed load gives CJ back
}

// ---------------------------------------------------------------------------------------------
// Table records

TEST_F(ReaderTest, TheEntryListEndsAtTheFirstEntryAfterAZeroValue) {
    // The person marker has a record of its own here, so the person must carry over to the records
    // behind it.
    ASSERT_EQ(Decode({FirstRec(), NumRecord('A', {{32767, R(1)}}),
                      // a first entry of value 0 is still applied: the list goes on after it
                      NumRecord('A', {{100, R(0)}, {101, R(5)}, {102, R(0)}, {103, R(7)}}),
                      // a zero in entry 2 ends the record
                      NumRecord('A', {{200, R(3)}, {201, R(0)}, {202, R(9)}})}),
              0);
    // In the second record entry 3 (field 102, value 0) ends the list, so entry 4 leaves field 103
    // at 0. The end holds for that record only: the third one is read from its first entry again.
    EXPECT_EQ(NT1(1, 101), 5);
    EXPECT_EQ(NT1(1, 103), 0);
    EXPECT_EQ(NT1(1, 200), 3);
    EXPECT_EQ(NT1(1, 202), 0);
}

// A full record has 63 entries, and FieldsFrom(n) gives entry k the field number n + k and the
// value k. In rec1 the person marker takes entry 1, entries 2 to 62 set fields 2 to 62, and entry
// 63 switches to person 2. The fields of rec2 therefore belong to person 2 although rec2 has no
// person marker.
TEST_F(ReaderTest, MarkersAndSelectionsStraddleRecords) {
    // Person 1 fills the first record; its last entry is the marker of person 2.
    const FicClient rec1 = FullNumRecord('A', {{32767, R(1)}}, FieldsFrom(0), {{32767, R(2)}});
    // Person 2's values, then the override marker as the last entry.
    const FicClient rec2 = FullNumRecord('A', {}, FieldsFrom(1000), {{32766, R(0.001)}});
    // Overrides (code 4 does not exist: read as 0), then the marker of a selection whose entries
    // lie in the next record.
    const FicClient rec3 = FullNumRecord(
        'A', {{508, R(2)}, {509, R(4)}, {510, R(3)}},
        [](int k) {
            return std::pair<std::int16_t, Real48>{static_cast<std::int16_t>(600 + k), R(1)};
        },
        {{32765, R(2)}});
    // Two entries follow a selection marker, whose own value is the person. The first holds the
    // page as its number and the form as its value, the second the field and its value. A plain
    // zero could end the list, so TransZero is stored in its place.
    const FicClient rec4 = NumRecord('A', {{3, R(71)},
                                           {1234, TransZero},
                                           {32765, R(1)},
                                           {0, TransZero}, // NoPage 0, NoForm stored as TransZero
                                           {2000, R(12.5)}});
    (*client.TableOverT1)[509] = 1;
    // Override 509 already holds 1 at this point. The code 4 in rec3 must write a 0 over it, not
    // leave the old code standing.
    ASSERT_EQ(Decode({FirstRec(), rec1, rec2, rec3, rec4}), 0);

    EXPECT_EQ(NT1(1, 2), 2);
    EXPECT_EQ(NT1(1, 62), 62);
    EXPECT_EQ(NT1(2, 1001), 1);
    EXPECT_EQ(NT1(2, 1062), 62);
    EXPECT_EQ(NT1(1, 1001), 0);
    EXPECT_EQ((*client.TableOverT1)[508], 2);
    EXPECT_EQ((*client.TableOverT1)[509], 0);
    EXPECT_EQ((*client.TableOverT1)[510], 3);
    // This is entry 62 of rec3, the last one before the closing marker: field 600 + 62 with code
    // 1.
    EXPECT_EQ((*client.TableOverT1)[662], 1);
    EXPECT_EQ(NT1(2, 508), 0); // override entries are not values

    EXPECT_EQ(client.NbTrans, 2);
    const TypTransfert& s1 = (*client.TransSel)[1];
    EXPECT_TRUE(s1.AltQPressed);
    EXPECT_EQ(s1.cj, 2);
    EXPECT_EQ(s1.NoPage, 3);
    EXPECT_EQ(s1.NoForm, 71);
    EXPECT_EQ(s1.NoElem, 1234);
    EXPECT_TRUE(s1.Valeur.IsZero()); // TransZero reads as 0
    const TypTransfert& s2 = (*client.TransSel)[2];
    EXPECT_EQ(s2.cj, 1);
    EXPECT_EQ(s2.NoPage, 0);
    EXPECT_EQ(s2.NoForm, 0);
    EXPECT_EQ(s2.NoElem, 2000);
    EXPECT_EQ(s2.Valeur.ToDouble(), 12.5);
    EXPECT_FALSE((*client.TransSel)[3].AltQPressed);
}

// The marker (32765, 1) and the two entries behind it complete selection 1. The next entry, (500,
// 2), therefore opens selection 2 for person 2, and (4, 71) and (3, 72) are page and form in the
// same way. Entry (600, 1) opens selection 3, which the person marker cuts off after its person;
// NbTrans still counts it.
TEST_F(ReaderTest, ASelectionAfterACompleteOneNeedsNoMarker) {
    // After the three entries of a selection, the next entry starts another selection with its
    // person, which keeps its AltQPressed as cleared; no entry is a value before a person marker.
    ASSERT_EQ(Decode({FirstRec(), NumRecord('A', {{32767, R(1)},
                                                  {10, R(5)},
                                                  {32766, R(0.001)},
                                                  {20, R(2)},
                                                  {32765, R(1)},
                                                  {4, R(71)},
                                                  {1234, R(7.5)},
                                                  {500, R(2)}, // person of selection 2
                                                  {3, R(72)},
                                                  {2000, R(8)},
                                                  {600, R(1)}, // person of selection 3
                                                  {32767, R(2)},
                                                  {11, R(6)}})}),
              0);
    EXPECT_EQ(NT1(1, 10), 5);
    EXPECT_EQ((*client.TableOverT1)[20], 2);
    EXPECT_EQ(client.NbTrans, 3);
    using Selection = std::tuple<bool, int, int, int, int, double>;
    // Gathers a selection into one tuple, so that a single comparison covers its six fields.
    const auto fields = [&](int i) {
        const TypTransfert& t = (*client.TransSel)[i];
        return Selection{t.AltQPressed, t.cj, t.NoPage, t.NoForm, t.NoElem, t.Valeur.ToDouble()};
    };
    EXPECT_EQ(fields(1), (Selection{true, 1, 4, 71, 1234, 7.5}));
    EXPECT_EQ(fields(2), (Selection{false, 2, 3, 72, 2000, 8}));
    EXPECT_EQ((*client.TransSel)[3].cj, 1);
    // The numbers of the entries that open a selection are unused: 500 and 600 must not end up as
    // fields of person 1.
    EXPECT_EQ(NT1(1, 500), 0);
    EXPECT_EQ(NT1(1, 600), 0);
    EXPECT_EQ(NT1(2, 11), 6); // the person marker ends the selections
}

// A true zero or an empty text can end the entry list, so a field that was emptied is stored as
// TransZero or as the text VIDE (TRANSFERT). Both read back as empty, and the entry behind each is
// still applied.
TEST_F(ReaderTest, StoredZerosReadBackAsEmptyValues) {
    ASSERT_EQ(Decode({FirstRec(), NumRecord('A', {{32767, R(1)}, {50, TransZero}, {51, R(2)}}),
                      AlpRecord('E', {{32767, "1"}, {5, "VIDE (TRANSFERT)"}, {6, "ABC"}})}),
              0);
    EXPECT_TRUE((*client.NT1)[1][50].IsZero());
    EXPECT_EQ(NT1(1, 51), 2);
    EXPECT_EQ(AT1(1, 5), "");
    EXPECT_EQ(AT1(1, 6), "ABC");
}

TEST_F(ReaderTest, TextsAreUnscrambledAndConvertedFromTheOemCodePage) {
    // The client number must be set before the load, because it is part of the key together with
    // the code 77 of the first record. The text is converted to the OEM code page first and
    // scrambled second; the reader has to undo this in the reverse order.
    client.NoClient.Assign("CLIENT1  ");
    const auto coded = [&](std::string_view ansi) {
        return CoderAlpha(sys.codepage.AnsiToOem(ansi), 77, "CLIENT1  ");
    };
    // The person numbers of the text markers are scrambled like other texts, so they too must be
    // decoded before the person is known. The last argument tells Decode that the texts are
    // scrambled.
    ASSERT_EQ(
        Decode({FirstRec('Q', 77), AlpRecord('E', {{32767, coded("2")}, {2, coded("Gagn\xE9")}}),
                AlpRecord('F', {{32767, coded("1")},
                                {2, coded("Tremblay")},
                                {7, coded("X")},
                                {8, ""}, // an empty text ends the list
                                {9, coded("Y")}})},
               true),
        0);
    EXPECT_EQ(AT1(2, 2), "Gagn\xE9");
    EXPECT_EQ((*client.ATp1)[1][2].str(), "Tremblay");
    EXPECT_EQ((*client.ATp1)[1][7].str(), "X");
    EXPECT_EQ((*client.ATp1)[1][9].str(), "");
}

TEST_F(ReaderTest, TheEmptyTextStandInIsRecognisedOnceUnscrambled) {
    client.NoClient.Assign("CLIENT1  ");
    const auto coded = [&](std::string_view text) { return CoderAlpha(text, 91, "CLIENT1  "); };
    (*client.AT1)[1][6].Assign("old");
    // Field 6 holds an old text at this point, so its value after the load must come from the
    // record.
    ASSERT_EQ(Decode({FirstRec('Q', 91), AlpRecord('E', {{32767, coded("1")},
                                                         {5, coded("VIDE (TRANSFERT)")},
                                                         {6, "VIDE (TRANSFERT)"}})},
                     true),
              0);
    EXPECT_EQ(AT1(1, 5), "");
    // Stored unscrambled in a scrambled file it is an ordinary text.
    EXPECT_EQ(AT1(1, 6), sys.codepage.OemToAnsi(DecoderAlpha("VIDE (TRANSFERT)", 91, "CLIENT1  ")));
}

// Numbers of 0 or below and those past the tables, such as 5262 for values and 744 for texts, are
// dropped one by one, and the valid entry behind them is still applied. After an unknown person
// (3, or the text abc) the values, texts and overrides are dropped until the next valid person
// marker.
TEST_F(ReaderTest, EntriesOutsideTheTablesAndOfUnknownPersonsAreIgnored) {
    ASSERT_EQ(
        Decode({FirstRec(),
                NumRecord('A', {{32767, R(1)}, {0, R(1)}, {5262, R(1)}, {-3, R(1)}, {12, R(6)}}),
                NumRecord('A', {{32766, R(0.001)}, {0, R(2)}, {-7, R(2)}, {13, R(2)}}),
                NumRecord('A', {{32767, R(3)}, {10, R(9)}, {32766, R(0.001)}, {20, R(1)}}),
                NumRecord('A', {{32767, R(2)}, {11, R(4)}}),
                AlpRecord('E', {{744, "x"}, {0, "y"}, {32767, "abc"}, {3, "z"}}),
                AlpRecord('E', {{32767, "1"}, {4, "w"}})}),
        0);
    EXPECT_EQ(NT1(1, 12), 6);
    EXPECT_EQ((*client.TableOverT1)[13], 2);
    EXPECT_EQ(NT1(1, 10), 0);
    EXPECT_EQ(NT1(2, 10), 0);
    // The override marker behind person 3 does not bring the stream back to life: code 1 for field
    // 20 is dropped too.
    EXPECT_EQ((*client.TableOverT1)[20], 0);
    EXPECT_EQ(NT1(2, 11), 4);
    EXPECT_EQ(AT1(1, 3), "");
    EXPECT_EQ(AT1(2, 3), "");
    EXPECT_EQ(AT1(1, 4), "w");
}

TEST_F(ReaderTest, PrintCommandSettingKeepsTheModelValuesOfBothRows) {
    const std::vector<FicClient> records = {FirstRec(),
                                            NumRecord('A', {{32767, R(1)},
                                                            {2969, R(5)},
                                                            {2970, R(6)},
                                                            {100, R(1)},
                                                            {32767, R(2)},
                                                            {2969, R(7)},
                                                            {2970, R(8)}}),
                                            NumRecord('B', {{32767, R(1)}, {2969, R(3)}})};
    // Stands for values that a model client left in the tables before the load: one in each of the
    // two fields, each for another person.
    const auto model = [&] {
        (*client.NT1)[1][2969] = R(11);
        (*client.NT1)[2][2970] = R(22);
    };

    model();
    WriteText(root / "win" / "TAVREL7.INI", "[PRINT_TP1]\r\nT1FromTP1=1\r\n");
    DecodeOptions options;
    options.DataCode = false;
    ASSERT_EQ(DecodeClientFile(store, records, notes, options), 0); // setting read from the file
    // With the setting on, fields 2969 and 2970 of the federal table are skipped for both persons.
    // The 11 and the 22 stay, and the two cells without a model value stay 0 although the file has
    // 6 and 7 for them. Field 100 is loaded as usual.
    EXPECT_EQ(NT1(1, 2969), 11);
    EXPECT_EQ(NT1(1, 2970), 0);
    EXPECT_EQ(NT1(2, 2969), 0);
    EXPECT_EQ(NT1(2, 2970), 22);
    EXPECT_EQ(NT1(1, 100), 1);
    EXPECT_EQ(NTp1(1, 2969), 3); // the Quebec return is not concerned

    // The initialisation file on the disk still says 1, so the values 5 to 8 below show that
    // Decode itself runs with the setting off.
    model();
    ASSERT_EQ(Decode(records), 0); // setting off
    EXPECT_EQ(NT1(1, 2969), 5);
    EXPECT_EQ(NT1(1, 2970), 6);
    EXPECT_EQ(NT1(2, 2969), 7);
    EXPECT_EQ(NT1(2, 2970), 8);
}

// ---------------------------------------------------------------------------------------------
// Page records

TEST_F(ReaderTest, APageSplitOverTwoRecordsWithTextRecordsBetweenIsOnePage) {
    // Three markers take entries 1 to 3. With FieldsFrom(-3), entry 4 then fills slot 1 with the
    // value 4, and entry 63 fills slot 60 with the value 63.
    const FicClient i1 =
        FullNumRecord('I', {{32765, R(1)}, {32767, R(71)}, {32766, R(1)}}, FieldsFrom(-3));
    // In page texts a run of tildes makes an entry a marker, and the entry's number is the value
    // it sets. Three tildes with 71 give the form; the other two give person 1 and page 1. The
    // last entry is the text of slot 1.
    const FicClient j1 =
        AlpRecord('J', {{1, "~~~~~"}, {71, "~~~"}, {1, "~~~~"}, {1, "Texte page 1"}});
    // No marker repeats the person, form or page, so slots 61 and 62 must go on in the page that
    // i1 left open, although a text record lies between. Behind marker 32764 the entry (2, 5)
    // means code 2 for slot 5.
    const FicClient i2 = NumRecord('I', {{61, R(61)}, {62, R(62)}, {32764, R(99)}, {2, R(5)}});
    ASSERT_EQ(Decode({FirstRec(), i1, j1, i2}), 0);

    const auto pagesOf71 = PagesOf(71, '1', 1);
    ASSERT_EQ(pagesOf71.size(), 1U);
    const Forms& page = pagesOf71[0];
    EXPECT_EQ(page.N[1].ToDouble(), 4);
    EXPECT_EQ(page.N[60].ToDouble(), 63);
    EXPECT_EQ(page.N[61].ToDouble(), 61);
    EXPECT_EQ(page.N[62].ToDouble(), 62);
    EXPECT_EQ(page.A[1].str(), "Texte page 1");
    // In page overrides the entry number is the code and the value is the slot, the other way
    // round from the table overrides, where the number is the field.
    EXPECT_EQ(page.O[1].NoElem(), 5);
    EXPECT_EQ(page.O[1].Cod, 2);
    // Forms 231 and 241 share the list of form 71.
    EXPECT_EQ(PagesOf(231, '1', 1).size(), 1U);
    EXPECT_TRUE(PagesOf(71, '1', 2).empty());
}

// Page 2 has no entries but has to stay, or page 3 would move up and become page 2. Page 4 is
// empty with nothing behind it, so the list of form 71 ends at three pages. Form 72 then begins a
// list of its own.
TEST_F(ReaderTest, AnEmptyMiddlePageIsKeptAndTrailingEmptyPagesAreNot) {
    ASSERT_EQ(Decode({FirstRec(), NumRecord('I', {{32765, R(1)},
                                                  {32767, R(71)},
                                                  {32766, R(1)},
                                                  {1, R(10)},
                                                  {32766, R(2)},
                                                  {32766, R(3)},
                                                  {1, R(30)},
                                                  {32766, R(4)},
                                                  {32767, R(72)},
                                                  {32766, R(1)},
                                                  {5, R(1)}})}),
              0);
    const auto pagesOf71 = PagesOf(71, '1', 1);
    ASSERT_EQ(pagesOf71.size(), 3U);
    EXPECT_EQ(pagesOf71[0].N[1].ToDouble(), 10);
    EXPECT_TRUE(pagesOf71[1].N[1].IsZero());
    EXPECT_EQ(pagesOf71[2].N[1].ToDouble(), 30);
    ASSERT_EQ(PagesOf(72, '1', 1).size(), 1U);
    EXPECT_EQ(PagesOf(72, '1', 1)[0].N[5].ToDouble(), 1);
}

TEST_F(ReaderTest, PagesGoToTheirPersonReturnAndSection) {
    DecodeOptions options;
    options.DataCode = false;
    options.PrintCmdT1FromTP1 = false;
    const std::vector<FicClient> records = {
        FirstRec(),
        NumRecord('I', {{32765, R(1)},
                        {32767, R(71)},
                        {32766, R(1)},
                        {1, R(1)},
                        {32765, R(2)},
                        {32767, R(71)},
                        {32766, R(1)},
                        {1, R(2)}}),
        NumRecord('K', {{32765, R(1)}, {32767, R(71)}, {32766, R(1)}, {1, R(3)}}),
        NumRecord('M', {{32765, R(1)}, {32767, R(7)}, {32766, R(1)}, {1, R(4)}}),
        AlpRecord('N', {{1, "~~~~~"}, {7, "~~~"}, {1, "~~~~"}, {3, "commun"}})};
    ASSERT_EQ(DecodeClientFile(store, records, notes, options), 0);
    EXPECT_EQ(PagesOf(71, '1', 1).at(0).N[1].ToDouble(), 1);
    EXPECT_EQ(PagesOf(71, '1', 2).at(0).N[1].ToDouble(), 2);
    EXPECT_EQ(PagesOf(71, '3', 1).at(0).N[1].ToDouble(), 3);
    EXPECT_EQ(PagesOf(7, '3', 1).at(0).N[1].ToDouble(), 4); // one list for both returns
    EXPECT_EQ(PagesOf(7, '1', 1).at(0).A[3].str(), "commun");

    options.LoadedTmpMN = true; // the statement records are skipped
    // Loading the same records again must not add to the lists of the first load: the page of form
    // 7 is gone, and form 71 still has one page, not two.
    ASSERT_EQ(DecodeClientFile(store, records, notes, options), 0);
    EXPECT_TRUE(PagesOf(7, '1', 1).empty());
    EXPECT_EQ(PagesOf(71, '3', 1).size(), 1U);
}

// Entries behind a refused marker must be dropped, not written to the page that was open before
// it. The values from 95 to 99 each follow a bad page, form or person number, so none of them may
// turn up. Only 10 on page 1 and 20 on page 2 are valid.
TEST_F(ReaderTest, AbsurdPageAndFormNumbersAreIgnored) {
    ASSERT_EQ(
        Decode({FirstRec(),
                NumRecord('I', {{32765, R(1)},     {32767, R(71)}, {32766, R(1)},   {1, R(10)},
                                {32766, R(32000)}, {1, R(99)},     {32766, R(-4)},  {1, R(98)},
                                {32766, R(2)},     {2, R(20)},     {32767, R(300)}, {32766, R(1)},
                                {3, R(97)},        {32767, R(29)}, {32766, R(1)},   {3, R(96)},
                                {32765, R(9)},     {32767, R(72)}, {32766, R(1)},   {4, R(95)}})}),
        0);
    const auto pagesOf71 = PagesOf(71, '1', 1);
    ASSERT_EQ(pagesOf71.size(), 2U);
    EXPECT_EQ(pagesOf71[0].N[1].ToDouble(), 10);
    EXPECT_EQ(pagesOf71[1].N[1].ToDouble(), 0);
    EXPECT_EQ(pagesOf71[1].N[2].ToDouble(), 20);
    // Slot 3 would be filled here if the entries behind forms 300 and 29 had fallen through to
    // page 2 of form 71, which was the last valid page.
    EXPECT_TRUE(pagesOf71[1].N[3].IsZero());
    EXPECT_TRUE(PagesOf(29, '3', 1).empty());
    EXPECT_TRUE(PagesOf(72, '1', 1).empty());
    EXPECT_TRUE(PagesOf(72, '1', 2).empty());
}

TEST_F(ReaderTest, PageOverridesOutsideTheRulesAndPastThe35thAreIgnored) {
    // Slot 460 and code 4 are out of range; then overrides of slots 1..56.
    const FicClient rec = FullNumRecord('I',
                                        {{32765, R(1)},
                                         {32767, R(71)},
                                         {32766, R(1)},
                                         {1, R(10)},
                                         {32764, R(99)},
                                         {1, R(460)},
                                         {4, R(7)}},
                                        [](int k) {
                                            // Seven entries come first, so entries 8 to 63 give
                                            // slots 1 to 56, each with code 1. That is 21 more
                                            // than the 35 places of a page.
                                            return std::pair<std::int16_t, Real48>{1, R(k - 7)};
                                        });
    ASSERT_EQ(Decode({FirstRec(), rec}), 0);
    const auto pagesOf71 = PagesOf(71, '1', 1);
    ASSERT_EQ(pagesOf71.size(), 1U);
    // Slot 1 stands in the first place, so the two refused overrides before it did not use one up.
    EXPECT_EQ(pagesOf71[0].O[1].NoElem(), 1);
    EXPECT_EQ(pagesOf71[0].O[35].NoElem(), 35);
    EXPECT_EQ(pagesOf71[0].O[35].Cod, 1);
}

// ---------------------------------------------------------------------------------------------
// Note records

TEST_F(ReaderTest, NoteChunksEndAfterTheEndOfFileMarkAndAreAppended) {
    // Ten digits and the end-of-file byte make 11 bytes to keep; the text behind the mark has to
    // be cut off.
    std::string chunk = "0123456789";
    chunk += '\x1A';
    chunk += "after the mark";
    // The first chunk fills its 495 bytes and has no end mark, so the second chunk of the same
    // name is added to it: 495 + 11 bytes in one note.
    ASSERT_EQ(Decode({FirstRec(), NoteRec("CLIENT1.", std::string(495, 'a')),
                      NoteRec("CLIENT1.", chunk), NoteRec("ABCDEFGH", "x")}),
              0);
    ASSERT_EQ(notes.notes.size(), 2U);
    EXPECT_EQ(notes.notes[0].name, "CLIENT1.NOT");
    ASSERT_EQ(notes.notes[0].bytes.size(), 495U + 11U);
    EXPECT_EQ(notes.notes[0].bytes.back(), 26);
    EXPECT_EQ(notes.notes[1].name, "ABCDEFGH.NOT");
    EXPECT_EQ(notes.notes[1].bytes.size(), 495U); // no mark: the whole chunk, blanks included
}

// A name with a path separator could lead out of the notes directory, and an empty one names no
// file. Four such records give three boxes, because the second chunk of the same name stays
// silent. The load goes on and still returns 0, and the note OK is kept.
TEST_F(ReaderTest, NoteNamesThatAreNotPlainNamesAreRefused) {
    ASSERT_EQ(Decode({FirstRec(), NoteRec("../../x", "a"), NoteRec("../../x", "b"),
                      NoteRec("a/b", "c"), NoteRec("", "d"), NoteRec("OK", "e")}),
              0);
    ASSERT_EQ(notes.notes.size(), 1U);
    EXPECT_EQ(notes.notes[0].name, "OK.NOT");
    ASSERT_EQ(ui->boxes.size(), 3U); // one box per refused name
    EXPECT_EQ(ui->boxes[0].caption, "Error");
    EXPECT_EQ(ui->boxes[0].text, "Note name refused: ../../x\r\nThe note is not recreated.");
}

// WholeNumberValue and TruncValue have to agree with the conversion of Real48 on whole numbers. A
// Real48 has 40 significant bits, so each 32-bit integer has an exact form and the bytes can be
// compared.
TEST(StoredNumbers, WholeNumbersMatchTheRealConversion) {
    for (const std::int32_t n :
         {1, 2, 3, 99, 255, 459, 460, 4800, 32767, 65535, 1 << 30, -1, -77,
          std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min()}) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(WholeNumberValue(n).SameBytes(R(n)));
        EXPECT_EQ(TruncValue(R(n)), n);
    }
    EXPECT_TRUE(WholeNumberValue(0).IsZero());
    // Fractions are cut towards zero, so -2.99 gives -2 and not -3.
    EXPECT_EQ(TruncValue(R(2.99)), 2);
    EXPECT_EQ(TruncValue(R(-2.99)), -2);
    // The override markers of the table records carry 0.001 for this reason: it is not zero, so it
    // cannot end the entry list, yet it counts as 0 when truncated.
    EXPECT_EQ(TruncValue(R(0.001)), 0);
    EXPECT_EQ(TruncValue(TransZero), 0);
    // Values beyond the 32-bit range stop at its nearest end; a plain cast of such a value would
    // be undefined behaviour.
    EXPECT_EQ(TruncValue(R(1e30)), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(TruncValue(R(-1e30)), std::numeric_limits<std::int32_t>::min());
}

// The name is cut at its dot, whatever follows it, and .NOT is added. A name without a dot is kept
// whole.
TEST_F(ReaderTest, NoteFileNames) {
    EXPECT_EQ(NoteFileName("CLIENT1."), "CLIENT1.NOT");
    EXPECT_EQ(NoteFileName("A.B"), "A.NOT");
    EXPECT_EQ(NoteFileName("ABCDEFGH"), "ABCDEFGH.NOT");
}

// ---------------------------------------------------------------------------------------------
// Damaged input

TEST_F(ReaderTest, RandomRecordsNeverReachOutsideTheirTablesAndPages) {
    // The fixed seed makes the generator give the same sequence of numbers in each run, so a
    // failure can be repeated.
    std::mt19937 gen(1997);
    const std::string kinds = "1ABEFIJKLMNTZ";
    const std::int16_t interesting[] = {32767, 32766, 32765, 32764, 0,   1,    2,    3,
                                        -1,    460,   461,   743,   744, 5261, 5262, -32768};
    for (int round = 0; round < 150; ++round) {
        // One to 20 whole records, then up to two times 505 further bytes. The length is therefore
        // often not a multiple of 506, and the extra part may itself contain a whole record.
        std::vector<std::uint8_t> bytes(506 * (1 + gen() % 20) + gen() % 3 * (gen() % 506));
        for (auto& b : bytes) {
            b = static_cast<std::uint8_t>(gen());
        }
        std::vector<FicClient> records = RecordsFromBytes(bytes);
        for (FicClient& rec : records) {
            // Purely random types would mostly be skipped as unknown, so each record gets one from
            // the list. A first record also gets the product letter Q, as the load would otherwise
            // stop there with the message about another product.
            rec.typ = kinds[gen() % kinds.size()];
            if (rec.typ == '1') {
                FieldBytes(rec, Field<kFirstRecordLayout>("SoftWare"))[0] = 'Q';
            }
            // About half of the entries get a marker or a number at the edge of a table, with a
            // value from -5 to 34. Small values make many of the markers valid, which leads the
            // reader deeper than random bytes would.
            for (int k = 1; k <= kNumEntries; ++k) {
                if (gen() % 2 == 0) {
                    // The cast to int comes before the subtraction because gen() is unsigned: 3 -
                    // 5 would otherwise wrap to a huge number.
                    const double small = static_cast<double>(static_cast<int>(gen() % 40) - 5);
                    rec.SetNum(k, interesting[gen() % std::size(interesting)], R(small));
                }
            }
        }
        // The records hold only whole blocks of 506 bytes, so the bytes behind them are taken from
        // the original and put back to keep the damaged end.
        const std::vector<std::uint8_t> damaged = BytesFromRecords(records);
        std::vector<std::uint8_t> withTail = damaged;
        withTail.insert(withTail.end(), bytes.begin() + static_cast<long>(damaged.size()),
                        bytes.end());
        DecodeOptions options;
        options.DataCode = gen() % 2 == 0;
        options.PrintCmdT1FromTP1 = gen() % 2 == 0;
        const std::uint16_t status = DecodeClientFile(store, withTail, notes, options);
        // A part record at the end must give an error whatever the records before it contain.
        if (withTail.size() % 506 != 0) {
            EXPECT_NE(status, 0);
        }
        // The contents are random, so only the rules that hold after every load are checked: CJ
        // names person 1 or 2, and the number of selections does not exceed its table.
        EXPECT_TRUE(client.CJ == 1 || client.CJ == 2);
        EXPECT_LE(client.NbTrans, kTransferSelections);
    }
}

// The 100 extra bytes are less than a record. Status 100 reports them, but the value loaded from
// the whole records before them stays in the client.
TEST_F(ReaderTest, BytesWithATrailingPartRecordAreReadUpToItThenFail) {
    std::vector<std::uint8_t> bytes = BytesFromRecords(
        std::vector<FicClient>{FirstRec(), NumRecord('A', {{32767, R(1)}, {10, R(5)}})});
    bytes.resize(bytes.size() + 100, 0);
    EXPECT_EQ(DecodeClientFile(store, bytes, notes, {}), 100);
    EXPECT_EQ(NT1(1, 10), 5);
}

// ---------------------------------------------------------------------------------------------
// Loading from a directory

class LoadClientTest : public StoreTest {
protected:
    void WriteClientFile(const std::filesystem::path& p, const std::vector<FicClient>& records) {
        WriteFileBytes(p, BytesFromRecords(records));
    }
    // A plain model with one number and one text. Byte 8A is an e with a grave accent in the OEM
    // code page and has to come back as E8, its code in the ANSI one.
    std::vector<FicClient> Model() {
        return {FirstRec(), NumRecord('A', {{32767, R(1)}, {10, R(5)}}),
                AlpRecord('E', {{32767, "1"},
                                {2, "Mod\x8A"
                                    "le"}})};
    }
};

// CLIENT1 has no file in last year's directory, so the load takes MODEL1 with the extension of
// year 96. That is no error: the status is 0, no box is shown, and only the window text tells the
// user. The old RandCode 12 must give way to 0.
TEST_F(LoadClientTest, AMissingClientFileLoadsTheModelClient) {
    WriteClientFile(Data() / "MODEL1__._J6", Model());
    client.NoClient.Assign("CLIENT1  ");
    client.RandCode = 12;
    store.Conversion = true; // last year's client is being loaded
    ASSERT_EQ(Load(LastYear(), 96), 0);
    EXPECT_EQ(NT1(1, 10), 5);
    EXPECT_EQ(AT1(1, 2), "Mod\xE8le");
    EXPECT_FALSE(client.DataCode);
    EXPECT_EQ(client.RandCode, 0);
    EXPECT_EQ(client.CJ, 1);
    EXPECT_TRUE(ui->boxes.empty());
    ASSERT_EQ(ui->windowTexts.size(), 1U);
    EXPECT_EQ(ui->windowTexts[0], "Loading the model client");
}

// Both the model's own number and nine question marks, the number of a client without a name, lead
// to the same file in the data directory, and its texts are read as plain ones.
TEST_F(LoadClientTest, TheModelAndTheUnnamedClientComeFromTheModelDirectory) {
    WriteClientFile(Data() / "MODEL1__._J7", Model());
    for (const char* number : {"MODEL1   ", "?????????"}) {
        SCOPED_TRACE(number);
        client.NoClient.Assign(number);
        ASSERT_EQ(Load(CurrentYear(), 97), 0);
        EXPECT_EQ(NT1(1, 10), 5);
        EXPECT_FALSE(client.DataCode);
    }
}

TEST_F(LoadClientTest, TheSecondModelAndTheModelsOfLastYearAreReadPlain) {
    // Parameter position 41 = '2' chooses MODEL2 when the client has no file of its own.
    client.Param[40] = '2';
    // MODEL1 does not exist in this test, so a load that ignored the parameter would fail with a
    // missing file.
    WriteClientFile(Data() / "MODEL2__._J7",
                    {FirstRec('Q', 0), NumRecord('A', {{32767, R(1)}, {10, R(2)}})});
    client.NoClient.Assign("CLIENT9  ");
    ASSERT_EQ(Load(CurrentYear(), 97), 0);
    EXPECT_EQ(NT1(1, 10), 2);
    EXPECT_FALSE(client.DataCode);

    // A file of its own under MODEL192 is read, with its texts taken as stored.
    client.Param[40] = ' ';
    client.NoClient.Assign("MODEL192 ");
    WriteClientFile(CompFileName(store, CurrentYear(), "MODEL192 "),
                    {FirstRec('Q', 50), NumRecord('A', {{32767, R(1)}, {10, R(3)}}),
                     AlpRecord('E', {{32767, "1"}, {2, "Abc"}})});
    ASSERT_EQ(Load(CurrentYear(), 97), 0);
    // The code 50 of the first record does not make the reader decode the texts: the number
    // MODEL192 alone decides that they are plain, so Abc arrives unchanged while RandCode still
    // becomes 50.
    EXPECT_EQ(NT1(1, 10), 3);
    EXPECT_EQ(AT1(1, 2), "Abc");
    EXPECT_FALSE(client.DataCode);
    EXPECT_EQ(client.RandCode, 50);
}

// Left-over files of the client before are put into the temporary directory first, and the Quebec
// declaration is selected. The load must delete the old files, recreate the client's own note and
// keep the declaration that was selected.
TEST_F(LoadClientTest, AClientFileIsUnscrambledAndItsNotesReplaceThePreviousOnes) {
    client.NoClient.Assign("CLIENT1  ");
    const auto coded = [&](std::string_view text) { return CoderAlpha(text, 200, "CLIENT1  "); };
    WriteClientFile(root / "last" / "CLIENT1_._J6",
                    {FirstRec('Q', 200), AlpRecord('E', {{32767, coded("1")}, {2, coded("Roy")}}),
                     NoteRec("CLIENT1.", "note\x1A")});
    WriteText(Tmp() / "OLD.NOT", "old");
    WriteText(Tmp() / "STATUST1.TMP", "x");
    QuebecClient();
    store.Conversion = true;
    client.SelectDeclaration('3');
    ASSERT_EQ(Load(LastYear(), 96), 0);
    EXPECT_TRUE(client.DataCode);
    EXPECT_EQ(client.RandCode, 200);
    EXPECT_EQ(AT1(1, 2), "Roy");
    EXPECT_EQ(client.TypDeclar, '3');
    // A points to the text table of the selected declaration, so after the load it must still lead
    // to the Quebec one.
    EXPECT_EQ(client.A, client.ATp1.get());
    EXPECT_FALSE(std::filesystem::exists(Tmp() / "OLD.NOT"));
    EXPECT_FALSE(std::filesystem::exists(Tmp() / "STATUST1.TMP"));
    EXPECT_EQ(ReadBytes(Tmp() / "CLIENT1.NOT"),
              (std::vector<std::uint8_t>{'n', 'o', 't', 'e', 26}));
    ASSERT_EQ(ui->windowTexts.size(), 1U);
    EXPECT_EQ(ui->windowTexts[0], "Loading the client");
}

TEST_F(LoadClientTest, NotesOfSeveralChunksAreRecreatedWholeOnTheDisk) {
    client.NoClient.Assign("MODEL1   "); // not scrambled
    const std::string a(495, 'a');
    const std::string b(495, 'b');
    // The first note is spread over three records and closed by its end-of-file byte. A record of
    // another note lies in between, and then comes one more chunk under the first name.
    WriteClientFile(Data() / "MODEL1__._J7",
                    {FirstRec(), NoteRec("CLIENT1.", a), NoteRec("CLIENT1.", b),
                     NoteRec("CLIENT1.", "c\x1A"), NoteRec("OTHER.", "o\x1A"),
                     NoteRec("CLIENT1.", "d\x1A")});
    ASSERT_EQ(Load(CurrentYear(), 97), 0);
    // A second note of the same name goes on where the host's reader stops: at the first one's
    // end-of-file byte.
    const std::string first = a + b + "c" + "d\x1A";
    EXPECT_EQ(ReadBytes(Tmp() / "CLIENT1.NOT"),
              std::vector<std::uint8_t>(first.begin(), first.end()));
    EXPECT_EQ(ReadBytes(Tmp() / "OTHER.NOT"), (std::vector<std::uint8_t>{'o', 26}));
    ui->boxes.clear();

    // A disk that fills in the middle of a note: what fitted is on the disk, and the box names
    // the note file.
    platform::FaultPlan plan;
    // The budget covers the first chunk of 495 bytes and 105 bytes of the second. The size of 600
    // found below also shows that the 993 bytes written by the first load were replaced and not
    // extended.
    plan.writeBudget = 600;
    sys.files.ArmFaults(plan);
    EXPECT_EQ(Load(CurrentYear(), 97), 101);
    sys.files.ArmFaults({});
    EXPECT_EQ(ReadBytes(Tmp() / "CLIENT1.NOT").size(), 600U);
    ASSERT_EQ(ui->boxes.size(), 1U);
    EXPECT_NE(ui->boxes[0].text.find("Disk full !"), std::string::npos);
    EXPECT_NE(ui->boxes[0].text.find("CLIENT1.NOT"), std::string::npos);
}

// The first chunk has no end-of-file byte, so the second goes on with the same note even though
// its name is spelled differently. The first spelling names the file, and the directory must hold
// no second one.
TEST_F(LoadClientTest, ChunksOfNamesThatDifferByCaseOnlyMakeOneNote) {
    client.NoClient.Assign("MODEL1   ");
    WriteClientFile(Data() / "MODEL1__._J7",
                    {FirstRec(), NoteRec("Memo.", "one "), NoteRec("MEMO.", "two\x1A")});
    ASSERT_EQ(Load(CurrentYear(), 97), 0);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(Tmp())) {
        names.push_back(e.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"Memo.NOT"});
    // A chunk without an end mark counts in full: the four characters of the text and 491 blanks
    // make 495 bytes, and the second text starts behind them.
    const std::string both = std::string("one ") + std::string(491, ' ') + "two\x1A";
    EXPECT_EQ(ReadBytes(Tmp() / "Memo.NOT"), std::vector<std::uint8_t>(both.begin(), both.end()));
}

TEST_F(LoadClientTest, TwoNotesWhoseNamesDifferByCaseOnlyKeepBothTexts) {
    // A merged file: two whole notes, each with its end-of-file byte, under names that one file
    // of the host's notes directory stands for.
    client.NoClient.Assign("CLIENT1  ");
    WriteClientFile(root / "last" / "CLIENT1_._J6",
                    {FirstRec('Q', 0), NoteRec("CLIENT1.", "first text\r\n\x1A"),
                     NoteRec("OTHER.", "o\x1A"), NoteRec("client1.", "second text\r\n\x1A")});
    store.Conversion = true;
    ASSERT_EQ(Load(LastYear(), 96), 0);
    // The end-of-file byte of the first note is dropped, so that a reader stopping at that byte
    // still reaches the second text. Only the one at the very end remains.
    const std::string both = "first text\r\nsecond text\r\n\x1A";
    EXPECT_EQ(ReadBytes(Tmp() / "CLIENT1.NOT"),
              std::vector<std::uint8_t>(both.begin(), both.end()));
#ifndef _WIN32 // on Windows the two names are one file's
    EXPECT_FALSE(std::filesystem::exists(Tmp() / "client1.NOT"));
#endif
    // Unlike chunks of one unfinished note, two finished notes that are joined have to be
    // reported: the box gives both names and the client file they came from.
    ASSERT_EQ(ui->boxes.size(), 1U);
    EXPECT_NE(ui->boxes[0].text.find("CLIENT1.NOT, client1.NOT"), std::string::npos)
        << ui->boxes[0].text;
    EXPECT_NE(ui->boxes[0].text.find("CLIENT1_._J6"), std::string::npos) << ui->boxes[0].text;

    // The save after it packs the one note with both texts.
    std::vector<Note> packed;
    ASSERT_EQ(CollectNotes(store, "*.NOT", packed), 0);
    // One note for both spellings of CLIENT1 and one for OTHER.
    ASSERT_EQ(packed.size(), 2U);
    EXPECT_EQ(packed[0].bytes, std::vector<std::uint8_t>(both.begin(), both.end()));
}

// The client number becomes part of a file name, so one with path separators must be stopped
// before a file is opened. The load returns 5, and person 2 stays selected.
TEST_F(LoadClientTest, AClientNumberThatIsNotAPlainNameIsRefused) {
    client.NoClient.Assign("../../etc");
    client.SetPerson(2);
    EXPECT_EQ(Load(LastYear(), 96), 5);
    ASSERT_EQ(ui->boxes.size(), 1U);
    EXPECT_EQ(ui->boxes[0].text, "Client number refused: ../../etc\r\nNo file is read or written.");
    EXPECT_EQ(client.CJ, 2);
}

// The same rule as for bytes in memory, now with a file: the whole records are loaded, the 17
// bytes behind them give status 100, and the user sees one box about the read error.
TEST_F(LoadClientTest, ATrailingPartRecordIsAReadErrorAfterTheWholeRecords) {
    client.NoClient.Assign("CLIENT1  ");
    std::vector<std::uint8_t> bytes = BytesFromRecords(
        std::vector<FicClient>{FirstRec(), NumRecord('A', {{32767, R(1)}, {10, R(5)}})});
    bytes.resize(bytes.size() + 17, 'x');
    WriteFileBytes(root / "current" / "CLIENT1_._J7", bytes);
    EXPECT_EQ(Load(CurrentYear(), 97), 100);
    EXPECT_EQ(NT1(1, 10), 5);
    ASSERT_EQ(ui->boxes.size(), 1U);
    EXPECT_EQ(ui->boxes[0].caption, "Error");
    EXPECT_NE(ui->boxes[0].text.find("Disk read error !"), std::string::npos);
}

// The limit itself is still allowed, one record more is not. The file is first grown to one record
// over the limit and then cut back by that record.
TEST_F(LoadClientTest, AFileOfMoreRecordsThanAClientFileCanHoldIsToldSo) {
    client.NoClient.Assign("CLIENT1  ");
    const auto file = root / "current" / "CLIENT1_._J7";
    WriteClientFile(file, {FirstRec()});
    for (const std::size_t records : {kMaxClientRecords + 1, kMaxClientRecords}) {
        SCOPED_TRACE(records);
        // The failure report of the round before is cleared, so that the check sees only what this
        // load puts there.
        rep.failure.reset();
        std::filesystem::resize_file(file, records * kRecordSize); // whole records of zeros
        const std::uint16_t status = Load(CurrentYear(), 97);
        if (records > kMaxClientRecords) {
            EXPECT_EQ(status, 100);
            ASSERT_TRUE(rep.failure.has_value());
            EXPECT_EQ(rep.failure->cause, messages::TextId::TooManyRecords);
        } else {
            EXPECT_EQ(status, 0); // the records of zeros are skipped
        }
    }
}

// Only a missing file leads to the model client. Here a directory has the name of the client's
// file, so the load must stop with status 5 and not fall back on a model.
TEST_F(LoadClientTest, OpenFailuresOtherThanAMissingFileAreReported) {
    client.NoClient.Assign("CLIENT1  ");
    std::filesystem::create_directories(root / "current" / "CLIENT1_._J7"); // not a file
    EXPECT_EQ(Load(CurrentYear(), 97), 5);
    ASSERT_EQ(ui->boxes.size(), 1U);
    EXPECT_NE(ui->boxes[0].text.find("File access denied !"), std::string::npos);

    ui->boxes.clear();
    client.NoClient.Assign("CLIENT2  "); // missing, and no model either
    EXPECT_EQ(Load(CurrentYear(), 97), 2);
    ASSERT_EQ(ui->boxes.size(), 1U);
    // The box names the model file, the last one that was tried, and not the missing file of
    // CLIENT2.
    EXPECT_NE(ui->boxes[0].text.find("MODEL1__._J7"), std::string::npos);
}

} // namespace
} // namespace qv97::store
