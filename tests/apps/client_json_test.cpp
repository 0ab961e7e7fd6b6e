/** @file client_json_test.cpp Tests of the JSON form of client files: what a dump shows of a
 * known file, pack of a dump giving the same client back, and the refusal of bad documents. */
#include "client_json.h"
#include "clientstore/scrambling.h"
#include "clientstore/writer.h"
#include "support/rich_client.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qv97::clientjson {
namespace {

/// The bytes of a client file written from a workspace filled by `fill`.
template <typename Fill>
std::vector<std::uint8_t> WriteClient(Fill fill) {
    // The filler works on ws.client, ws.pages and ws.notes, while the encoder is handed ws.store
    // and the notes: client and pages reach it through the store. The product type is set before
    // the filler runs, so a test may replace it.
    Workspace ws;
    ws.client.TypeProduit = 'Q';
    fill(ws);
    return BytesFromRecords(EncodeClientFile(ws.store, ws.notes));
}

std::vector<std::uint8_t> RichClientFile() {
    return WriteClient([](Workspace& ws) {
        test::FillRichClient(ws.client, ws.pages);
        // FillRichClient receives only the client and the pages, so the notes have to be added
        // separately.
        ws.notes = test::RichNotes();
    });
}

/// The decoded form of a client file's bytes, for comparing what two files hold.
struct Decoded {
    Workspace ws;
    explicit Decoded(const std::vector<std::uint8_t>& bytes) {
        // The first record is read on its own because the product code and the client number must
        // be in place before the whole file is decoded. The bytes must hold at least one record,
        // since front() is taken without a check.
        const FirstRecord first = ReadFirstRecord(RecordsFromBytes(bytes).front());
        ws.store.ProductCode = first.SoftWare;
        ws.client.NoClient = first.NoClient;
        ws.client.Param[10] = 'J';
        MemoryNoteSink sink;
        // A failed decode is recorded but does not stop the constructor, as GoogleTest's fatal
        // assertions cannot be used in one. The comparisons that follow then run on whatever was
        // decoded.
        EXPECT_EQ(
            DecodeClientFile(ws.store, bytes, sink, DecodeOptions::ToLookAt(first.NoClient.view())),
            0);
        // Decoded notes arrive in the sink and not in the workspace, so they are moved over for
        // the tests to find them beside the client.
        ws.notes = std::move(sink.notes);
    }
};

bool SameTables(const ClientModel& a, const ClientModel& b) {
    // Takes the tables themselves, not the pointers to them, so that sizeof covers a whole table
    // and every byte counts. Two reals that differ in one bit are therefore different.
    const auto same = [](const auto& x, const auto& y) {
        return std::memcmp(&x, &y, sizeof x) == 0;
    };
    return same(*a.NT1, *b.NT1) && same(*a.NTp1, *b.NTp1) && same(*a.TableOverT1, *b.TableOverT1) &&
           same(*a.TableOverTp1, *b.TableOverTp1) && same(*a.TabInput, *b.TabInput) &&
           same(*a.TabInputTp1, *b.TabInputTp1) && same(*a.TabF9, *b.TabF9) &&
           same(*a.TabF9Tp1, *b.TabF9Tp1) && same(*a.TransSel, *b.TransSel);
}

bool SameTexts(const ClientModel& a, const ClientModel& b) {
    // Each pass compares one return of both clients, first AT1 and then ATp1. Persons and fields
    // count from 1, so the entries at index 0 are left out.
    for (const auto& [x, y] : {std::pair{a.AT1.get(), b.AT1.get()}, {a.ATp1.get(), b.ATp1.get()}}) {
        for (int p = 1; p <= kPersons; ++p) {
            for (int f = 1; f <= kAlphaFields; ++f) {
                if ((*x)[p][f] != (*y)[p][f]) {
                    return false;
                }
            }
        }
    }
    return true;
}

bool SamePages(const PageStore& a, const PageStore& b) {
    for (std::size_t h = 0; h < kHeadCount; ++h) {
        TypFormsPtr x = FirstPage(a.heads[h]);
        TypFormsPtr y = FirstPage(b.heads[h]);
        for (; x != nullptr && y != nullptr; x = x->Next, y = y->Next) {
            // Only the Page part is compared. The nodes also hold links, whose addresses differ
            // between two separately decoded files even when the contents agree.
            if (std::memcmp(&x->Page, &y->Page, sizeof(Forms)) != 0) {
                return false;
            }
        }
        // The walk ends with the shorter list. If one has three pages and the other two, a pointer
        // is still set here and the stores differ.
        if (x != nullptr || y != nullptr) {
            return false;
        }
    }
    return true;
}

void ExpectSameClient(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    // Both files are compared in decoded form, so they may differ in their bytes, for instance
    // through another layout of records, and still count as the same client.
    const Decoded x(a);
    const Decoded y(b);
    EXPECT_TRUE(SameTables(x.ws.client, y.ws.client));
    EXPECT_TRUE(SameTexts(x.ws.client, y.ws.client));
    EXPECT_TRUE(SamePages(x.ws.pages, y.ws.pages));
    // Fatal, because the loop below indexes both lists by the length of the first.
    ASSERT_EQ(x.ws.notes.size(), y.ws.notes.size());
    for (std::size_t i = 0; i < x.ws.notes.size(); ++i) {
        EXPECT_EQ(x.ws.notes[i].name, y.ws.notes[i].name);
        EXPECT_EQ(x.ws.notes[i].bytes, y.ws.notes[i].bytes);
    }
    EXPECT_EQ(x.ws.client.RandCode, y.ws.client.RandCode);
    EXPECT_EQ(x.ws.client.MotPasse, y.ws.client.MotPasse);
    EXPECT_EQ(x.ws.client.EFileStatut, y.ws.client.EFileStatut);
    EXPECT_EQ(x.ws.client.DateImpression, y.ws.client.DateImpression);
}

/// The message of the Error that packing `doc` throws, or "" when it packs.
std::string PackError(const Json& doc) {
    try {
        // Only an Error becomes a message; an exception of another type leaves the function and
        // fails the calling test.
        PackClientFile(doc);
    } catch (const Error& e) {
        return e.what();
    }
    // No expected fragment can be found in an empty string, so a document that packs when it
    // should be refused fails the check in the table test.
    return "";
}

// ---------------------------------------------------------------------------------------------

TEST(Dump, ShowsAKnownFileWithItsScramblingUndone) {
    std::vector<std::uint8_t> bytes = WriteClient([](Workspace& ws) {
        ClientModel& c = ws.client;
        c.Param[10] = 'J';
        c.NoClient.Assign("123456789");
        c.RandCode = 200;
        c.DateImpression = 19970430;
        (*c.NT1)[1][3] = Real48::FromDouble(123456789);
        (*c.NT1)[2][150] = Real48::FromDouble(0.1);
        (*c.NT1)[1][5261] = Real48::FromDouble(-42.5);
        (*c.AT1)[1][2].Assign("C\xF4t\xE9");
        (*c.AT1)[2][743].Assign("Tremblay");
        (*c.TableOverTp1)[100] = 3;
        (*c.NTp1)[2][10] = Real48::FromDouble(7);
        (*c.TabInput)[2][71] = true;
        (*c.TabF9Tp1)[1][71] = true;
        TypTransfert& t = (*c.TransSel)[1];
        t.cj = 2;
        t.NoPage = 1;
        t.NoForm = 71;
        t.NoElem = 4801;
        t.Valeur = Real48::FromDouble(0);
        // GetPtrMultiPage is given no person, so the current one of the client selects the list.
        // That is why the page appears under person 2 in the dump; person 1 is made current again
        // afterwards.
        c.SetPerson(2);
        TypFormsPtr page = GetPtrMultiPage(ws.pages, c, 7, '1', true);
        page->Page.N[460] = Real48::FromDouble(12.5);
        page->Page.A[1].Assign("\xC9tat");
        // An override with code 0 is still an entry as long as it names an element: the dump is
        // expected to show it as [459,0].
        page->Page.O[1].SetNoElem(459);
        page->Page.O[1].Cod = 0;
        c.SetPerson(1);
        ws.notes.push_back({"CLIENT1.NOT", {'a', 'b', 26}});
    });
    // The texts of the file are scrambled: the names are not there as they are.
    const std::string raw(bytes.begin(), bytes.end());
    EXPECT_EQ(raw.find("Tremblay"), std::string::npos);

    const Json j = DumpClientFile(bytes);
    const Json& first = j["first"];
    EXPECT_EQ(first["NoClient"], "123456789");
    // The test never sets NomCt: the writer takes it from federal text 2 of person 1. The byte F4
    // of code page 1252 becomes C3 B4 in the UTF-8 of the JSON, and E9 becomes C3 A9.
    EXPECT_EQ(first["NomCt"], "C\xC3\xB4t\xC3\xA9");
    EXPECT_EQ(first["RandCode"], 200);
    EXPECT_EQ(first["MotPasse"], "");
    EXPECT_EQ(first["SoftWare"], "Q");
    EXPECT_EQ(first["Version"], "V40   ");
    EXPECT_EQ(first["DateImpression"], 19970430);
    // Derived as well, from federal number 3 of each person. Person 2 has none, so NasSp is a 0
    // set to the right in nine characters.
    EXPECT_EQ(first["NasCj"], "123456789");
    EXPECT_EQ(first["NasSp"], "        0");
    // One number per form gathers the flags of several tables as bits. Here 66 = 2 + 64: 2 stands
    // for TabInput of person 2 and 64 for TabF9Tp1 of person 1, the two flags set above for form
    // 71.
    EXPECT_EQ(first["TabInput"], Json::parse(R"({"71": 66})"));

    const Json& federal = j["federal"];
    // This number and -42.5 have short binary forms that a Real48 holds exactly, so they can be
    // compared with plain literals. 0.1 has no finite binary form, and a Real48 keeps fewer of its
    // bits than a double.
    EXPECT_EQ(federal["numeric"]["1"]["3"], 123456789.0);
    // The exact double of the stored real, not the decimal that was meant.
    EXPECT_EQ(federal["numeric"]["2"]["150"].get<double>(), Real48::FromDouble(0.1).ToDouble());
    EXPECT_NE(federal["numeric"]["2"]["150"].get<double>(), 0.1);
    EXPECT_EQ(federal["numeric"]["1"]["5261"], -42.5);
    EXPECT_EQ(federal["alpha"]["1"]["2"], "C\xC3\xB4t\xC3\xA9");
    EXPECT_EQ(federal["alpha"]["2"]["743"], "Tremblay");
    // Only the Quebec override was set. The federal section keeps its key with an empty object
    // instead of leaving it out.
    EXPECT_EQ(federal["override"], Json::object());
    EXPECT_EQ(j["quebec"]["override"], Json::parse(R"({"100": 3})"));
    EXPECT_EQ(j["quebec"]["numeric"]["2"], Json::parse(R"({"10": 7.0})"));

    // Only entry 1 of TransSel was filled, and only that one is listed. Its value of zero does not
    // make it count as unused.
    EXPECT_EQ(j["selections"],
              Json::parse(R"([{"cj":2,"NoPage":1,"NoForm":71,"NoElem":4801,"Valeur":0.0}])"));
    EXPECT_EQ(j["pages"], Json::parse(R"([{"section":"common","person":2,"form":7,"pages":[
        {"numeric":{"460":12.5},"alpha":{"1":"\u00c9tat"},"overrides":[[459,0]]}]}])"));
    // The three bytes 61 62 1A fill exactly four base64 characters, so there is no padding. The
    // closing byte 26 is carried like the others.
    EXPECT_EQ(j["notes"], Json::parse(R"({"CLIENT1.NOT":"YWIa"})"));
    // Keys come in the order of the file: first, the returns, selections, pages, notes.
    std::vector<std::string> keys;
    for (const auto& [key, value] : j.items()) {
        keys.push_back(key);
    }
    // Alphabetical order would put "federal" before "first", so this fails if the JSON object
    // sorts its keys.
    EXPECT_EQ(keys, (std::vector<std::string>{"first", "federal", "quebec", "selections", "pages",
                                              "notes"}));
}

