/** @file report.cpp The report page: the office summary, the clients that failed, then one
 * section per client in plain words. */
#include "batch/report.h"

#include "batch/batch_log.h"
#include "batch/output_file.h"
#include "batch/printable.h"
#include "conversion/driver/file_facts.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <unistd.h>

namespace qv97::batch {

namespace {

using Trace = ConversionTrace;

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

std::string Plural(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string Person(std::uint8_t person) {
    return person == 2 ? "spouse" : "taxpayer";
}

std::string Return(char TypDeclar) {
    switch (TypDeclar) {
    case '3':
        return "Quebec";
    case '0':
        return "both returns";
    default:
        return "federal";
    }
}

std::string FileName(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

/// The id of a client's section: its number, or the name of its file when the file names no
/// client of its own (a stray copy, a second file, a file that is no client's), every byte but
/// letters, digits, "." and "-" written in hexadecimal, so that no two sections share one.
std::string SectionId(const ClientRecord& c) {
    if (!c.number.empty()) {
        return "c" + Escape(c.number);
    }
    std::string id = "file-";
    for (const char ch : FileName(c.file)) {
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

std::string ClientTitle(const ClientRecord& c) {
    std::string title = c.number.empty() ? FileName(c.file) : c.number;
    if (!c.name.empty()) {
        title += " \xE2\x80\x93 " + c.name;
    }
    return title;
}

constexpr const char* kStyle = R"CSS(
body { font: 11pt/1.4 "DejaVu Sans", Arial, sans-serif; color: #111; margin: 2em; }
h1 { font-size: 18pt; margin: 0 0 .2em; }
h2 { font-size: 14pt; border-bottom: 1px solid #888; margin-top: 1.6em; }
h3 { font-size: 12pt; margin: 1.2em 0 .3em; }
p.meta { color: #444; margin: 0 0 1em; }
table { border-collapse: collapse; margin: .5em 0 1em; }
th, td { border: 1px solid #999; padding: .2em .6em; text-align: left; vertical-align: top; }
th { background: #eee; }
td.n { text-align: right; }
.counts td { font-size: 13pt; }
.failed { color: #a00; font-weight: bold; }
.look { background: #fff6d8; border-left: 4px solid #d9a400; padding: .3em .8em; }
.ok { color: #060; }
section.client { break-inside: avoid; page-break-inside: avoid; }
ul { margin: .2em 0 .6em; }
@media print {
  body { margin: 0; font-size: 10pt; }
  h2 { break-after: avoid; page-break-after: avoid; }
  .look { background: none; border-left: 2px solid #000; }
  a { color: inherit; text-decoration: none; }
}
@page { margin: 15mm; }
)CSS";

/// The forms of a client as a person reads them: "federal, taxpayer: 1, 15, 29".
std::string FormsCarried(const Trace& t) {
    std::map<std::pair<char, std::uint8_t>, std::vector<int>> byPerson;
    for (const Trace::FormEvent& e : FormsOfFiles(t)) {
        if (e.action == Trace::FormAction::Carried || e.action == Trace::FormAction::Converted) {
            auto& forms = byPerson[{e.TypDeclar, e.person}];
            if (std::find(forms.begin(), forms.end(), e.form) == forms.end()) {
                forms.push_back(e.form);
            }
        }
    }
    std::string out;
    for (auto& [key, forms] : byPerson) {
        std::sort(forms.begin(), forms.end());
        out += "<li>" + Return(key.first) + " return, " + Person(key.second) + ": form" +
               (forms.size() == 1 ? " " : "s ");
        for (std::size_t i = 0; i < forms.size(); ++i) {
            out += (i == 0 ? "" : ", ") + std::to_string(forms[i]);
        }
        out += "</li>\n";
    }
    return out;
}

/// What needs a look, one item each.
std::vector<std::string> NeedsALook(const ClientRecord& c) {
    const Trace& t = c.trace;
    std::vector<std::string> items;
    if (t.ModelStoodIn) {
        items.push_back("The client had no file of last year: last year's model client was used, "
                        "so this year's file holds only the model's values.");
    }
    for (const Trace::DeceasedEvent& d : t.deceased) {
        std::string item = "The " + Person(d.person) + " died last year: the " + Person(d.person) +
                           "'s data of the " + Return(d.TypDeclar) + " return were erased";
        item +=
            d.spouseTookTaxpayersPlace ? "; the spouse now stands in the taxpayer's place." : ".";
        items.push_back(item);
    }
    if (t.Widowed) {
        items.push_back("The survivor is now marked widowed, and one person was converted.");
    }
    for (const Trace::FormEvent& e : FormsOfFiles(t)) {
        const std::string where = "Form " + std::to_string(e.form) + " (" + Return(e.TypDeclar) +
                                  ", " + Person(e.person) + "): ";
        if (e.action == Trace::FormAction::PagesDropped) {
            std::string why;
            switch (e.reason) {
            case Trace::DropReason::NotCarried:
                why = "the form is not carried into this year";
                break;
            case Trace::DropReason::Deceased:
                why = "the person died last year";
                break;
            case Trace::DropReason::Rule:
                why = "the form's rule did not carry them";
                break;
            case Trace::DropReason::FederalPagesStandIn:
                why = "the federal pages and the Quebec selections stand for them this year";
                break;
            case Trace::DropReason::None:
                break;
            }
            items.push_back(where + Plural(static_cast<std::size_t>(e.count), "page", "pages") +
                            " of last year dropped: " + why + ".");
        } else if (e.action == Trace::FormAction::PagesEmptied) {
            items.push_back(where + Plural(static_cast<std::size_t>(e.count), "page", "pages") +
                            " kept but left empty.");
        }
    }
    for (const Trace::NoteEvent& n : t.notes) {
        if (n.action == Trace::NoteAction::Dropped) {
            items.push_back("Note " + n.name + " dropped: " + n.detail + ".");
        } else if (n.action == Trace::NoteAction::ReplacedByModel) {
            items.push_back("Note " + n.name +
                            ": the client's copy was replaced by this year's standard text.");
        } else if (n.action == Trace::NoteAction::Renamed) {
            items.push_back("Note " + n.name + " of the spouse is now the taxpayer's (" + n.detail +
                            ").");
        }
    }
    if (t.SelectionsLastYear > 0 || t.SelectionsRebuilt > 0) {
        std::string item =
            "Quebec selections rebuilt for this year: " + std::to_string(t.SelectionsRebuilt) +
            " (last year " + std::to_string(t.SelectionsLastYear);
        if (t.SelectionsFromPages > 0) {
            item += "; " + std::to_string(t.SelectionsFromPages) +
                    " from Quebec pages that differ from the federal ones";
        }
        items.push_back(item + "); check the Quebec amounts offered to the federal return.");
    }
    return items;
}

void ClientSection(std::string& html, const ClientRecord& c) {
    html += "<section class=\"client\" id=\"" + SectionId(c) + "\">\n<h3>" +
            Escape(ClientTitle(c)) + "</h3>\n";
    if (c.result == ClientResult::Failed) {
        html += "<p class=\"failed\">Not converted: " + Escape(c.reason) + ".</p>\n";
        html += "<p>Last year's file " + Escape(c.file) +
                " was left as it was; no file of this year was written for this client.</p>\n";
    } else {
        html += "<p>Carried forward from " + Escape(FileName(c.file)) + " to " +
                Escape(FileName(c.target)) + "; " +
                Plural(static_cast<std::size_t>(c.trace.PersonsConverted), "person", "persons") +
                " converted.</p>\n";
        const std::string forms = FormsCarried(c.trace);
        if (!forms.empty()) {
            html += "<p>Forms carried forward:</p>\n<ul>\n" + forms + "</ul>\n";
        }
        const std::size_t kept = c.trace.thisYear.notes.size();
        html += "<p>" + Plural(kept, "note", "notes") + " in this year's file.";
        if (c.trace.QuebecValuesToFederal > 0) {
            html += " " +
                    Plural(static_cast<std::size_t>(c.trace.QuebecValuesToFederal), "Quebec value",
                           "Quebec values") +
                    " of last year carried into this year's federal return.";
        }
        html += "</p>\n";
        const std::vector<std::string> look = NeedsALook(c);
        if (look.empty()) {
            html += "<p class=\"ok\">Nothing needs a look.</p>\n";
        } else {
            html += "<div class=\"look\"><p><strong>Needs a look:</strong></p>\n<ul>\n";
            for (const std::string& item : look) {
                html += "<li>" + Escape(item) + "</li>\n";
            }
            html += "</ul></div>\n";
        }
    }
    if (!c.messages.empty()) {
        html += "<p>Messages of the conversion:</p>\n<ul>\n";
        for (const std::string& m : c.messages) {
            html += "<li>" + Escape(m) + "</li>\n";
        }
        html += "</ul>\n";
    }
    html += "</section>\n";
}

bool ByNumber(const ClientRecord* a, const ClientRecord* b) {
    return (a->number.empty() ? a->file : a->number) < (b->number.empty() ? b->file : b->number);
}

} // namespace

std::string ReportHtml(const BatchSummary& s, const BatchOptions& o) {
    std::vector<const ClientRecord*> failed;
    std::vector<const ClientRecord*> converted;
    std::vector<const ClientRecord*> skipped;
    for (const ClientRecord& c : s.clients) {
        (c.result == ClientResult::Failed      ? failed
         : c.result == ClientResult::Converted ? converted
                                               : skipped)
            .push_back(&c);
    }
    for (auto* list : {&failed, &converted, &skipped}) {
        std::sort(list->begin(), list->end(), ByNumber);
    }
    std::size_t needsALook = 0;
    for (const ClientRecord* c : converted) {
        needsALook += NeedsALook(*c).empty() ? 0 : 1;
    }

    std::string html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<title>Carry-forward report</title>\n<style>";
    html += kStyle;
    html += "</style>\n</head>\n<body>\n<h1>Carry-forward report</h1>\n";
    html += "<p class=\"meta\">From " + Escape(o.lastYearDirectory) + " to " +
            Escape(o.thisYearDirectory) + ", host directory " + Escape(o.hostDirectory) + ".</p>\n";
    html += "<h2 id=\"summary\">Office summary</h2>\n<table class=\"counts\">\n";
    const auto row = [&html](const char* label, std::size_t n, const char* cls = "") {
        html += std::string("<tr><th>") + label + "</th><td class=\"n " + cls + "\">" +
                std::to_string(n) + "</td></tr>\n";
    };
    row("Clients found", s.total);
    row("Converted", s.converted);
    row("Converted, needing a look", needsALook);
    row("Skipped", s.skipped);
    row("Failed", s.failed, s.failed > 0 ? "failed" : "");
    if (s.notStarted > 0) {
        row("Not started (the batch was stopped)", s.notStarted);
    }
    html += "</table>\n";
    if (!s.error.empty()) {
        html += "<p class=\"failed\">The batch could not run: " + Escape(s.error) + ".</p>\n";
    }
    if (s.interrupted) {
        html += "<p class=\"failed\">The batch was stopped before every client was done; running "
                "it again carries forward the clients that are left.</p>\n";
    }
    if (!failed.empty()) {
        html += "<h2 id=\"failed\">Failed clients</h2>\n<table>\n<tr><th>Client</th><th>File"
                "</th><th>Reason</th></tr>\n";
        for (const ClientRecord* c : failed) {
            html += "<tr><td>" + Escape(ClientTitle(*c)) + "</td><td>" + Escape(FileName(c->file)) +
                    "</td><td>" + Escape(c->reason) + "</td></tr>\n";
        }
        html += "</table>\n";
    }
    if (!skipped.empty()) {
        html += "<h2 id=\"skipped\">Skipped clients</h2>\n<p>Their file of this year already "
                "exists; a batch with --force converts them again.</p>\n<p>";
        for (std::size_t i = 0; i < skipped.size(); ++i) {
            html += (i == 0 ? "" : ", ") + Escape(ClientTitle(*skipped[i]));
        }
        html += "</p>\n";
    }
    html += "<h2 id=\"clients\">Clients</h2>\n";
    for (const ClientRecord* c : failed) {
        ClientSection(html, *c);
    }
    for (const ClientRecord* c : converted) {
        ClientSection(html, *c);
    }
    html += "</body>\n</html>\n";
    return html;
}

bool WriteReport(const std::string& path, const std::string& html, std::string& error) {
    OutputFile file;
    return file.Create(path, "report", error) && file.Write(html) && file.Commit(error);
}

} // namespace qv97::batch
