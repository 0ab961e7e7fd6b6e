/** @file report.cpp The report page: a one-screen summary, the clients needing a look grouped
 * by reason, an index by number and by name, each client's details folded; and the CSV. */
#include "batch/report.h"

#include "batch/printable.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>

namespace qv97::batch {

namespace {

// Printable runs first, then the four characters with a meaning in HTML are replaced. A single
// quote passes unchanged, so escaped text may stand in an attribute only between double quotes.
// Callers pass raw text: escaping twice would show the entities to the reader.
std::string Escape(std::string_view raw) {
    const std::string text = Printable(raw);
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string FileName(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The number leads, or the file name for a client without one, and the name follows after an en
// dash when there is one. The result is raw text that the caller still has to escape.
std::string Title(const ClientSummary& c) {
    std::string title = c.number.empty() ? FileName(c.file) : c.number;
    if (!c.name.empty()) {
        title += " \xE2\x80\x93 " + c.name;
    }
    return title;
}

// Rounds to two decimals without a thousands separator: 1234.567 gives 1234.57.
std::string Amount(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    return buffer;
}

// The classes ready, review and failed are the words of StatusName, which StatusCell writes as the
// class, so they change together. In print, hiding the class screen removes the index, the details
// and the links to them.
constexpr const char* kStyle = R"CSS(
body { font: 11pt/1.4 "DejaVu Sans", Arial, sans-serif; color: #111; margin: 2em; }
h1 { font-size: 18pt; margin: 0 0 .2em; }
h2 { font-size: 14pt; border-bottom: 1px solid #888; margin-top: 1.6em; }
h3 { font-size: 12pt; margin: 1.2em 0 .3em; }
p.meta { color: #444; margin: 0 0 1em; }
table { border-collapse: collapse; margin: .5em 0 1em; }
th, td { border: 1px solid #999; padding: .15em .6em; text-align: left; vertical-align: top; }
th { background: #eee; }
td.n { text-align: right; }
.failed { color: #a00; font-weight: bold; }
.review { color: #8a5a00; font-weight: bold; }
.ready { color: #060; }
ul.look li { margin: .15em 0; }
details { border-bottom: 1px solid #ddd; padding: .2em 0; }
details > summary { cursor: pointer; }
details[open] { background: #fafafa; }
.cols { columns: 3 18em; }
@media print {
  body { margin: 0; font-size: 10pt; }
  .screen { display: none; }
  h2, h3 { break-after: avoid; page-break-after: avoid; }
  ul.look li { break-inside: avoid; }
  a { color: inherit; text-decoration: none; }
  .review, .failed { color: #000; }
}
@page { margin: 15mm; }
)CSS";

/// An id made of letters, digits, "." and "-", every other byte written in hexadecimal.
std::string IdOf(std::string_view text) {
    // The underscore is itself written as _5F, so an underscore in the result always starts a
    // two-digit code, and two different texts do not give the same id. "A 1" gives A_201.
    std::string id;
    for (const char ch : text) {
        // isalnum is undefined for a negative value, which a plain char above 127 can be.
        const auto byte = static_cast<unsigned char>(ch);
        if (std::isalnum(byte) != 0 || ch == '.' || ch == '-') {
            id += ch;
        } else {
            static constexpr char kHex[] = "0123456789ABCDEF";
            id += '_';
            id += kHex[byte >> 4];
            id += kHex[byte & 0xF];
        }
    }
    return id;
}

/// The HTML ids of the clients: the number, or the name of the file when it names no client of
/// its own (a stray copy, a file that is no client's), made unique for one met twice.
std::map<const ClientSummary*, std::string> Anchors(const std::vector<const ClientSummary*>& all) {
    // The map is keyed by address, so the clients must stay where they are as long as it is used.
    // The prefixes c- and file- keep these ids apart from the page's fixed ones, such as index.
    std::map<const ClientSummary*, std::string> ids;
    std::map<std::string, int> seen;
    for (const ClientSummary* c : all) {
        std::string id =
            c->number.empty() ? "file-" + IdOf(FileName(c->file)) : "c-" + IdOf(c->number);
        // The first client with an id keeps it bare and later ones get their count: two clients
        // numbered 12 become c-12 and c-12-2, in the order of the list.
        const int n = ++seen[id];
        if (n > 1) {
            id += "-" + std::to_string(n);
        }
        ids[c] = id;
    }
    return ids;
}

// The client must be the very object given to Anchors, not a copy, because the lookup is by
// address and at throws for an unknown one.
std::string Link(const std::map<const ClientSummary*, std::string>& ids, const ClientSummary& c) {
    return "<a href=\"#" + Escape(ids.at(&c)) + "\">" + Escape(Title(c)) + "</a>";
}

std::string StatusCell(const ClientSummary& c) {
    const char* name = StatusName(c.status);
    return std::string("<span class=\"") + name + "\">" + name + "</span>";
}

// Appends one folded block whose id is the target of Link. The opening sentence depends on the
// outcome, and the parts after it are left out when they have nothing to tell.
void Details(std::string& html, const ClientSummary& c, const std::string& id) {
    html += "<details id=\"" + Escape(id) + "\"><summary>" + Escape(Title(c)) + " \xE2\x80\x94 " +
            StatusCell(c) + "</summary>\n";
    if (c.status == ClientStatus::Failed) {
        html += "<p class=\"failed\">Not converted: " + Escape(c.reason) +
                ".</p>\n<p>Last year's file " + Escape(c.file) +
                " was left as it was; no file of this year was written.</p>\n";
    } else if (c.converted.empty()) {
        // Without a failure, an empty converted means that no conversion is known: SummaryOf sets
        // it only for a converted client.
        html += "<p>Skipped: " + Escape(c.reason) +
                "; no earlier batch of this season told its carry-forward.</p>\n";
    } else {
        // A summary read back by SummaryFromJson has thisRun false, and the sentence then adds
        // that an earlier batch did the work.
        html += "<p>Carried forward from " + Escape(FileName(c.file)) + " to " +
                Escape(FileName(c.target)) + " on " + Escape(c.converted) +
                (c.thisRun ? "" : " by an earlier batch") + "; " + std::to_string(c.persons) +
                (c.persons == 1 ? " person" : " persons") + " converted.</p>\n";
    }
    if (!c.items.empty()) {
        html += "<p><strong>Needs a look:</strong></p>\n<ul>\n";
        // Details are stored without a final period, which is added here.
        for (const ReviewItem& item : c.items) {
            html +=
                "<li>" + Escape(ReasonTitle(item.reason)) + ": " + Escape(item.detail) + ".</li>\n";
        }
        html += "</ul>\n";
    }
    if (!c.balances.empty()) {
        html += "<table><tr><th>Amount</th><th>Last year</th><th>This year</th></tr>\n";
        for (const BalanceRow& b : c.balances) {
            html += "<tr><td>" + Escape(b.what) + "</td><td class=\"n\">" + Amount(b.lastYear) +
                    "</td><td class=\"n\">" + Amount(b.thisYear) + "</td></tr>\n";
        }
        html += "</table>\n";
    }
    if (!c.carried.empty()) {
        html += "<p>Forms carried forward:</p>\n<ul>\n";
        for (const std::string& line : c.carried) {
            html += "<li>" + Escape(line) + "</li>\n";
        }
        html += "</ul>\n";
    }
    if (!c.routine.empty()) {
        html += "<p>As every year:</p>\n<ul>\n";
        for (const std::string& line : c.routine) {
            html += "<li>" + Escape(line) + ".</li>\n";
        }
        html += "</ul>\n";
    }
    // The test is on converted, not on the notes, so a converted client with none still shows "0
    // notes".
    if (!c.converted.empty()) {
        html += "<p>" + std::to_string(c.notes.size()) +
                (c.notes.size() == 1 ? " note" : " notes") + " in this year's file.</p>\n";
    }
    if (!c.messages.empty()) {
        html += "<p>Messages of the conversion:</p>\n<ul>\n";
        for (const std::string& m : c.messages) {
            html += "<li>" + Escape(m) + "</li>\n";
        }
        html += "</ul>\n";
    }
    html += "</details>\n";
}

// Compares as text, so 10 comes before 9. A client without a number is placed by its whole path.
// Equal numbers are ordered by path too, since std::sort keeps no order among equals.
bool ByNumber(const ClientSummary* a, const ClientSummary* b) {
    return std::pair(a->number.empty() ? a->file : a->number, a->file) <
           std::pair(b->number.empty() ? b->file : b->number, b->file);
}

std::string OptionsText(const BatchOptions& o) {
    std::string text = "--jobs " + std::to_string(o.jobs);
    if (o.force) {
        text += " --force";
    }
    return text;
}

/// A CSV field: quoted when it holds a separator, a quote or a line break; a text that a
/// spreadsheet would run as a formula (=, +, -, @, a tab or a carriage return first) is made
/// plain text by a leading quote.
std::string CsvField(std::string text) {
    // This check has to come before the quoting, which would hide the first character behind a
    // quote. The text -5,2 becomes '-5,2 here and "'-5,2" at the end.
    if (!text.empty() &&
        std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos) {
        text.insert(0, 1, '\'');
    }
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (const char c : text) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

} // namespace

namespace {

using Clients = std::vector<const ClientSummary*>;
using Ids = std::map<const ClientSummary*, std::string>;
using ByReason = std::map<ReviewReason, Clients>;

// Opens the html and body elements that ReportHtml closes at its end, so it has to be called
// first.
void Heading(std::string& html, const ReportInput& in) {
    const BatchOptions& o = in.options;
    html += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
            "<title>Carry-forward report</title>\n<style>";
    html += kStyle;
    html += "</style>\n</head>\n<body>\n<h1>Carry-forward report</h1>\n";
    html += "<p class=\"meta\">Made " + Escape(in.made) + " by qv97batch " + Escape(in.version) +
            " (" + Escape(OptionsText(o)) + "). Last year: " + Escape(o.lastYearDirectory) +
            "; this year: " + Escape(o.thisYearDirectory) +
            "; host directory: " + Escape(o.hostDirectory) + ".</p>\n";
}

/// The one-screen summary: the counts, then the reasons with how many clients each.
void SummarySection(std::string& html, const ReportInput& in, const Clients& all,
                    const ByReason& byReason) {
    // The counts by status come from the client list, while the total and the clients not started
    // come from the run.
    std::map<ClientStatus, std::size_t> counts;
    for (const ClientSummary* c : all) {
        ++counts[c->status];
    }
    html += "<section id=\"summary\">\n<h2>Summary</h2>\n<table class=\"counts\">\n";
    const auto row = [&html](const std::string& label, std::size_t n, const char* cls = "") {
        html += "<tr><th>" + label + "</th><td class=\"n " + cls + "\">" + std::to_string(n) +
                "</td></tr>\n";
    };
    row("Clients found", in.run.total);
    // Looking up a status that no client has adds it with 0, so these three rows are always shown;
    // the ones below appear only above 0.
    row("Ready", counts[ClientStatus::Ready], "ready");
    row("Need a look", counts[ClientStatus::Review], "review");
    row("Failed", counts[ClientStatus::Failed], counts[ClientStatus::Failed] > 0 ? "failed" : "");
    if (counts[ClientStatus::Skipped] > 0) {
        row("Skipped, not converted by a batch this season", counts[ClientStatus::Skipped]);
    }
    if (in.run.notStarted > 0) {
        row("Not started (the batch was stopped)", in.run.notStarted);
    }
    html += "</table>\n";
    if (!in.run.error.empty()) {
        html += "<p class=\"failed\">The batch could not run: " + Escape(in.run.error) + ".</p>\n";
    }
    if (in.run.interrupted) {
        html += "<p class=\"failed\">The batch was stopped before every client was done; running "
                "it again carries forward the clients that are left.</p>\n";
    }
    if (!byReason.empty()) {
        html += "<table>\n<tr><th>Needs a look because</th><th>Clients</th></tr>\n";
        // The map is ordered by the value of the reason, which sets the order of the rows here and
        // of the groups in LookSection. A client with two reasons is counted in both rows, so the
        // column can add up to more than the clients. The link leads to the heading id that
        // LookSection builds from the same key.
        for (const auto& [reason, list] : byReason) {
            html += std::string("<tr><td><a href=\"#r-") + ReasonKey(reason) + "\">" +
                    ReasonTitle(reason) + "</a></td><td class=\"n\">" +
                    std::to_string(list.size()) + "</td></tr>\n";
        }
        html += "</table>\n";
    }
    html += "<p class=\"screen\"><a href=\"#index\">Index of the clients</a> \xC2\xB7 "
            "<a href=\"#details\">Details of each client</a></p>\n</section>\n";
}

/// The clients needing a look, one group per reason, each linked to its details.
void LookSection(std::string& html, const ByReason& byReason, const Ids& ids) {
    if (byReason.empty()) {
        return;
    }
    html += "<section id=\"look\">\n<h2>Clients needing a look</h2>\n";
    for (const auto& [reason, list] : byReason) {
        html += std::string("<h3 id=\"r-") + ReasonKey(reason) + "\">" + ReasonTitle(reason) +
                " (" + std::to_string(list.size()) + ")</h3>\n<ul class=\"look\">\n";
        for (const ClientSummary* c : list) {
            // Collects the client's details for this reason alone: two dropped notes stand in one
            // entry, joined by a semicolon.
            std::string details;
            for (const ReviewItem& item : c->items) {
                if (item.reason == reason) {
                    details += (details.empty() ? "" : "; ") + item.detail;
                }
            }
            html += "<li>" + Link(ids, *c) + ": " + Escape(details) + "</li>\n";
        }
        html += "</ul>\n";
    }
    html += "</section>\n";
}

/// The index of every client, by number and by name.
void IndexSection(std::string& html, const Clients& all, const Ids& ids) {
    html += "<section id=\"index\" class=\"screen\">\n<h2>Index</h2>\n<h3>By number</h3>\n"
            "<div class=\"cols\">\n";
    for (const ClientSummary* c : all) {
        html += Link(ids, *c) + " " + StatusCell(*c) + "<br>\n";
    }
    html += "</div>\n<h3>By name</h3>\n<div class=\"cols\">\n";
    // Sorts a copy, so the caller's order by number is kept. The stable sort keeps that order
    // among equal names, and empty names come first.
    Clients byName = all;
    std::stable_sort(byName.begin(), byName.end(),
                     [](const auto* a, const auto* b) { return a->name < b->name; });
    for (const ClientSummary* c : byName) {
        html += "<a href=\"#" + Escape(ids.at(c)) + "\">" +
                Escape((c->name.empty() ? std::string("(no name)") : c->name) + " \xE2\x80\x93 " +
                       (c->number.empty() ? FileName(c->file) : c->number)) +
                "</a><br>\n";
    }
    html += "</div>\n</section>\n";
}

} // namespace

std::string ReportHtml(const ReportInput& in) {
    Clients all;
    for (const ClientSummary& c : in.clients) {
        all.push_back(&c);
    }
    // The sort comes before the rest because the counted ids of Anchors and the order within each
    // reason follow from it.
    std::sort(all.begin(), all.end(), ByNumber);
    const Ids ids = Anchors(all);
    ByReason byReason;
    for (const ClientSummary* c : all) {
        for (const ReviewItem& item : c->items) {
            Clients& list = byReason[item.reason];
            // Clients are taken one after the other, so one already listed under a reason can only
            // be the last entry. Three dropped notes thus list the client once.
            if (list.empty() || list.back() != c) {
                list.push_back(c);
            }
        }
    }
    std::string html;
    Heading(html, in);
    SummarySection(html, in, all, byReason);
    LookSection(html, byReason, ids);
    IndexSection(html, all, ids);
    html += "<section id=\"details\" class=\"screen\">\n<h2>Details of each client</h2>\n";
    for (const ClientSummary* c : all) {
        Details(html, *c, ids.at(c));
    }
    html += "</section>\n</body>\n</html>\n";
    return html;
}

std::string ReportCsv(const std::vector<ClientSummary>& clients) {
    std::vector<const ClientSummary*> all;
    for (const ClientSummary& c : clients) {
        all.push_back(&c);
    }
    std::sort(all.begin(), all.end(), ByNumber);
    std::string csv = "number,name,status,reasons\r\n";
    for (const ClientSummary* c : all) {
        std::string reasons;
        // All reasons share one field, each as title and detail, joined by semicolons; CsvField
        // quotes the whole when a detail holds a comma.
        for (const ReviewItem& item : c->items) {
            reasons += (reasons.empty() ? "" : "; ") + std::string(ReasonTitle(item.reason)) +
                       ": " + item.detail;
        }
        csv += CsvField(c->number.empty() ? FileName(c->file) : c->number) + "," +
               CsvField(c->name) + "," + StatusName(c->status) + "," + CsvField(reasons) + "\r\n";
    }
    return csv;
}

} // namespace qv97::batch
