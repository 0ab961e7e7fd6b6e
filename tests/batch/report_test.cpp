/** @file report_test.cpp The report, the CSV and the season's record on a small office of chosen
 * clients: one status each (ready, review with its reasons, failed), routine outcomes left out,
 * this year's taxpayer in the heading, and a rerun that still tells what an earlier batch did. */
#include "clientstore/names.h"
#include "office_fixture.h"

#include <set>
#include <sstream>

namespace qv97::test {
namespace {

using Json = clientjson::Json;

struct Chosen {
    std::string number;
    std::string status;
    std::set<std::string> reasons;
};

class ReportContentTest : public OfficeTest {
protected:
    void SetUp() override {
        MakeOffice(0);
        fs::remove(last / "12345678.9J6");
        const auto put = [&](const std::string& number, Json client) {
            client["first"]["NoClient"] = number;
            WriteFileBytes(last / ClientFileName(number, 'J', '6'),
                           clientjson::PackClientFile(client));
        };
        // Varied clients of the sample office whose outcomes are known (apps/qv97office).
        put("200000002", office::VariedClient(sample, 2)); // no pages: nothing to look at
        put("200000000", office::VariedClient(sample, 0)); // a note attached to form 71
        put("200000003", office::VariedClient(sample, 3)); // the spouse died
        put("200000006", office::VariedClient(sample, 6)); // the taxpayer died
        Json formula = office::VariedClient(sample, 9);
        formula["federal"]["alpha"]["1"]["2"] = "=HYPERLINK(\"x\",\"y\")";
        put("200000009", formula);
        // Every record after the first of no known kind.
        std::vector<std::uint8_t> odd = clientjson::PackClientFile([&] {
            Json c = office::VariedClient(sample, 2);
            c["first"]["NoClient"] = "200000010";
            return c;
        }());
        for (std::size_t at = 506; at < odd.size(); at += 506) {
            odd[at] = 'Z';
        }
        WriteFileBytes(last / ClientFileName("200000010", 'J', '6'), odd);
        WriteFileBytes(last / "99999999.9J6", {}); // not a client file
    }

    static std::vector<Chosen> Table() {
        return {
            {"200000002", "ready", {}},
            {"200000000", "review", {"notes-dropped", "selections-rebuilt"}},
            {"200000003", "review", {"deceased", "selections-rebuilt"}},
            {"200000006", "review", {"deceased", "spouse-moved-up"}},
            {"200000009", "ready", {}},
            {"200000010", "review", {"damaged-file"}},
            {"", "failed", {"failed"}},
        };
    }

