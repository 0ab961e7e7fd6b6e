/** @file review_test.cpp Client file rules that the other reader and writer tests leave out: the
 * selection stream without its markers, scrambled stand-ins for empty texts, the model-client
 * choices of the opening, the sections of the selections and person markers of the page streams,
 * and the pages that hold only overrides. */
#include "clientstore/host_files.h"
#include "clientstore/reader.h"
#include "clientstore/scrambling.h"
#include "clientstore/writer.h"
#include "multipage/page_store.h"
#include "store_fixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace qv97 {
namespace {

/// The (pos, value) entries of the records of one kind, each record up to the end of its list:
/// numbers for a numeric kind (Value double), texts for a text kind (Value std::string).
template <typename Value>
std::vector<std::pair<std::int16_t, Value>> StreamOf(const std::vector<FicClient>& records,
                                                     char kind) {
    constexpr bool numeric = std::is_same_v<Value, double>;
    std::vector<std::pair<std::int16_t, Value>> entries;
    for (const FicClient& rec : records) {
        for (int k = 1; rec.typ == kind && k <= (numeric ? kNumEntries : kAlphaEntries); ++k) {
            if constexpr (numeric) {
                if (k > 1 && rec.NumValeur(k).IsZero()) {
                    break;
                }
                entries.emplace_back(rec.NumPos(k), rec.NumValeur(k).ToDouble());
            } else {
                if (k > 1 && rec.AlpValeur(k).empty()) {
                    break;
                }
                entries.emplace_back(rec.AlpPos(k), rec.AlpValeur(k).str());
            }
        }
    }
    return entries;
}

class ReviewTest : public StoreTest {
protected:
    ReviewTest() { client.NoClient.Assign("CLIENT1  "); }

    Forms& AddPage(std::uint8_t form, char declaration, std::uint8_t person) {
        client.SetPerson(person);
        TypFormsPtr list = GetPtrMultiPage(pages, client, form, declaration, true);
        client.SetPerson(1);
        return LastPage(list)->Page;
    }