TEST(Dump, NeverShowsThePassword) {
    std::vector<std::uint8_t> bytes = WriteClient([](Workspace& ws) {
        ws.client.NoClient.Assign("555");
        ws.client.RandCode = 9;
    });
    // The password is put straight into the finished file: the first record is unpacked, given the
    // encrypted text and copied back over the start of the bytes. This relies on FicClient having
    // the size and layout of a record in the file.
    FicClient rec = RecordsFromBytes(bytes).front();
    FirstRecord f = ReadFirstRecord(rec);
    f.MotPasse.Assign(EncryptDecryptPswd("Hibou42"));
    rec = WriteFirstRecord(f);
    std::memcpy(bytes.data(), &rec, sizeof rec);

    const Json j = DumpClientFile(bytes);
    EXPECT_EQ(j["first"]["MotPasse"], "(set)");
    // The whole dump is searched, so the password may not turn up under another key either.
    EXPECT_EQ(j.dump().find("Hibou42"), std::string::npos);
}

TEST(Dump, AClientWithoutQuebecReturnHasNoQuebecSection) {
    const Json j = DumpClientFile(WriteClient([](Workspace& ws) {
        ws.client.NoClient.Assign("MODEL1   ");
        (*ws.client.AT1)[1][2].Assign("Mod\xE8le");
    }));
    // The client has no Quebec values or pages, and the key is then absent rather than present
    // with an empty object.
    EXPECT_FALSE(j.contains("quebec"));
    EXPECT_EQ(j["federal"]["alpha"]["1"]["2"], "Mod\xC3\xA8le");
}