    /// The CSV's rows after its header, split into fields (quotes handled).
    static std::vector<std::vector<std::string>> CsvRows(const std::string& csv) {
        std::vector<std::vector<std::string>> rows(1);
        std::string field;
        bool quoted = false;
        for (std::size_t i = 0; i < csv.size(); ++i) {
            const char c = csv[i];
            if (quoted) {
                if (c == '"' && i + 1 < csv.size() && csv[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else if (c == '"') {
                    quoted = false;
                } else {
                    field += c;
                }
            } else if (c == '"') {
                quoted = true;
            } else if (c == ',') {
                rows.back().push_back(field);
                field.clear();
            } else if (c == '\n') {
                rows.back().push_back(field);
                field.clear();
                rows.emplace_back();
            } else if (c != '\r') {
                field += c;
            }
        }
        rows.pop_back();
        rows.erase(rows.begin());
        return rows;
    }

    static std::string Text(const fs::path& file) {
        const std::vector<std::uint8_t> bytes = Bytes(file);
        return {bytes.begin(), bytes.end()};
    }

    void ExpectStatuses(const std::string& csv) const {
        std::map<std::string, std::vector<std::string>> byNumber;
        for (const auto& row : CsvRows(csv)) {
            ASSERT_EQ(row.size(), 4u);
            byNumber[row[0]] = row;
        }
        ASSERT_EQ(byNumber.size(), Table().size());
        for (const Chosen& c : Table()) {
            const std::string key = c.number.empty() ? "99999999.9J6" : c.number;
            SCOPED_TRACE(key);
            ASSERT_TRUE(byNumber.contains(key));
            EXPECT_EQ(byNumber[key][2], c.status);
            EXPECT_EQ(byNumber[key][3].empty(), c.reasons.empty()) << byNumber[key][3];
        }
    }
};

TEST_F(ReportContentTest, EachClientHasOneStatusAndOnlyTheReasonsWorthALook) {
    const fs::path report = root / "report.html";
    const fs::path csv = root / "clients.csv";
    const fs::path log = root / "log.jsonl";
    const ProgramRun run = Batch(
        {"--report", report.string(), "--csv", csv.string(), "--log", log.string(), "--quiet"});
    ASSERT_EQ(run.status, 1) << run.out << run.err; // one client failed
    for (const auto& [key, line] : Log(log)) {
        const std::string number = line["number"];
        for (const Chosen& c : Table()) {
            if (c.number != number) {
                continue;
            }
            SCOPED_TRACE(key);
            EXPECT_EQ(line["status"], c.status);
            std::set<std::string> reasons;
            for (const Json& r : line["reasons"]) {
                reasons.insert(r["reason"].get<std::string>());
            }
            EXPECT_EQ(reasons, c.reasons);
        }
    }
    ExpectStatuses(Text(csv));

    const std::string html = Text(report);
    // This year's taxpayer heads the client whose taxpayer died: the spouse moved up.
    EXPECT_NE(html.find("200000006 \xE2\x80\x93 Roy, Anne"), std::string::npos);
    EXPECT_EQ(html.find("200000006 \xE2\x80\x93 Morin"), std::string::npos);
    // The summary counts, the groups link to the clients, the page says how it was made.
    EXPECT_NE(html.find("<th>Ready</th><td class=\"n ready\">2</td>"), std::string::npos);
    EXPECT_NE(html.find("<th>Need a look</th><td class=\"n review\">4</td>"), std::string::npos);
    EXPECT_NE(html.find("<a href=\"#r-damaged-file\">"), std::string::npos);
    EXPECT_NE(html.find("<h3 id=\"r-damaged-file\">"), std::string::npos);
    EXPECT_NE(html.find("<details id=\"c-200000010\">"), std::string::npos);
    EXPECT_NE(html.find("by qv97batch "), std::string::npos);
    EXPECT_NE(html.find("this year: " + current.string()), std::string::npos);
    // The amounts special rules carry or compute, last year's against this year's: the reserves
    // of the T1139 reported into the business statement, the Quebec values the federal return
    // takes over.
    EXPECT_NE(html.find("Form 71, taxpayer, page 1: reserve claimed</td><td class=\"n\">0.00</td>"
                        "<td class=\"n\">"),
              std::string::npos);
    EXPECT_NE(html.find("<td>Quebec field "), std::string::npos);
    // Routine outcomes are told in the details, never as a reason.
    EXPECT_NE(html.find("As every year:"), std::string::npos);
    EXPECT_EQ(html.find("Needs a look because</th></tr>\n<tr><td><a href=\"#r-pages"),
              std::string::npos);
    // A name that a spreadsheet would run as a formula is plain text in the CSV, quoted.
    EXPECT_NE(Text(csv).find("200000009,\"'=HYPERLINK(\"\"x\"\",\"\"y\"\")"), std::string::npos)
        << Text(csv);
}

TEST_F(ReportContentTest, ARerunStillTellsTheClientsAnEarlierBatchConverted) {
    ASSERT_EQ(Batch({"--quiet"}).status, 1);
    // A stop left one client to do: its file of this year is removed, as if never written.
    fs::remove(current / ClientFileName("200000003", 'J', '7'));
    const fs::path report = root / "report.html";
    const fs::path csv = root / "clients.csv";
    ASSERT_EQ(Batch({"--report", report.string(), "--csv", csv.string(), "--quiet"}).status, 1);
    ExpectStatuses(Text(csv));
    const std::string html = Text(report);
    EXPECT_NE(html.find("by an earlier batch"), std::string::npos);
    EXPECT_EQ(html.find("no earlier batch of this season"), std::string::npos);
    // The record is whole lines of JSON, one per client converted.
    std::ifstream in(root / "97.qv97season.jsonl");
    std::size_t lines = 0;
    for (std::string line; std::getline(in, line); ++lines) {
        EXPECT_TRUE(clientjson::ParseJsonText(line).is_object());
    }
    EXPECT_EQ(lines, Table().size() - 1);
}

TEST_F(ReportContentTest, WhatCannotBeWrittenStopsTheBatchBeforeAnyClient) {
    const ProgramRun run =
        Batch({"--report", (root / "no-such-dir" / "report.html").string(), "--quiet"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("cannot write the report"), std::string::npos) << run.err;
    EXPECT_TRUE(fs::is_empty(current));
}

} // namespace
} // namespace qv97::test
