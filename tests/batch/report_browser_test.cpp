/** @file report_browser_test.cpp The carry-forward report as a preparer sees it: opened in a real
 * headless browser, its first screen drawn, its text read back from the browser's document and
 * the page printed. Skipped where no browser is installed. */
#include "office_fixture.h"

#include <chrono>
#include <cstdio>
#include <unistd.h>

namespace qv97::test {
namespace {

constexpr const char* kChromium = "/usr/bin/chromium";

class ReportTest : public OfficeTest {
protected:
    void SetUp() override {
        if (::access(kChromium, X_OK) != 0) {
            GTEST_SKIP() << "no headless browser (" << kChromium << ")";
        }
        MakeOffice(6);
        WriteFileBytes(last / "99999999.9J6", {});
    }

    /// Runs the browser on the report with one more option; its profile is a new directory.
    ProgramRun Browser(const std::string& option, const fs::path& page) {
        const fs::path profile = root / ("profile-" + std::to_string(++profiles_));
        fs::create_directories(profile);
        std::vector<std::string> args = {kChromium,
                                         "--headless",
                                         "--disable-gpu",
                                         "--disable-quic",
                                         "--no-first-run",
                                         "--disable-background-networking",
                                         "--disable-component-update",
                                         "--disable-sync",
                                         "--user-data-dir=" + profile.string(),
                                         "--window-size=1280,900"};
        // The browser's sandbox cannot run as root.
        if (::geteuid() == 0) {
            args.emplace_back("--no-sandbox");
        }
        args.push_back(option);
        args.push_back("file://" + page.string());
        return RunIn(root, args, root / "windows");
    }