TEST(Dump, RefusesWhatIsNotAClientFile) {
    const std::vector<std::uint8_t> good = WriteClient([](Workspace&) {});
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* error;
    };
    std::vector<std::uint8_t> noFirst = good;
    // The first byte of a record is its kind. 'A' is a valid kind for later records, so what is
    // wrong here is only its place at the start.
    noFirst.at(0) = 'A';
    std::vector<std::uint8_t> unknownKind = good;
    unknownKind.insert(unknownKind.end(), kRecordSize, 0);
    // Finds the start of the record just added. With three records before it, 4 - 1 = 3 gives
    // offset 3 * 506 = 1518. The message shows the kind as a number, and 'Z' is 90.
    unknownKind[kRecordSize * (unknownKind.size() / kRecordSize - 1)] = 'Z';
    std::vector<std::uint8_t> twoFirsts = good;
    // Copies just the first record of the good file to the end, so both first records are valid
    // and only the repetition is at fault.
    twoFirsts.insert(twoFirsts.end(), good.begin(), good.begin() + kRecordSize);
    std::vector<std::uint8_t> truncated = good;
    // One byte less is enough for the length to stop being a multiple of the record size.
    truncated.pop_back();
    const Case cases[] = {
        {"empty", {}, "it is empty"},
        {"truncated", truncated, "not a whole number of 506-byte records"},
        {"no first record", noFirst, "does not start with a first record"},
        {"unknown kind", unknownKind, "of the unknown kind 90"},
        {"second first record", twoFirsts, "is a second first record"},
    };
    for (const Case& c : cases) {
        try {
            DumpClientFile(c.bytes);
            // Reached only when the dump does not throw. The failure is recorded with the name of
            // the case and the loop goes on to the next one.
            ADD_FAILURE() << c.name << ": no error";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos)
                << c.name << ": " << e.what();
        }
    }
}

