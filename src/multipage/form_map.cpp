/** @file form_map.cpp The form-number mapping of the page lists and the multipage form sets. */
#include "multipage/form_map.h"

#include "model/client_model.h"

#include <algorithm>
#include <array>

namespace qv97::multipage {

namespace {

// The names of the 215 list heads, the order of the head slots of a page store.
// clang-format off
constexpr std::array<std::string_view, kHeadCount> kHeadNames = {
    // federal return only
    "Fed0171", "Fed0172", "Fed0181", "Fed0182", "Fed0201", "Fed0202", "Fed0321", "Fed0322",
    "Fed0331", "Fed0332", "Fed0431", "Fed0441", "Fed0442", "Fed0521", "Fed0522", "Fed0711",
    "Fed0712", "Fed0721", "Fed0722", "Fed0731", "Fed0732", "Fed0741", "Fed0742", "Fed0751",
    "Fed0752", "Fed0801", "Fed0802", "Fed0811", "Fed0812", "Fed0841", "Fed0842", "Fed0851",
    "Fed0852", "Fed0871", "Fed0872", "Fed1031", "Fed1032", "Fed1061", "Fed1062", "Fed1121",
    "Fed1122", "Fed1201", "Fed1202", "Fed1241", "Fed1242", "Fed1291", "Fed1292", "Fed1331",
    "Fed1332", "Fed1401", "Fed1402", "Fed1441", "Fed1442", "Fed1461", "Fed1462", "Fed1561",
    "Fed1562", "Fed1571", "Fed1572", "Fed1591", "Fed1592", "Fed1651", "Fed1652", "Fed1711",
    "Fed1712", "Fed1741", "Fed1742", "Fed1751", "Fed1752", "Fed1761", "Fed1762", "Fed1801",
    "Fed1821", "Fed1831", "Fed1832", "Fed1851", "Fed1852", "Fed1931", "Fed1932", "Fed2121",
    "Fed2122", "Fed2141", "Fed2142", "Fed2151", "Fed2152", "Fed2161", "Fed2162", "Fed2171",
    "Fed2172", "Fed2191", "Fed2192", "Fed2201", "Fed2202", "Fed2241", "Fed2242",
    // Quebec return only
    "Qc0171", "Qc0172", "Qc0181", "Qc0182", "Qc0201", "Qc0202", "Qc0291", "Qc0292", "Qc0311",
    "Qc0312", "Qc0321", "Qc0322", "Qc0431", "Qc0441", "Qc0442", "Qc0521", "Qc0522", "Qc0631",
    "Qc0632", "Qc0711", "Qc0712", "Qc0721", "Qc0722", "Qc0731", "Qc0732", "Qc0741", "Qc0742",
    "Qc0751", "Qc0752", "Qc0801", "Qc0802", "Qc0841", "Qc0842", "Qc0851", "Qc0852", "Qc0871",
    "Qc0872", "Qc1201", "Qc1202", "Qc1291", "Qc1292", "Qc1401", "Qc1402", "Qc1441", "Qc1442",
    "Qc1461", "Qc1462", "Qc1591", "Qc1592", "Qc1651", "Qc1652", "Qc1711", "Qc1712", "Qc1741",
    "Qc1742", "Qc1751", "Qc1752", "Qc1801", "Qc1811", "Qc1812", "Qc1821", "Qc1831", "Qc1832",
    "Qc1851", "Qc1852", "Qc2131", "Qc2132", "Qc2191", "Qc2192", "Qc2241", "Qc2242", "Qc2251",
    "Qc2252", "Qc2261", "Qc2262", "Qc2271", "Qc2272", "Qc2281", "Qc2282",
    // shared by both returns
    "FedQc0061", "FedQc0062", "FedQc0071", "FedQc0072", "FedQc0081", "FedQc0082", "FedQc0091",
    "FedQc0092", "FedQc0341", "FedQc0342", "FedQc0501", "FedQc0502", "FedQc0561", "FedQc0562",
    "FedQc0661", "FedQc0662", "FedQc0901", "FedQc0902", "FedQc0931", "FedQc0932", "FedQc0971",
    "FedQc0972", "FedQc1001", "FedQc1002", "FedQc1081", "FedQc1082", "FedQc1221", "FedQc1222",
    "FedQc1381", "FedQc1382", "FedQc1411", "FedQc1412", "FedQc1421", "FedQc1422", "FedQc1771",
    "FedQc1772", "FedQc2361", "FedQc2371", "FedQc2372", "FedQc2381", "FedQc2382",
};
// clang-format on

/// A head name and its slot.
struct NamedHead {
    std::string_view name;
    HeadIndex head;
};

/// The heads in the order of their names, so that a name is found by halving: the mapping below
/// names 472 heads, and looking each one up from the start would cost the compiler more steps
/// than it allows.
constexpr auto kHeadsByName = [] {
    std::array<NamedHead, kHeadCount> byName{};
    for (std::size_t i = 0; i < kHeadCount; ++i) {
        byName[i] = {kHeadNames[i], static_cast<HeadIndex>(i)};
    }
    std::sort(byName.begin(), byName.end(),
              [](const NamedHead& a, const NamedHead& b) { return a.name < b.name; });
    return byName;
}();

constexpr bool HeadNamesUnique() {
    for (std::size_t i = 1; i < kHeadsByName.size(); ++i) {
        if (kHeadsByName[i - 1].name == kHeadsByName[i].name) {
            return false;
        }
    }
    return true;
}
static_assert(HeadNamesUnique(), "each list has exactly one head");

/// The slot of the head of that name, or null.
constexpr const NamedHead* FindNamedHead(std::string_view name) {
    const auto* it = std::lower_bound(
        kHeadsByName.begin(), kHeadsByName.end(), name,
        [](const NamedHead& entry, std::string_view wanted) { return entry.name < wanted; });
    return (it == kHeadsByName.end() || it->name != name) ? nullptr : it;
}

constexpr HeadIndex H(std::string_view name) {
    if (name.empty()) {
        return kNoList;
    }
    if (const NamedHead* found = FindNamedHead(name)) {
        return found->head;
    }
    throw "unknown list head"; // a misspelt head in the table below stops the build
}

struct NamedRow {
    std::uint8_t form;
    std::string_view fedTaxpayer, fedSpouse, qcTaxpayer, qcSpouse;
    FormClass cls;
};

constexpr std::string_view kNone{};
using enum FormClass;

// Form number; list of the federal return (TypDeclar "1") for the taxpayer and the spouse; list
// of the Quebec return (any other TypDeclar) for the taxpayer and the spouse; class. kNone: the
// form has no pages in that return. A head that stands in both person columns holds the couple's
// pages; a FedQc head holds the pages of both returns.
// clang-format off
constexpr NamedRow kNamedRows[] = {
    {  6, "FedQc0061", "FedQc0062", "FedQc0061", "FedQc0062", NotWritten},   // both returns
    {  7, "FedQc0071", "FedQc0072", "FedQc0071", "FedQc0072", Common},       // both returns
    {  8, "FedQc0081", "FedQc0082", "FedQc0081", "FedQc0082", Common},       // both returns
    {  9, "FedQc0091", "FedQc0092", "FedQc0091", "FedQc0092", Common},       // both returns
    { 17, "Fed0171",   "Fed0172",   "Qc0171",    "Qc0172",    Return},       // own lists
    { 18, "Fed0181",   "Fed0182",   "Qc0181",    "Qc0182",    Return},       // own lists
    { 20, "Fed0201",   "Fed0202",   "Qc0201",    "Qc0202",    Return},       // own lists
    { 23, "Fed0751",   "Fed0752",   "Qc0751",    "Qc0752",    Return},       // uses form 75
    { 29, kNone,       kNone,       "Qc0291",    "Qc0292",    Return},       // Quebec only
    { 31, kNone,       kNone,       "Qc0311",    "Qc0312",    Return},       // Quebec only
    { 32, "Fed0321",   "Fed0322",   "Qc0321",    "Qc0322",    Return},       // own lists
    { 33, "Fed0331",   "Fed0332",   kNone,       kNone,       Return},       // federal only
    { 34, "FedQc0341", "FedQc0342", "FedQc0341", "FedQc0342", NotWritten},   // both returns
    { 43, "Fed0431",   "Fed0431",   "Qc0431",    "Qc0431",    Return},       // one list for the couple
    { 44, "Fed0441",   "Fed0442",   "Qc0441",    "Qc0442",    Return},       // own lists
    { 47, "Fed1201",   "Fed1202",   "Qc1201",    "Qc1202",    Return},       // uses form 120
    { 50, "FedQc0501", "FedQc0502", "FedQc0501", "FedQc0502", Common},       // both returns
    { 52, "Fed0521",   "Fed0522",   "Qc0521",    "Qc0522",    Return},       // own lists
    { 56, "FedQc0561", "FedQc0562", "FedQc0561", "FedQc0562", NotWritten},   // both returns
    { 63, kNone,       kNone,       "Qc0631",    "Qc0632",    Return},       // Quebec only
    { 66, "FedQc0661", "FedQc0662", "FedQc0661", "FedQc0662", NotWritten},   // both returns
    { 71, "Fed0711",   "Fed0712",   "Qc0711",    "Qc0712",    Return},       // own lists
    { 72, "Fed0721",   "Fed0722",   "Qc0721",    "Qc0722",    Return},       // own lists
    { 73, "Fed0731",   "Fed0732",   "Qc0731",    "Qc0732",    Return},       // own lists
    { 74, "Fed0741",   "Fed0742",   "Qc0741",    "Qc0742",    Return},       // own lists
    { 75, "Fed0751",   "Fed0752",   "Qc0751",    "Qc0752",    Return},       // own lists
    { 78, kNone,       kNone,       "Qc0721",    "Qc0722",    Return},       // Quebec only, uses form 72
    { 79, "Fed0321",   "Fed0322",   "Qc0801",    "Qc0802",    Return},       // uses form 32 (federal), 80 (Quebec)
    { 80, "Fed0801",   "Fed0802",   "Qc0801",    "Qc0802",    Return},       // own lists
    { 81, "Fed0811",   "Fed0812",   "Qc0721",    "Qc0722",    Return},       // uses form 72 in Quebec
    { 84, "Fed0841",   "Fed0842",   "Qc0841",    "Qc0842",    Return},       // own lists
    { 85, "Fed0851",   "Fed0852",   "Qc0851",    "Qc0852",    Return},       // own lists
    { 87, "Fed0871",   "Fed0872",   "Qc0871",    "Qc0872",    NotWritten},   // own lists
    { 90, "FedQc0901", "FedQc0902", "FedQc0901", "FedQc0902", NotWritten},   // both returns
    { 91, kNone,       kNone,       "Qc0711",    "Qc0712",    Return},       // Quebec only, uses form 71
    { 93, "FedQc0931", "FedQc0932", "FedQc0931", "FedQc0932", NotWritten},   // both returns
    { 94, kNone,       kNone,       "Qc0711",    "Qc0712",    Return},       // Quebec only, uses form 71
    { 97, "FedQc0971", "FedQc0972", "FedQc0971", "FedQc0972", Common},       // both returns
    {100, "FedQc1001", "FedQc1002", "FedQc1001", "FedQc1002", NotWritten},   // both returns
    {103, "Fed1031",   "Fed1032",   "Qc0711",    "Qc0712",    Return},       // uses form 71 in Quebec
    {104, kNone,       kNone,       "Qc0731",    "Qc0732",    Return},       // Quebec only, uses form 73
    {106, "Fed1061",   "Fed1062",   kNone,       kNone,       Return},       // federal only
    {108, "FedQc1081", "FedQc1082", "FedQc1081", "FedQc1082", Common},       // both returns
    {112, "Fed1121",   "Fed1122",   kNone,       kNone,       Return},       // federal only
    {117, kNone,       kNone,       "Qc0731",    "Qc0732",    Return},       // Quebec only, uses form 73
    {120, "Fed1201",   "Fed1202",   "Qc1201",    "Qc1202",    Return},       // own lists
    {121, "Fed1201",   "Fed1202",   "Qc1201",    "Qc1202",    Return},       // uses form 120
    {122, "FedQc1221", "FedQc1222", "FedQc1221", "FedQc1222", Common},       // both returns
    {123, kNone,       kNone,       "Qc0731",    "Qc0732",    Return},       // Quebec only, uses form 73
    {124, "Fed1241",   "Fed1242",   "Qc0741",    "Qc0742",    Return},       // uses form 74 in Quebec
    {125, kNone,       kNone,       "Qc0751",    "Qc0752",    Return},       // Quebec only, uses form 75
    {126, kNone,       kNone,       "Qc0741",    "Qc0742",    Return},       // Quebec only, uses form 74
    {127, kNone,       kNone,       "Qc0751",    "Qc0752",    Return},       // Quebec only, uses form 75
    {129, "Fed1291",   "Fed1292",   "Qc1291",    "Qc1292",    Return},       // own lists
    {133, "Fed1331",   "Fed1332",   kNone,       kNone,       Return},       // federal only
    {138, "FedQc1381", "FedQc1382", "FedQc1381", "FedQc1382", NotWritten},   // both returns
    {140, "Fed1401",   "Fed1402",   "Qc1401",    "Qc1402",    Return},       // own lists
    {141, "FedQc1411", "FedQc1412", "FedQc1411", "FedQc1412", Common},       // both returns
    {142, "FedQc1421", "FedQc1422", "FedQc1421", "FedQc1422", NotWritten},   // both returns
    {144, "Fed1441",   "Fed1442",   "Qc1441",    "Qc1442",    Return},       // own lists
    {145, "Fed0741",   "Fed0742",   "Qc0741",    "Qc0742",    Return},       // uses form 74
    {146, "Fed1461",   "Fed1462",   "Qc1461",    "Qc1462",    Return},       // own lists
    {150, "Fed1401",   "Fed1402",   "Qc1401",    "Qc1402",    Return},       // uses form 140
    {152, kNone,       kNone,       "Qc1401",    "Qc1402",    Return},       // Quebec only, uses form 140
    {156, "Fed1561",   "Fed1562",   kNone,       kNone,       Return},       // federal only
    {157, "Fed1571",   "Fed1572",   kNone,       kNone,       Return},       // federal only
    {159, "Fed1591",   "Fed1592",   "Qc1591",    "Qc1592",    Return},       // own lists
    {165, "Fed1651",   "Fed1652",   "Qc1651",    "Qc1652",    Return},       // own lists
    {171, "Fed1711",   "Fed1712",   "Qc1711",    "Qc1712",    Return},       // own lists
    {174, "Fed1741",   "Fed1742",   "Qc1741",    "Qc1742",    Return},       // own lists
    {175, "Fed1751",   "Fed1752",   "Qc1751",    "Qc1752",    Return},       // own lists
    {176, "Fed1761",   "Fed1762",   kNone,       kNone,       Return},       // federal only
    {177, "FedQc1771", "FedQc1772", "FedQc1771", "FedQc1772", Common},       // both returns
    {180, "Fed1801",   "Fed1801",   "Qc1801",    "Qc1801",    Return},       // one list for the couple
    {181, kNone,       kNone,       "Qc1811",    "Qc1812",    Return},       // Quebec only
    {182, "Fed1821",   "Fed1821",   "Qc1821",    "Qc1821",    Return},       // one list for the couple
    {183, "Fed1831",   "Fed1832",   "Qc1831",    "Qc1832",    Return},       // own lists
    {185, "Fed1851",   "Fed1852",   "Qc1851",    "Qc1852",    Return},       // own lists
    {193, "Fed1931",   "Fed1932",   kNone,       kNone,       Return},       // federal only
    {195, kNone,       kNone,       "Qc1651",    "Qc1652",    Return},       // Quebec only, uses form 165
    {196, kNone,       kNone,       "Qc1651",    "Qc1652",    Return},       // Quebec only, uses form 165
    {197, kNone,       kNone,       "Qc0721",    "Qc0722",    Return},       // Quebec only, uses form 72
    {199, "Fed1291",   "Fed1292",   "Qc1291",    "Qc1292",    Return},       // uses form 129
    {204, "FedQc1081", "FedQc1082", "FedQc1081", "FedQc1082", Common},       // both returns, uses form 108
    {205, "FedQc0971", "FedQc0972", "FedQc0971", "FedQc0972", Common},       // both returns, uses form 97
    {206, "FedQc0501", "FedQc0502", "FedQc0501", "FedQc0502", Common},       // both returns, uses form 50
    {209, "FedQc0501", "FedQc0502", "FedQc0501", "FedQc0502", Common},       // both returns, uses form 50
    {210, "Fed0711",   "Fed0712",   kNone,       kNone,       Return},       // federal only, uses form 71
    {211, "Fed0721",   "Fed0722",   kNone,       kNone,       Return},       // federal only, uses form 72
    {212, "Fed2121",   "Fed2122",   kNone,       kNone,       Return},       // federal only
    {213, "Fed0731",   "Fed0732",   "Qc2131",    "Qc2132",    Return},       // uses form 73 in federal
    {214, "Fed2141",   "Fed2142",   kNone,       kNone,       Return},       // federal only
    {215, "Fed2151",   "Fed2152",   kNone,       kNone,       Return},       // federal only
    {216, "Fed2161",   "Fed2162",   kNone,       kNone,       Return},       // federal only
    {217, "Fed2171",   "Fed2172",   kNone,       kNone,       Return},       // federal only
    {219, "Fed2191",   "Fed2192",   "Qc2191",    "Qc2192",    Return},       // own lists
    {220, "Fed2201",   "Fed2202",   kNone,       kNone,       Return},       // federal only
    {224, "Fed2241",   "Fed2242",   "Qc2241",    "Qc2242",    Return},       // own lists
    {225, kNone,       kNone,       "Qc2251",    "Qc2252",    Return},       // Quebec only
    {226, kNone,       kNone,       "Qc2261",    "Qc2262",    Return},       // Quebec only
    {227, kNone,       kNone,       "Qc2271",    "Qc2272",    Return},       // Quebec only
    {228, kNone,       kNone,       "Qc2281",    "Qc2282",    Return},       // Quebec only
    {230, "FedQc1221", "FedQc1222", "FedQc1221", "FedQc1222", Common},       // both returns, uses form 122
    {231, "Fed0711",   "Fed0712",   "Qc0711",    "Qc0712",    Return},       // uses form 71
    {232, "Fed0721",   "Fed0722",   "Qc0721",    "Qc0722",    Return},       // uses form 72
    {233, "Fed0731",   "Fed0732",   "Qc0731",    "Qc0732",    Return},       // uses form 73
    {234, "Fed0741",   "Fed0742",   "Qc0741",    "Qc0742",    Return},       // uses form 74
    {235, "Fed0751",   "Fed0752",   "Qc0751",    "Qc0752",    Return},       // uses form 75
    {236, "FedQc2361", "FedQc2361", "FedQc2361", "FedQc2361", Common},       // both returns, one list for the couple
    {237, "FedQc2371", "FedQc2372", "FedQc2371", "FedQc2372", Common},       // both returns
    {238, "FedQc2381", "FedQc2382", "FedQc2381", "FedQc2382", Common},       // both returns
    {239, "FedQc1411", "FedQc1412", "FedQc1411", "FedQc1412", Common},       // both returns, uses form 141
    {240, "Fed0201",   "Fed0202",   "Qc0201",    "Qc0202",    Return},       // uses form 20
    {241, "Fed0711",   "Fed0712",   "Qc0711",    "Qc0712",    Return},       // uses form 71
    {242, "Fed0721",   "Fed0722",   "Qc0721",    "Qc0722",    Return},       // uses form 72
    {243, "Fed0731",   "Fed0732",   "Qc0731",    "Qc0732",    Return},       // uses form 73
    {244, "Fed0741",   "Fed0742",   "Qc0741",    "Qc0742",    Return},       // uses form 74
    {246, "FedQc0081", "FedQc0082", "FedQc0081", "FedQc0082", Common},       // both returns, uses form 8
};
// clang-format on

constexpr auto kRows = [] {
    std::array<FormMapRow, std::size(kNamedRows)> rows{};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const NamedRow& r = kNamedRows[i];
        rows[i] = {r.form, H(r.fedTaxpayer), H(r.fedSpouse), H(r.qcTaxpayer), H(r.qcSpouse), r.cls};
    }
    return rows;
}();
static_assert(kRows.size() == 118);

/// Row index of each form number, or -1.
constexpr auto kRowOfForm = [] {
    std::array<std::int16_t, 256> index{};
    index.fill(-1);
    for (std::size_t i = 0; i < kRows.size(); ++i) {
        index[kRows[i].form] = static_cast<std::int16_t>(i);
    }
    return index;
}();

constexpr bool FormsAscending() {
    for (std::size_t i = 1; i < kRows.size(); ++i) {
        if (kRows[i - 1].form >= kRows[i].form) {
            return false;
        }
    }
    return true;
}
static_assert(FormsAscending(), "one row per form, in form-number order");

// clang-format off
constexpr FormSet kBothReturns{
    6, 7, 8, 9, 17, 18, 20, 23, 34, 43, 44, 47, 50, 52, 56, 66, 71, 72, 73, 74, 75, 79, 84, 85,
    87, 90, 93, 97, 100, 108, 120, 121, 122, 124, 129, 138, 140, 141, 142, 144, 145, 146, 150,
    159, 165, 171, 174, 175, 177, 180, 182, 183, 185, 199, 204, 205, 206, 209, 213, 219, 224, 230,
    231, 232, 233, 234, 235, 236, 237, 239, 240, 241, 242, 243, 244, 246};
constexpr FormSet kQuebecOnly{
    29, 31, 32, 63, 78, 80, 81, 91, 94, 103, 104, 117, 123, 125, 126, 127, 152, 181, 195, 196,
    197, 225, 226, 227, 228};
constexpr FormSet kFederalOnly{
    32, 33, 80, 81, 103, 106, 112, 133, 156, 157, 176, 193, 210, 211, 212, 214, 215, 216, 217,
    220};
// clang-format on

/// What the page lists need of one form in one return, found in one step: the list of each
/// person (taxpayer first), the class of the form there, and whether it is multipage there.
struct FormInReturn {
    std::array<HeadIndex, 2> heads{kNoList, kNoList};
    FormClass cls = FormClass::Return;
    bool multipage = false;
};

/// Side 0 is the federal return (TypDeclar "1"), side 1 every other code: the Quebec return.
constexpr std::size_t SideOf(char TypDeclar) {
    return TypDeclar == kFederal ? 0 : 1;
}

/// The rows and the sets above, arranged by form number and side at compile time, so that a
/// lookup made per form and per record costs one load. The rows stay the one source of the lists
/// and classes, the sets the one source of the multipage forms.
constexpr auto kFormIndex = [] {
    // Every entry is written out: in this constant expression GCC 12 kept the members' defaults
    // at -O0 but gave zeros at -O2 and -O3, that is list 0 to the forms without a row.
    std::array<std::array<FormInReturn, 2>, 256> index{};
    for (auto& sides : index) {
        for (FormInReturn& side : sides) {
            side = FormInReturn{{kNoList, kNoList}, FormClass::Return, false};
        }
    }
    for (const FormMapRow& row : kRows) {
        auto& sides = index[row.form];
        sides[0].heads = {row.fedTaxpayer, row.fedSpouse};
        sides[1].heads = {row.qcTaxpayer, row.qcSpouse};
        for (FormInReturn& side : sides) {
            // A form without a taxpayer list in a return is written as a form of that return.
            side.cls = side.heads[0] == kNoList ? FormClass::Return : row.cls;
        }
    }
    for (std::size_t f = 0; f < index.size(); ++f) {
        const auto form = static_cast<std::uint8_t>(f);
        const bool both = form == kFormAlwaysMultipage || kBothReturns.Contains(form);
        index[f][0].multipage = both || kFederalOnly.Contains(form);
        index[f][1].multipage = both || kQuebecOnly.Contains(form);
    }
    return index;
}();

/// The multipage forms 1..255 of each side, in ascending order.
struct FormList {
    std::array<std::uint8_t, kFormNumbers> forms{};
    std::size_t count = 0;
};
constexpr auto kMultipageForms = [] {
    std::array<FormList, 2> lists{};
    for (int f = 1; f <= kFormNumbers; ++f) {
        for (std::size_t side = 0; side < lists.size(); ++side) {
            if (kFormIndex[static_cast<std::size_t>(f)][side].multipage) {
                lists[side].forms[lists[side].count++] = static_cast<std::uint8_t>(f);
            }
        }
    }
    return lists;
}();

constexpr const FormInReturn& Lookup(std::uint8_t form, char TypDeclar) {
    return kFormIndex[form][SideOf(TypDeclar)];
}

/// The class character of the form in the return: "0", "S" or TypDeclar itself.
constexpr char ClassChar(const FormInReturn& entry, char TypDeclar) {
    switch (entry.cls) {
    case FormClass::Common:
        return '0';
    case FormClass::NotWritten:
        return 'S';
    case FormClass::Return:
        break;
    }
    return TypDeclar;
}

} // namespace

