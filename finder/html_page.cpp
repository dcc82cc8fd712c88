/*
 * Builds the page as strings that the caller writes one after another: Html_Start opens the
 * document and leaves main open, Html_Topic adds one article, and Html_End closes it. The links
 * between the contents and the articles hold because both sides compute an anchor from the same
 * record number or application name, with no table passed between them. Database text is converted
 * to UTF-8 and then escaped before it joins the markup; the database name is cleaned and escaped
 * likewise.
 */
#include "finder/html_page.h"

#include <map>
#include <set>

#include "finder/find_output.h"
#include "platform/cp437.h"

namespace finder {

namespace {

// Light by default, dark where the reader's system asks for it, and black
// on white without backgrounds in print, where long lines wrap instead of
// being cut. Box drawing joins up in the monospaced block at this line
// height.
constexpr std::string_view Style = R"(:root {
  color-scheme: light dark;
  --text: #1d1f21; --page: #fbfbf8; --muted: #5c6166; --rule: #d6d6cf;
  --block: #f1f1ec; --link: #0a5cad; --mark: #ffd84d; --mark-text: #000;
}
@media (prefers-color-scheme: dark) {
  :root {
    --text: #e4e4e0; --page: #17191c; --muted: #a3a8ae; --rule: #3a3e44;
    --block: #21252a; --link: #8cb8ff; --mark: #8a6a00; --mark-text: #fff;
  }
}
* { box-sizing: border-box; }
body {
  margin: 0 auto; max-width: 52rem; padding: 1.5rem 1rem 3rem;
  font: 1rem/1.5 system-ui, -apple-system, "Segoe UI", sans-serif;
  color: var(--text); background: var(--page);
}
a { color: var(--link); }
h1 { font-size: 1.9rem; margin: 0; }
header p { margin: .2rem 0 0; color: var(--muted); }
nav { margin: 1.5rem 0 0; padding: .5rem 0 1rem; border-top: 2px solid var(--rule); columns: 2 15rem; }
nav h2 { font-size: 1.2rem; margin: .5rem 0; column-span: all; }
nav section { break-inside: avoid; }
nav h3 { font-size: 1rem; margin: .6rem 0 .2rem; }
nav ul { margin: 0; padding-left: 1.2rem; }
article { margin-top: 2rem; padding-top: 1rem; border-top: 1px solid var(--rule); }
article h2 { font-size: 1.35rem; margin: 0 0 .4rem; }
article h2 a { color: inherit; text-decoration: none; }
article h2 a:hover { text-decoration: underline; }
dl { display: grid; grid-template-columns: max-content 1fr; gap: .1rem 1rem; margin: 0 0 .8rem; font-size: .9rem; color: var(--muted); }
dt { font-weight: 600; }
dd { margin: 0; }
pre {
  margin: 0; padding: .75rem 1rem; overflow-x: auto; border-radius: 4px; background: var(--block);
  font-family: "DejaVu Sans Mono", "Cascadia Mono", Consolas, ui-monospace, monospace;
  font-size: .9rem; line-height: 1.17;
}
mark { background: var(--mark); color: var(--mark-text); }
.empty { color: var(--muted); font-style: italic; }
.back { margin: .4rem 0 0; font-size: .85rem; }
:target { scroll-margin-top: 1rem; }
@media print {
  :root { --text: #000; --page: #fff; --muted: #333; --rule: #999; --block: #fff; --link: #000; }
  body { max-width: none; padding: 0; font-size: 11pt; }
  a { text-decoration: none; }
  pre { white-space: pre-wrap; overflow: visible; border: 1px solid var(--rule); font-size: 9pt; }
  article h2, dl { break-after: avoid; }
  .back { display: none; }
})";

// Works byte by byte on UTF-8, which holds because the four characters are ASCII and their values
// never occur inside a longer sequence. One pass means that the & of an added entity is not
// escaped again.
void Append_Escaped(std::string& out, std::string_view utf8_text) {
    for (char c : utf8_text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
}

// An index string (code page 437) as page text.
void Append_Bytes(std::string& out, std::string_view bytes) {
    std::string shown;
    Append_Shown(shown, bytes, true);
    Append_Escaped(out, shown);
}

// The database's name comes from the command line, not the database: its
// UTF-8 as it is, with what is no UTF-8 or a control character replaced.
void Append_Name(std::string& out, std::string_view name) {
    std::string clean;
    std::size_t pos = 0;
    while (pos < name.size()) {
        const char32_t c = pc::Decode_Utf8(name, pos);
        // The test takes in the controls below 0x20, DEL and the range 0x80 to 0x9F, so a tab in
        // the name shows as U+FFFD. The loop relies on Decode_Utf8 moving pos forward.
        pc::Append_Utf8(clean, c < 0x20 || (c >= 0x7F && c < 0xA0) ? U'\uFFFD' : c);
    }
    Append_Escaped(out, clean);
}

// An application's anchor: its letters, digits and '-' as they are, every
// other byte as _ and two hex digits, so that different names never meet.
std::string Application_Anchor(std::string_view application) {
    static constexpr char Hex[] = "0123456789abcdef";
    std::string anchor = "app-";
    for (char c : application) {
        // Unsigned, so that a byte from 0x80 up gives table indexes from 0 to 15 even where char
        // is signed.
        const auto b = static_cast<uint8_t>(c);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-') {
            anchor += c;
        } else {
            // The _ is itself escaped, which is what keeps the mapping one to one: "Q&A" gives
            // app-Q_26A, and "Q_26A" gives app-Q_5f26A.
            anchor += '_';
            anchor += Hex[b >> 4];
            anchor += Hex[b & 0xF];
        }
    }
    return anchor;
}

// Cannot meet an application's anchor, since those start with app-.
constexpr std::string_view No_Application_Anchor = "no-application";

void Append_Title(std::string& out, const helpdb::HelpNDX& record) {
    if (record.Title.empty()) {
        out += "<span class=\"empty\">untitled</span>";
    } else {
        Append_Bytes(out, record.Title);
    }
}

void Append_Topic_Link(std::string& out, long number, const helpdb::HelpNDX& record) {
    out += "<li><a href=\"#" + Topic_Anchor(number) + "\">";
    Append_Title(out, record);
    out += "</a></li>\n";
}

// The filled entries once each, in their order.
std::vector<std::string> Filled(const auto& entries) {
    std::vector<std::string> filled;
    for (const std::string& entry : entries) {
        bool seen = false;
        // Compares the raw bytes, so names that differ in case stay apart. Html_Start relies on
        // the duplicates going: a record holding "EDIT", "", "EDIT" would otherwise list its topic
        // twice under EDIT.
        for (const std::string& other : filled) seen = seen || other == entry;
        if (!entry.empty() && !seen) filled.push_back(entry);
    }
    return filled;
}

std::string Topic_Count(std::size_t found, std::size_t all) {
    // The plural follows the whole number and not the found one: "1 of the 12 topics", but "1
    // topic" when the database has a single one and it was found.
    const std::string topics = all == 1 ? " topic" : " topics";
    if (found == all) return std::to_string(all) + topics;
    return std::to_string(found) + " of the " + std::to_string(all) + topics;
}

}  // namespace

