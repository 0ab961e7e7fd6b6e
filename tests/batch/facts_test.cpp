/** @file facts_test.cpp The facts the log tells of each client (forms carried, converted,
 * dropped and emptied, notes, selections) against the dumps of the two files, for every client
 * of an office; and a last year's file that is damaged is flagged, not called fine. */
#include "clientstore/names.h"
#include "conversion/toolkit/pair_table.h"
#include "conversion/transfer/tab_alpha_t1.h"
#include "conversion/transfer/tab_num_t1.h"
#include "conversion/transfer/tab_num_tp1.h"
#include "multipage/form_map.h"
#include "office_fixture.h"

#include <set>
#include <span>
#include <tuple>

namespace qv97::test {
namespace {

using Json = clientjson::Json;
/// (return or section, person, form) -> a count.
using Counts = std::map<std::tuple<std::string, std::string, int>, int>;

const char* PersonName(int person) {
    return person == 2 ? "spouse" : "taxpayer";
}

/// Last year's person each person of this year comes from, read from last year's dump: after
/// the taxpayer died the spouse is this year's taxpayer; a person who died has no one after.
std::array<int, 3> SourcePersons(const Json& last, const char* section, int deceasedField) {
    const auto died = [&](int person) {
        const Json& n = last[section]["numeric"][std::to_string(person)];
        return n.contains(std::to_string(deceasedField));
    };
    std::array<int, 3> from{0, 1, 2};
    if (died(2)) {
        from[2] = 0;
    }
    if (died(1)) {
        from = {0, 2, 0};
    }
    return from;
}

Json ValueAt(const Json& dump, const char* section, const char* kind, int person, int field) {
    if (!dump.contains(section)) {
        return nullptr;
    }
    const Json& row = dump[section][kind][std::to_string(person)];
    const auto it = row.find(std::to_string(field));
    return it == row.end() ? Json(nullptr) : *it;
}

/// The values of this year's file at a table's fields that are last year's at the row's old
/// field, per person and form.
void CarriedByTable(std::span<const conversion::TypPair> table, const Json& last, const Json& now,
                    const char* section, const char* kind, const std::array<int, 3>& from,
                    const char* returnName, Counts& out) {
    std::vector<conversion::TypPair> group;
    for (const conversion::TypPair& row : table) {
        if (!conversion::IsMarker(row)) {
            group.push_back(row);
            continue;
        }
        for (int person = 1; person <= 2; ++person) {
            for (const conversion::TypPair& r : group) {
                const Json v = ValueAt(now, section, kind, person, r[1]);
                if (from[person] != 0 && !v.is_null() &&
                    v == ValueAt(last, section, kind, from[person], r[0])) {
                    ++out[{returnName, PersonName(person), row[1]}];
                }
            }
        }
        group.clear();
    }
}

struct List {
    int pages = 0;
    int empty = 0;
};

/// The page lists of a dump, a list that several forms use told once, under its first form.
std::map<std::tuple<std::string, int, int>, List> ListsOf(const Json& dump) {
    std::map<std::tuple<std::string, int, int>, List> lists;
    std::set<std::tuple<std::string, int, int>> heads;
    for (const Json& l : dump["pages"]) {
        const std::string section = l["section"];
        const int person = l["person"];
        const int form = l["form"];
        const int head =
            multipage::HeadFor(static_cast<std::uint8_t>(form), section == "quebec" ? '3' : '1',
                               static_cast<std::uint8_t>(person));
        if (!heads.insert({section, person, head}).second) {
            continue;
        }
        List list;
        for (const Json& page : l["pages"]) {
            ++list.pages;
            list.empty += page.empty() ? 1 : 0;
        }
        lists[{section, person, form}] = list;
    }
    return lists;
}

/// What the log must say of a client, made from the dumps of its two files alone.
struct Expected {
    Counts carried, converted, dropped, emptied;
};

using Lists = std::map<std::tuple<std::string, int, int>, List>;

/// The forms this year's file marks in use that hold neither carried values nor pages.
void FormsInUseAlone(const Json& now, const Lists& after, Expected& e) {
    for (const auto& [form, byte] : now["first"]["TabInput"].items()) {
        const int f = std::stoi(form);
        for (int person = 1; person <= 2; ++person) {
            for (const auto& [name, bit] : {std::pair{"federal", 0}, std::pair{"quebec", 4}}) {
                const std::string section = name;
                const bool inUse = (byte.get<int>() & (1 << (bit + person - 1))) != 0;
                const bool pages =
                    after.contains({section, person, f}) || after.contains({"common", person, f});
                if (inUse && !pages && !e.carried.contains({section, PersonName(person), f})) {
                    e.converted[{section, PersonName(person), f}] = 0;
                }
            }
        }
    }
}

Expected FromDumps(const Json& last, const Json& now) {
    Expected e;
    const auto fed = SourcePersons(last, "federal", 49);
    const auto qc = SourcePersons(last, "quebec", 659);
    CarriedByTable(conversion::TabNumT1, last, now, "federal", "numeric", fed, "federal",
                   e.carried);
    CarriedByTable(conversion::TabAlphaT1, last, now, "federal", "alpha", fed, "federal",
                   e.carried);
    CarriedByTable(conversion::TabNumTP1, last, now, "quebec", "numeric", qc, "quebec", e.carried);
    const auto before = ListsOf(last);
    const auto after = ListsOf(now);
    for (const auto& [key, list] : after) {
        const auto& [section, person, form] = key;
        e.converted[{section, PersonName(person), form}] = list.pages;
        const int from = (section == "quebec" ? qc : fed)[static_cast<std::size_t>(person)];
        const auto was = before.find({section, from, form});
        const int emptyBefore = was == before.end() ? 0 : was->second.empty;
        if (list.empty > emptyBefore) {
            e.emptied[{section, PersonName(person), form}] = list.empty - emptyBefore;
        }
    }
    for (const auto& [key, list] : before) {
        const auto& [section, person, form] = key;
        const auto& from = section == "quebec" ? qc : fed;
        int to = 0;
        for (int p = 1; p <= 2; ++p) {
            to = from[static_cast<std::size_t>(p)] == person ? p : to;
        }
        const auto kept = after.find({section, to, form});
        const int pagesNow = to == 0 || kept == after.end() ? 0 : kept->second.pages;
        if (list.pages > pagesNow) {
            e.dropped[{section, PersonName(person), form}] = list.pages - pagesNow;
        }
    }
    FormsInUseAlone(now, after, e);
    return e;
}

Counts FromLog(const Json& entries, const char* count) {
    Counts out;
    for (const Json& f : entries) {
        out[{f["return"], f["person"], f["form"]}] = f[count];
    }
    return out;
}

std::vector<std::string> NoteNames(const Json& notes) {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : notes.items()) {
        names.push_back(name);
    }
    return names;
}

class FactsTest : public OfficeTest {
protected:
    void SetUp() override { MakeOffice(60); }
};

TEST_F(FactsTest, TheLogSaysWhatThisYearsFileHoldsAgainstLastYears) {
    ASSERT_EQ(Batch({"--jobs", "4", "--log", (root / "log.jsonl").string()}).status, 0);
    const auto log = Log(root / "log.jsonl");
    ASSERT_EQ(log.size(), 61u);
    bool quebec71Dropped = false;
    bool form95ByRule = false;
    for (const auto& [key, line] : log) {
        SCOPED_TRACE(key);
        ASSERT_EQ(line["result"], "converted");
        const Json lastYear = Decoded(fs::path(line["file"].get<std::string>()));
        const Json thisYear = Decoded(fs::path(line["target"].get<std::string>()));
        const Expected e = FromDumps(lastYear, thisYear);
        const Json& forms = line["forms"];
        EXPECT_EQ(FromLog(forms["carried"], "values"), e.carried);
        EXPECT_EQ(FromLog(forms["converted"], "pages"), e.converted);
        EXPECT_EQ(FromLog(forms["dropped"], "pages"), e.dropped);
        EXPECT_EQ(FromLog(forms["emptied"], "pages"), e.emptied);
        EXPECT_EQ(line["notes"]["kept"].get<std::vector<std::string>>(),
                  NoteNames(thisYear["notes"]));
        EXPECT_EQ(line["selections_rebuilt"], thisYear["selections"].size());
        EXPECT_EQ(line["selections_last_year"], lastYear["selections"].size());
        EXPECT_TRUE(line["damage"].empty()) << line["damage"]; // every file here is sound
        quebec71Dropped = quebec71Dropped || e.dropped.contains({"quebec", "taxpayer", 71});
        form95ByRule = form95ByRule || e.converted.contains({"federal", "spouse", 95});
    }
    // The cases that the trace of the steps told wrong: Quebec pages of form 71 that this
    // year's file does not hold, and form 95 marked by a rebuilt selection.
    EXPECT_TRUE(quebec71Dropped);
    EXPECT_TRUE(form95ByRule);
}

/// The kinds of the records of a client file, one character each.
std::string Kinds(const std::vector<std::uint8_t>& bytes) {
    std::string kinds;
    for (std::size_t at = 0; at + 506 <= bytes.size(); at += 506) {
        kinds += static_cast<char>(bytes[at]);
    }
    return kinds;
}

TEST_F(FactsTest, ADamagedFileOfLastYearIsConvertedButFlagged) {
    // A client with enough amounts for its federal table to take several records.
    Json rich = sample;
    rich["first"]["NoClient"] = "555000111";
    for (int field = 1000; field < 1300; ++field) {
        rich["federal"]["numeric"]["1"][std::to_string(field)] = field;
    }
    const auto packed = [&](const char* number) {
        rich["first"]["NoClient"] = number;
        return clientjson::PackClientFile(rich);
    };
    const std::string kinds = Kinds(packed("555000111"));
    ASSERT_GE(std::count(kinds.begin(), kinds.end(), 'A'), 3) << kinds;
    ASSERT_GE(std::count(kinds.begin(), kinds.end(), 'I'), 2) << kinds;
    const auto cutAfter = [&](const char* number, std::size_t records) {
        std::vector<std::uint8_t> bytes = packed(number);
        bytes.resize(506 * records);
        return bytes;
    };
    std::vector<std::uint8_t> unknown = packed("555000111");
    for (std::size_t at = 506; at < unknown.size(); at += 506) {
        unknown[at] = 'Z';
    }
    struct Case {
        const char* number;
        std::vector<std::uint8_t> bytes;
        std::string damage;
    };
    const std::vector<Case> cases = {
        {"555000111", unknown,
         std::to_string(kinds.size() - 1) + " records of no known kind skipped"},
        // Cut after the second record of the federal amounts, inside their table.
        {"555000112", cutAfter("555000112", kinds.find('A') + 2),
         "the file ends inside the federal amounts: what followed is missing"},
        // Cut after the first record of the federal pages, inside a page.
        {"555000113", cutAfter("555000113", kinds.find('I') + 1),
         "the file ends inside the federal pages: what followed is missing"},
    };
    for (const Case& c : cases) {
        WriteFileBytes(last / ClientFileName(c.number, 'J', '6'), c.bytes);
    }
    ASSERT_EQ(Batch({"--log", (root / "log.jsonl").string()}).status, 0);
    const auto log = Log(root / "log.jsonl");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const Json& line = log.at(c.number + std::string("|") +
                                  (last / ClientFileName(c.number, 'J', '6')).string());
        EXPECT_EQ(line["result"], "converted");
        EXPECT_EQ(line["status"], "review");
        EXPECT_NE(line["damage"].dump().find(c.damage), std::string::npos) << line["damage"];
        EXPECT_EQ(line["reasons"][0]["reason"], "damaged-file");
    }
}

} // namespace
} // namespace qv97::test