// ---------------------------------------------------------------------------------------------

TEST(Pack, OfADumpGivesTheSameFileBack) {
    // The reader copies the first record's e-filing status into federal text 541, so the first
    // pack adds that text to the table records; from then on the file comes back byte for byte,
    // the writer being deterministic for a given RandCode.
    const std::vector<std::uint8_t> packed = PackClientFile(DumpClientFile(RichClientFile()));
    const Json dumped = DumpClientFile(packed);
    EXPECT_EQ(PackClientFile(dumped), packed);
    // Through the JSON text as well: the numbers keep every bit.
    EXPECT_EQ(PackClientFile(ParseJsonText(dumped.dump(2))), packed);
}

TEST(Pack, OfADumpReadsBackToTheSameValues) {
    const std::vector<std::uint8_t> file = RichClientFile();
    const std::vector<std::uint8_t> packed = PackClientFile(DumpClientFile(file));
    // The federal text that the first pack adds does not upset this comparison, because reading
    // the original file puts the same text into its decoded client.
    ExpectSameClient(file, packed);
    const Decoded d(packed);
    // Fixed counts from the rich client: two files that had both lost their notes or pages would
    // still be equal to each other, but would fail here.
    EXPECT_EQ(d.ws.notes.size(), 10U);
    EXPECT_EQ(NbPageOfMultipage(d.ws.pages.heads[HeadFor(17, '1', 1)]), 3);
}