std::span<const FormMapRow> FormMapTable() {
    return kRows;
}

const FormMapRow* FindFormMapRow(std::uint8_t form) {
    const std::int16_t i = kRowOfForm[form];
    return i < 0 ? nullptr : &kRows[static_cast<std::size_t>(i)];
}

bool IsCommonHead(HeadIndex head) {
    return HeadName(head).starts_with("FedQc");
}

std::string_view HeadName(HeadIndex head) {
    return head < kHeadCount ? kHeadNames[head] : std::string_view{"none"};
}

std::optional<HeadIndex> FindHead(std::string_view name) {
    if (const NamedHead* found = FindNamedHead(name)) {
        return found->head;
    }
    return std::nullopt;
}

HeadIndex HeadFor(std::uint8_t FormNumber, char TypDeclar, std::uint8_t CJ) {
    return Lookup(FormNumber, TypDeclar).heads[CJ == 1 ? 0 : 1];
}

char ClassOf(std::uint8_t FormNumber, char TypDeclar) {
    return ClassChar(Lookup(FormNumber, TypDeclar), TypDeclar);
}

HeadIndex HeadAndClassOf(std::uint8_t FormNumber, char TypDeclar, std::uint8_t CJ, char& TypMulti) {
    const FormInReturn& entry = Lookup(FormNumber, TypDeclar);
    TypMulti = ClassChar(entry, TypDeclar);
    return entry.heads[CJ == 1 ? 0 : 1];
}

const FormSet& MultipageBothReturns() {
    return kBothReturns;
}
const FormSet& MultipageQuebecOnly() {
    return kQuebecOnly;
}
const FormSet& MultipageFederalOnly() {
    return kFederalOnly;
}

bool IsMultipage(std::uint8_t NoForm, char TypDeclar) {
    return Lookup(NoForm, TypDeclar).multipage;
}

std::span<const std::uint8_t> MultipageForms(char TypDeclar) {
    const FormList& list = kMultipageForms[SideOf(TypDeclar)];
    return std::span(list.forms).first(list.count);
}

} // namespace qv97::multipage