    int profiles_ = 0;
};

/// The width and height of a PNG image, from its header.
std::pair<std::uint32_t, std::uint32_t> PngSize(const std::vector<std::uint8_t>& png) {
    const auto be32 = [&](std::size_t at) {
        return (std::uint32_t{png[at]} << 24) | (std::uint32_t{png[at + 1]} << 16) |
               (std::uint32_t{png[at + 2]} << 8) | png[at + 3];
    };
    if (png.size() < 24 || png[1] != 'P' || png[2] != 'N' || png[3] != 'G') {
        return {0, 0};
    }
    return {be32(16), be32(20)};
}

TEST_F(ReportTest, TheReportShowsTheSummaryFirstAndPrints) {
    const fs::path report = root / "report.html";
    const ProgramRun batch = Batch({"--report", report.string(), "--quiet"});
    ASSERT_EQ(batch.status, 1) << batch.out << batch.err;
    const std::vector<std::uint8_t> bytes = Bytes(report);
    const std::string html(bytes.begin(), bytes.end());
    // Self-contained: nothing fetched, nothing run.
    EXPECT_EQ(html.find("<script"), std::string::npos);
    EXPECT_EQ(html.find("http"), std::string::npos);
    EXPECT_EQ(html.find("<link"), std::string::npos);

    // The first screen is drawn, and it is not a blank page: an empty page of the same size
    // compresses to a small fraction of it.
    const fs::path blank = root / "blank.html";
    std::ofstream(blank) << "<!DOCTYPE html><html><body></body></html>";
    ASSERT_EQ(Browser("--screenshot=" + (root / "blank.png").string(), blank).status, 0);
    const ProgramRun shot = Browser("--screenshot=" + (root / "report.png").string(), report);
    ASSERT_EQ(shot.status, 0) << shot.err;
    const std::vector<std::uint8_t> png = Bytes(root / "report.png");
    EXPECT_EQ(PngSize(png), (std::pair<std::uint32_t, std::uint32_t>{1280, 900}));
    EXPECT_GT(png.size(), 4 * Bytes(root / "blank.png").size());

    // What the browser made of the page: the summary with its counts, the failed client first.
    const ProgramRun dom = Browser("--dump-dom", report);
    ASSERT_EQ(dom.status, 0) << dom.err;
    const std::string& text = dom.out;
    const auto at = [&](const std::string& what) { return text.find(what); };
    ASSERT_NE(at("<h2>Summary</h2>"), std::string::npos) << text;
    EXPECT_NE(at("<th>Clients found</th><td class=\"n \">8</td>"), std::string::npos);
    EXPECT_NE(at("<th>Failed</th><td class=\"n failed\">1</td>"), std::string::npos);
    EXPECT_LT(at("<h2>Summary</h2>"), at("Clients needing a look</h2>"));
    EXPECT_LT(at("Clients needing a look</h2>"), at("not a client file: shorter than one record"));
    EXPECT_LT(at("Clients needing a look</h2>"), at("<h2>Index</h2>"));
    EXPECT_NE(at("Tremblay, Jean-Fran\xC3\xA7ois"), std::string::npos);
    EXPECT_NE(at("note 071BUSIN.NOT dropped: attached to a form"), std::string::npos);
    EXPECT_NE(at("1 page of last year dropped: the form is not carried into this year."),
              std::string::npos);
    // Printed, it makes pages.
    const ProgramRun pdf = Browser("--print-to-pdf=" + (root / "report.pdf").string(), report);
    ASSERT_EQ(pdf.status, 0) << pdf.err;
    const std::vector<std::uint8_t> printed = Bytes(root / "report.pdf");
    ASSERT_GT(printed.size(), 4u);
    EXPECT_EQ(std::string(printed.begin(), printed.begin() + 4), "%PDF");
}

/// The pages of a PDF, by its page objects.
std::size_t PdfPages(const std::vector<std::uint8_t>& pdf) {
    const std::string text(pdf.begin(), pdf.end());
    std::size_t pages = 0;
    for (std::size_t at = text.find("/Type /Page"); at != std::string::npos;
         at = text.find("/Type /Page", at + 1)) {
        pages += text.compare(at, 12, "/Type /Pages") == 0 ? 0 : 1;
    }
    for (std::size_t at = text.find("/Type/Page"); at != std::string::npos;
         at = text.find("/Type/Page", at + 1)) {
        pages += text.compare(at, 11, "/Type/Pages") == 0 ? 0 : 1;
    }
    return pages;
}

class LargeReportTest : public ReportTest {
protected:
    void SetUp() override {
        if (::access(kChromium, X_OK) != 0) {
            GTEST_SKIP() << "no headless browser (" << kChromium << ")";
        }
        MakeOffice(2000);
    }
};

/// The figures of a 2,000-client report: its size, the time the browser takes to open it and
/// draw its first screen (against an empty page), and the pages it prints. Recorded, not
/// asserted: the machine decides the times.
TEST_F(LargeReportTest, ATwoThousandClientReportOpensAndPrintsItsSummaryAndExceptions) {
    const fs::path report = root / "report.html";
    ASSERT_EQ(Batch({"--report", report.string(), "--quiet"}).status, 0);
    const fs::path blank = root / "blank.html";
    std::ofstream(blank) << "<!DOCTYPE html><html><body></body></html>";
    const auto seconds = [&](const std::string& option, const fs::path& page) {
        const auto start = std::chrono::steady_clock::now();
        const ProgramRun run = Browser(option, page);
        EXPECT_EQ(run.status, 0) << run.err;
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    const double empty = seconds("--screenshot=" + (root / "blank.png").string(), blank);
    const double open = seconds("--screenshot=" + (root / "report.png").string(), report);
    const double print = seconds("--print-to-pdf=" + (root / "report.pdf").string(), report);
    const std::size_t pages = PdfPages(Bytes(root / "report.pdf"));
    std::printf("report of 2000 clients: %.1f MB; opened and drawn in %.2f s (an empty page "
                "%.2f s); printed in %.2f s as %zu pages\n",
                static_cast<double>(fs::file_size(report)) / 1e6, open, empty, print, pages);
    RecordProperty("open_seconds", std::to_string(open));
    RecordProperty("printed_pages", std::to_string(pages));
    // The print holds the summary and the clients needing a look, not a section per client.
    EXPECT_GT(pages, 0u);
    EXPECT_LT(pages, 2000u / 10);
}

} // namespace
} // namespace qv97::test