TEST(Pack, WritesWhatTheDocumentGives) {
    const Json doc = Json::parse(R"({
      "first": {"NoClient": "123456789", "MotPasse": "secret", "RandCode": 31,
                "TabInput": {"1": 3}, "Converti": true, "SoftWare": "Q", "NomCt": "X"},
      "federal": {"numeric": {"1": {"100": 12.34, "3": 5}}, "alpha": {"2": {"2": "C\u00f4t\u00e9"}},
                  "override": {"100": 2}},
      "selections": [{"cj": 1, "NoPage": 0, "NoForm": 12, "NoElem": 100, "Valeur": 0}],
      "pages": [{"section": "federal", "person": 1, "form": 71,
                 "pages": [{"numeric": {"1": 5}}, {}, {"alpha": {"70": "fin"}}]},
                {"section": "federal", "person": 1, "form": 231,
                 "pages": [{"numeric": {"2": 6}, "overrides": [[1, 3]]}]}],
      "notes": {"CLIENT1.NOT": "aGVsbG8a"}
    })");
    const std::vector<std::uint8_t> bytes = PackClientFile(doc);
    const Decoded d(bytes);
    const ClientModel& c = d.ws.client;
    EXPECT_EQ(c.MotPasse, "secret");
    EXPECT_EQ(c.RandCode, 31);
    EXPECT_TRUE(c.Converti);
    // The document gives form 1 the number 3 = 1 + 2, which sets the TabInput flag of both
    // persons. The bit for TabF9 is not in it, so that flag stays false.
    EXPECT_TRUE((*c.TabInput)[1][1]);
    EXPECT_TRUE((*c.TabInput)[2][1]);
    EXPECT_FALSE((*c.TabF9)[1][1]);
    // A decimal goes to the nearest stored real.
    EXPECT_EQ((*c.NT1)[1][100], Real48::FromDouble(12.34));
    EXPECT_EQ((*c.AT1)[2][2], "C\xF4t\xE9");
    EXPECT_EQ((*c.TableOverT1)[100], 2);
    EXPECT_EQ((*c.TransSel)[1].NoForm, 12);
    EXPECT_TRUE((*c.TransSel)[1].Valeur.IsZero());
    // Forms 71 and 231 share one list: their pages are merged page by page.
    const TypFormsPtr list = FirstPage(d.ws.pages.heads[HeadFor(71, '1', 1)]);
    // Form 71 brings three pages, the second of them empty, and form 231 one. Merging gives 3
    // pages and not 4. The check is fatal because the third page is reached below through two
    // links.
    ASSERT_EQ(NbPageOfMultipage(list), 3);
    // The first page holds slot 1 from form 71 and slot 2 from form 231, so neither form's page
    // has replaced the other's.
    EXPECT_EQ(list->Page.N[1], Real48::FromDouble(5));
    EXPECT_EQ(list->Page.N[2], Real48::FromDouble(6));
    EXPECT_EQ(list->Page.O[1].NoElem(), 1);
    EXPECT_EQ(list->Next->Next->Page.A[70], "fin");
    ASSERT_EQ(d.ws.notes.size(), 1U);
    // The eight base64 characters decode to six bytes, the five letters and the closing 1A, which
    // must come through unchanged.
    EXPECT_EQ(std::string(d.ws.notes[0].bytes.begin(), d.ws.notes[0].bytes.end()), "hello\x1A");

    const Json again = DumpClientFile(bytes);
    EXPECT_EQ(again["first"]["NomCt"], "X"); // given, in place of the writer's
    // Not given in the document, so the writer derives it from federal number 3 of person 1, which
    // is 5, set to the right in nine characters.
    EXPECT_EQ(again["first"]["NasCj"], "        5");
    EXPECT_FALSE(again.contains("quebec"));
}

TEST(Pack, APasswordShownAsSetIsNotWritten) {
    // The raw string needs its own delimiter J: the text contains a closing parenthesis followed
    // by a quote, which would end a plain R"( string too early.
    const Json doc = Json::parse(R"J({"first": {"NoClient": "1", "MotPasse": "(set)"}})J");
    // The dump puts "(set)" in place of a real password. Packed literally, it would become the
    // client's password, so the field must come back empty.
    EXPECT_EQ(Decoded(PackClientFile(doc)).ws.client.MotPasse, "");
}