    std::uint16_t Load(std::string_view path, std::uint8_t annee) {
        std::uint16_t rc = 0xFFFF;
        LoadClient(store, path, rc, annee);
        return rc;
    }
};

// ---------------------------------------------------------------------------------------------
// Reader

TEST_F(ReviewTest, ASelectionAfterACompleteOneNeedsNoMarker) {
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
    const auto fields = [&](int i) {
        const TypTransfert& t = (*client.TransSel)[i];
        return Selection{t.AltQPressed, t.cj, t.NoPage, t.NoForm, t.NoElem, t.Valeur.ToDouble()};
    };
    EXPECT_EQ(fields(1), (Selection{true, 1, 4, 71, 1234, 7.5}));
    EXPECT_EQ(fields(2), (Selection{false, 2, 3, 72, 2000, 8}));
    EXPECT_EQ((*client.TransSel)[3].cj, 1);
    EXPECT_EQ(NT1(1, 500), 0);
    EXPECT_EQ(NT1(1, 600), 0);
    EXPECT_EQ(NT1(2, 11), 6); // the person marker ends the selections
}

TEST_F(ReviewTest, TheEmptyTextStandInIsRecognisedOnceUnscrambled) {
    const auto coded = [&](std::string_view text) { return CoderAlpha(text, 91, "CLIENT1  "); };
    (*client.AT1)[1][6].Assign("old");
    ASSERT_EQ(Decode({FirstRec('Q', 91), AlpRecord('E', {{32767, coded("1")},
                                                         {5, coded("VIDE (TRANSFERT)")},
                                                         {6, "VIDE (TRANSFERT)"}})},
                     true),
              0);
    EXPECT_EQ(AT1(1, 5), "");
    // Stored unscrambled in a scrambled file it is an ordinary text.
    EXPECT_EQ(AT1(1, 6), sys.codepage.OemToAnsi(DecoderAlpha("VIDE (TRANSFERT)", 91, "CLIENT1  ")));
}

TEST_F(ReviewTest, TheSecondModelAndTheModelsOfLastYearAreReadPlain) {
    // Parameter position 41 = '2' chooses MODEL2 when the client has no file of its own.
    client.Param[40] = '2';
    WriteBytes(Data() / "MODEL2__._J7",
               BytesFromRecords(std::vector<FicClient>{
                   FirstRec('Q', 0), NumRecord('A', {{32767, R(1)}, {10, R(2)}})}));
    client.NoClient.Assign("CLIENT9  ");
    ASSERT_EQ(Load(CurrentYear(), 97), 0);
    EXPECT_EQ(NT1(1, 10), 2);
    EXPECT_FALSE(client.DataCode);

    // A file of its own under MODEL192 is read, with its texts taken as stored.
    client.Param[40] = ' ';
    client.NoClient.Assign("MODEL192 ");
    const std::string own = CompFileName(store, CurrentYear(), "MODEL192 ");
    WriteBytes(own, BytesFromRecords(std::vector<FicClient>{
                        FirstRec('Q', 50), NumRecord('A', {{32767, R(1)}, {10, R(3)}}),
                        AlpRecord('E', {{32767, "1"}, {2, "Abc"}})}));
    ASSERT_EQ(Load(CurrentYear(), 97), 0);
    EXPECT_EQ(NT1(1, 10), 3);
    EXPECT_EQ(AT1(1, 2), "Abc");
    EXPECT_FALSE(client.DataCode);
    EXPECT_EQ(client.RandCode, 50);
}

// ---------------------------------------------------------------------------------------------
// Writer

TEST_F(ReviewTest, SelectionsAreWrittenWithTheFederalTableOnly) {
    QuebecClient();
    (*client.TransSel)[1] = {true, 1, 2, 71, 300, R(4)};
    (*client.NTp1)[1][300] = R(4);
    const auto records = EncodeClientFile(store, {});
    const auto federal = StreamOf<double>(records, 'A');
    const auto quebec = StreamOf<double>(records, 'B');
    EXPECT_EQ(std::count(federal.begin(), federal.end(), std::pair<std::int16_t, double>{32765, 1}),
              1);
    for (const auto& [pos, value] : quebec) {
        EXPECT_NE(pos, 32765);
    }
    EXPECT_EQ(quebec.back(), (std::pair<std::int16_t, double>{32766, R(0.001).ToDouble()}));
}

TEST_F(ReviewTest, EachPersonMarkerIsWrittenOnceInBothPageStreams) {
    AddPage(17, '1', 1).N[1] = R(1);
    AddPage(18, '1', 1).A[2].Assign("b");
    AddPage(17, '1', 2).A[3].Assign("c");
    const auto records = EncodeClientFile(store, {});
    EXPECT_EQ(StreamOf<double>(records, 'I'),
              (std::vector<std::pair<std::int16_t, double>>{{32765, 1},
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
    EXPECT_EQ(StreamOf<std::string>(records, 'J'),
              (std::vector<std::pair<std::int16_t, std::string>>{{1, "~~~~~"},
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

TEST_F(ReviewTest, ATelephoneOfFewerThanTenDigitsKeepsItsBlanks) {
    EXPECT_EQ(FormatTelephone(R(5551234)), "(   ) 555-1234");
    (*client.NT1)[1][798] = R(5551234);
    EXPECT_EQ(ReadFirstRecord(EncodeClientFile(store, {}).at(0)).Tel.str(), "(   ) 555-1234");
}

// ---------------------------------------------------------------------------------------------
// Written and read back

// A page override is page data: a page whose only content is an override, the last (or only)
// page of its list, must be stored when its stream ends or the next form or person begins.
TEST_F(ReviewTest, APageHoldingOnlyAnOverrideComesBack) {
    AddPage(17, '1', 1).N[1] = R(1);
    Forms& forced = AddPage(17, '1', 1); // the user forced a field of page 2 to zero
    forced.O[1].SetNoElem(40);
    forced.O[1].Cod = 2;
    Forms& alone = AddPage(18, '1', 2); // the only page of its list
    alone.O[1].SetNoElem(7);
    alone.O[1].Cod = 3;
    const auto records = EncodeClientFile(store, {});

    ClientModel other;
    other.AllocateTables();
    PageStore otherPages;
    ClientStore otherStore(rep, other, otherPages);
    otherStore.ProductCode = 'Q';
    DecodeOptions options;
    options.DataCode = false;
    options.PrintCmdT1FromTP1 = false;
    ASSERT_EQ(DecodeClientFile(otherStore, records, notes, options), 0);

    const auto list = [&](std::uint8_t form, std::uint8_t person) {
        other.CJ = person;
        std::vector<Forms> result;
        for (TypFormsPtr p = GetPtrMultiPage(otherPages, other, form, '1', false); p != nullptr;
             p = p->Next) {
            result.push_back(p->Page);
        }
        other.CJ = 1;
        return result;
    };
    const auto pagesOf17 = list(17, 1);
    ASSERT_EQ(pagesOf17.size(), 2U);
    EXPECT_EQ(pagesOf17[1].O[1].NoElem(), 40);
    EXPECT_EQ(pagesOf17[1].O[1].Cod, 2);
    const auto pagesOf18 = list(18, 2);
    ASSERT_EQ(pagesOf18.size(), 1U);
    EXPECT_EQ(pagesOf18[0].O[1].NoElem(), 7);
    EXPECT_EQ(pagesOf18[0].O[1].Cod, 3);
}

} // namespace
} // namespace qv97