std::string Topic_Anchor(long number) { return "topic-" + std::to_string(number); }

std::string Html_Start(std::string_view database_name, const Html_Topics& topics) {
    // Without a slash find_last_of gives npos, and adding 1 wraps to 0, so the whole name stays;
    // "help/main" gives "main".
    const std::string_view base = database_name.substr(database_name.find_last_of('/') + 1);
    std::string out =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        "<meta name=\"color-scheme\" content=\"light dark\">\n"
        "<meta name=\"generator\" content=\"korafind\">\n<title>";
    Append_Name(out, base);
    out += ": help topics</title>\n<style>\n";
    out += Style;
    out += "\n</style>\n</head>\n<body>\n<header>\n<h1>";
    Append_Name(out, base);
    out += "</h1>\n<p>" + Topic_Count(topics.numbers.size(), topics.records.size()) + "</p>\n</header>\n";

    // The map sorts by application, while each list keeps the order of topics.numbers.
    std::map<std::string, std::vector<long>> by_application;
    std::vector<long> without;
    for (long number : topics.numbers) {
        // Record numbers start at 1 and positions at 0. Nothing checks the range here, so each
        // number must lie between 1 and the count of records.
        const helpdb::HelpNDX& record = topics.records[static_cast<std::size_t>(number - 1)];
        const std::vector<std::string> applications = Filled(record.Application);
        for (const std::string& application : applications) by_application[application].push_back(number);
        if (applications.empty()) without.push_back(number);
    }
    out += "<nav id=\"contents\">\n<h2>Contents</h2>\n";
    if (topics.numbers.empty()) out += "<p class=\"empty\">No topic was found.</p>\n";
    // Puts both strings in as they are, so the heading must come already escaped and the anchor
    // must hold no characters special to HTML.
    const auto group = [&](const std::string& anchor, const std::string& heading, const std::vector<long>& numbers) {
        out += "<section>\n<h3 id=\"" + anchor + "\">" + heading + "</h3>\n<ul>\n";
        for (long number : numbers)
            Append_Topic_Link(out, number, topics.records[static_cast<std::size_t>(number - 1)]);
        out += "</ul>\n</section>\n";
    };
    for (const auto& [application, numbers] : by_application) {
        std::string heading;
        Append_Bytes(heading, application);
        group(Application_Anchor(application), heading, numbers);
    }
    if (!without.empty()) group(std::string(No_Application_Anchor), "No application", without);
    out += "</nav>\n<main>\n";
    return out;
}