TEST(Pack, QuebecSectionOrQuebecPagesMakeAQuebecReturn) {
    // Lists the kind of each record in file order as one string, so that a single comparison
    // covers which records exist, how many there are and their order.
    const auto kinds = [](const std::vector<std::uint8_t>& bytes) {
        std::string k;
        for (const FicClient& r : RecordsFromBytes(bytes)) {
            k += r.typ;
        }
        return k;
    };
    EXPECT_EQ(kinds(PackClientFile(Json::parse(R"({"first": {"NoClient": "1"}})"))), "1AE");
    // An empty section is enough: its presence alone adds the records B and F to the 1, A and E of
    // a federal client, even without a "first" section.
    EXPECT_EQ(kinds(PackClientFile(Json::parse(R"({"quebec": {}})"))), "1ABEF");
    // Here there is no "quebec" section at all; one empty page in a Quebec list brings the same
    // records.
    EXPECT_EQ(
        kinds(PackClientFile(Json::parse(
            R"({"pages": [{"section": "quebec", "person": 1, "form": 29, "pages": [{}]}]})"))),
        "1ABEF");
}

TEST(Pack, ADocumentWithoutRandCodeGetsAFreshOne) {
    const Json doc = Json::parse(R"({"first": {"NoClient": "123"},
                                     "federal": {"alpha": {"1": {"2": "Nom"}}}})");
    const Decoded d(PackClientFile(doc));
    // The code is chosen during packing, so only its not being 0 can be checked. The name read
    // back below shows that the code stored in the file is the one its texts were scrambled with.
    EXPECT_NE(d.ws.client.RandCode, 0);
    EXPECT_EQ((*d.ws.client.AT1)[1][2], "Nom");
}