std::string Html_Topic(long number, const helpdb::HelpNDX& record, std::string_view text,
                       std::span<const Text_Range> marks) {
    const std::string anchor = Topic_Anchor(number);
    std::string out = "<article id=\"" + anchor + "\">\n<h2><a href=\"#" + anchor + "\">";
    Append_Title(out, record);
    out += "</a></h2>\n<dl>\n";
    const std::vector<std::string> applications = Filled(record.Application);
    // Rows without content are left out whole. The Record row below is unconditional, so the list
    // is never empty.
    if (!applications.empty()) {
        out += "<dt>Applications</dt><dd>";
        for (std::size_t i = 0; i < applications.size(); ++i) {
            // Leads back to the application's section in the contents. That section exists when
            // Html_Start was given this number and the same record.
            out += (i > 0 ? " <a href=\"#" : "<a href=\"#") + Application_Anchor(applications[i]) + "\">";
            Append_Bytes(out, applications[i]);
            out += "</a>";
        }
        out += "</dd>\n";
    }
    const std::vector<std::string> keywords = Filled(record.Keywords);
    if (!keywords.empty()) {
        out += "<dt>Keywords</dt><dd>";
        for (std::size_t i = 0; i < keywords.size(); ++i) {
            if (i > 0) out += ' ';
            Append_Bytes(out, keywords[i]);
        }
        out += "</dd>\n";
    }
    if (!record.Added.empty()) {
        out += "<dt>Added</dt><dd>";
        Append_Bytes(out, record.Added);
        out += "</dd>\n";
    }
    out += "<dt>Record</dt><dd>" + std::to_string(number) + "</dd>\n</dl>\n";
    if (text.empty()) {
        out += "<p class=\"empty\">No text.</p>\n";
    } else {
        // The parser drops a line end right after <pre>, so one goes there
        // and a text's own first line end stays.
        out += "<pre>\n";
        // The ranges count raw bytes of text, so they go in with the unconverted text and not with
        // escaped output, where one < takes four characters. The mark tags are written as they
        // are; only the text's own characters are escaped.
        out += Marked_Text(text, true, marks, {"<mark>", "</mark>", true});
        out += "</pre>\n";
    }
    out += "<p class=\"back\"><a href=\"#contents\">Contents</a></p>\n</article>\n";
    return out;
}

// Closes what Html_Start left open, so it comes once, after the last article.
std::string Html_End() { return "</main>\n</body>\n</html>\n"; }

}  // namespace finder