TEST(Pack, RefusesBadDocumentsWithThePlaceOfTheFault) {
    struct Case {
        const char* doc;
        const char* error;
    };
    // Each error is a fragment that must occur somewhere in the message, mostly the path in the
    // document or the limit. Several cases lie one step past a limit: 256 for RandCode, field 5262
    // of 5261, slot 461 of 460 and override element 460 of 459.
    const Case cases[] = {
        {R"([])", "/: expected an object, found array"},
        {R"({"federl": {}})", "/federl: unknown key \"federl\""},
        {R"({"first": {"Nom": "x"}})", "/first/Nom: unknown key"},
        {R"({"first": {"RandCode": 256}})", "/first/RandCode: the number 256 is out of range"},
        {R"({"first": {"RandCode": 1.5}})", "/first/RandCode: expected a whole number"},
        {R"({"first": {"NoClient": "1234567890"}})", "more than the 9 it may hold"},
        {R"({"first": {"NoClient": "?????????", "RandCode": 5}})", "its RandCode must be 0"},
        {R"({"first": {"SoftWare": ""}})", "expected one character"},
        {R"({"first": {"TabInput": {"256": 1}}})", "/first/TabInput/256: form 256 is out of range"},
        {R"({"federal": {"numeric": {"3": {}}}})", "/federal/numeric/3: unknown key"},
        {R"({"federal": {"numeric": {"1": {"5262": 1}}}})", "field 5262 is out of range (1..5261)"},
        {R"({"federal": {"numeric": {"1": {"0": 1}}}})", "field 0 is out of range"},
        {R"({"federal": {"numeric": {"1": {"012": 1}}}})", "the key \"012\" is not a field number"},
        {R"({"federal": {"numeric": {"1": {"x": 1}}}})", "the key \"x\" is not a field number"},
        {R"({"federal": {"numeric": {"1": {"99999999999": 1}}}})", "out of range"},
        {R"({"federal": {"numeric": {"1": {"4801": 1}}}})", "lies in the page window (4801..5260)"},
        {R"({"federal": {"numeric": {"1": {"1": 1e39}}}})", "/federal/numeric/1/1: the number"},
        {R"({"federal": {"numeric": {"1": {"1": 1e-40}}}})", "too close to zero"},
        {R"({"federal": {"numeric": {"1": {"1": "12"}}}})", "expected a number, found string"},
        {R"({"federal": {"alpha": {"1": {"700": "x"}}}})", "lies in the page window (673..742)"},
        {R"({"federal": {"alpha": {"1": {"2": "123456789012345678901234567890123"}}}})",
         "has 33 characters, more than the 32"},
        {R"({"federal": {"alpha": {"1": {"2": "\u4e2d"}}}})",
         "a character that code page 1252 lacks"},
        {R"({"quebec": {"override": {"5": 4}}})",
         "/quebec/override/5: the number 4 is out of range"},
        {R"({"selections": {}})", "/selections: expected an array"},
        {R"({"selections": [{"cj": 1}]})", "/selections/0: missing key \"NoPage\""},
        {R"({"selections": [{"cj": 3, "NoPage": 0, "NoForm": 1, "NoElem": 1, "Valeur": 1}]})",
         "/selections/0/cj: the number 3 is out of range (1..2)"},
        {R"({"selections": [{"cj": 1, "NoPage": 0, "NoForm": 0, "NoElem": 1, "Valeur": 1}]})",
         "/selections/0/NoForm"},
        {R"({"pages": [{"section": "both", "person": 1, "form": 7, "pages": []}]})",
         "/pages/0/section: expected \"federal\", \"common\" or \"quebec\""},
        {R"({"pages": [{"section": "federal", "person": 1, "form": 29, "pages": []}]})",
         "/pages/0/form: form 29 has no page list in the federal section"},
        {R"({"pages": [{"section": "federal", "person": 1, "form": 7, "pages": []}]})",
         "form 7 has no page list in the federal section"},
        {R"({"pages": [{"section": "common", "person": 1, "form": 6, "pages": []}]})",
         "the pages of form 6 are held in memory only"},
        {R"({"pages": [{"section": "federal", "person": 1, "form": 71, "pages": [{"numeric": {"461": 1}}]}]})",
         "/pages/0/pages/0/numeric/461: slot 461 is out of range (1..460)"},
        {R"({"pages": [{"section": "federal", "person": 1, "form": 71, "pages": [{"alpha": {"1": "~~~"}}]}]})",
         "marks forms, pages and persons"},
        {R"({"pages": [{"section": "federal", "person": 1, "form": 71, "pages": [{"overrides": [[460, 1]]}]}]})",
         "/pages/0/pages/0/overrides/0/0: the number 460 is out of range (1..459)"},
        {R"({"pages": [{"section": "federal", "person": 1, "form": 71, "pages": [{"overrides": [5]}]}]})",
         "expected [NoElem, Cod]"},
        {R"({"notes": {"CLIENT1.NOT": "abc"}})",
         "/notes/CLIENT1.NOT: the note's bytes are not valid base64"},
        {R"({"notes": {"CLIENT1.NOT": ""}})", "the note is empty"},
        {R"({"notes": {"../x.NOT": "YQ=="}})", "the note name \"../x.NOT\" cannot be carried"},
        {R"({"notes": {"LONGNAME9.NOT": "YQ=="}})", "cannot be carried"},
        {R"({"notes": {"CLIENT1.TXT": "YQ=="}})", "cannot be carried"},
        // One file in the host's notes directory: one text would be lost or run on after the
        // other.
        {R"({"notes": {"CLIENT1.NOT": "YQ==", "client1.NOT": "Yg=="}})",
         "/notes/client1.NOT: the notes \"CLIENT1.NOT\" and \"client1.NOT\" differ only by the "
         "case of their letters"},
        {R"({"notes": {"A.NOT": "YQ==", "B.NOT": "Yg==", "b.NOT": "Yw=="}})",
         "the notes \"B.NOT\" and \"b.NOT\" differ only by the case"},
    };
    for (const Case& c : cases) {
        // The text is parsed outside PackError's try block, so every document in the table must be
        // well-formed JSON; a syntax error would end the test instead of being compared.
        const std::string error = PackError(Json::parse(c.doc));
        EXPECT_NE(error.find(c.error), std::string::npos)
            << c.doc << "\n  gave: " << (error.empty() ? "(no error)" : error);
    }
}

TEST(Pack, ReportsJsonSyntaxErrorsWithTheirPlace) {
    try {
        // The stray comma follows the line break, so it stands on the second line, and the message
        // must count lines from 1 to name it.
        ParseJsonText("{\n  \"first\": {,\n}");
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("bad JSON: parse error at line 2"), std::string::npos)
            << e.what();
    }
}

} // namespace
} // namespace qv97::clientjson
