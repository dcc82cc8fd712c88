/*
 * Runs one command from parsed options to exit status. Run_Find deals with a usage error, the help
 * and the database listing first, then opens the database, collects the numbers of the matching
 * records and hands them to one of the printers in Printing. Search and printing share the map of
 * texts, so a text that was read for matching need not be read again. Results go through the
 * buffered Output, messages straight to the error descriptor; the buffer is flushed before the
 * status is worked out.
 */
#include "finder/korafind.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/database_path.h"
#include "finder/database_files.h"
#include "finder/database_listing.h"
#include "finder/find_output.h"
#include "finder/html_page.h"
#include "finder/text_search.h"
#include "platform/escaped_text.h"
#include "platform/stream_console.h"

namespace finder {

namespace {

// Output gathered in memory and written in large blocks. After a failed
// write nothing more is written; a closed pipe is no message, as for any
// filter whose reader has gone.
class Output {
public:
    Output(int fd, int err_fd) : fd_(fd), err_fd_(err_fd) {}
    // Catches what is still gathered, but a failure here can no longer reach the exit status, so
    // callers that need one flush first and then ask Failed.
    ~Output() { Flush(); }
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    void Add(const std::string& text) {
        buffer_ += text;
        if (buffer_.size() >= (1u << 16)) Flush();
    }

    void Flush() {
        std::size_t done = 0;
        while (!failed_ && done < buffer_.size()) {
            // write may take just a part: of 100000 bytes it may accept 65536, and the next round
            // offers the other 34464.
            const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                failed_ = true;
                // A closed pipe stays silent but still sets failed_, so the exit status is the
                // error one.
                if (errno != EPIPE) Report(err_fd_, std::string("standard output: ") + std::strerror(errno));
                break;
            }
            done += static_cast<std::size_t>(n);
        }
        // Emptied after a failure too, so that later calls of Add do not pile up memory.
        buffer_.clear();
    }

    bool Failed() const { return failed_; }

    static void Report(int fd, const std::string& text) {
        // Escaping comes before the line end is added, or that would be escaped as well. The write
        // is unbuffered, so a message can appear ahead of results gathered earlier.
        const std::string line = "korafind: " + pc::Escape_Controls(text) + "\n";
        [[maybe_unused]] const ssize_t ignored = ::write(fd, line.data(), line.size());
    }

private:
    int fd_;
    int err_fd_;
    std::string buffer_;
    bool failed_ = false;
};

// The words of -t in a shown text: light red, as grep marks its matches.
constexpr uint8_t Match_Attr = 0x0C;
constexpr uint8_t Plain_Attr = 0x07;

// Filled by position in Run_Find, so the order of the first seven members matters. What the
// references name must outlive it, and hits is still being filled while the search already uses
// Text.
struct Printing {
    const Database& database;
    const std::vector<long>& hits;
    const Find_Options& options;
    const Text_Search& text_search;
    Output_Style style;
    Output& out;
    int err_fd;
    bool text_fault = false;
    std::unordered_map<long, std::string> texts;  // read once, by the search or the output

    // The hit's text; a damaged one is reported (once) and its part in the
    // text file is shown.
    const std::string& Text(long number) {
        // try_emplace adds an empty string only for a new number; a known one returns without
        // reading or reporting. After an erase the text would be read and reported anew, so
        // callers erase after the last use, when the returned reference ends too.
        const auto [at, added] = texts.try_emplace(number);
        std::string error;
        if (added && !database.Read_Text(number, at->second, error)) {
            Output::Report(err_fd, error);
            text_fault = true;
        }
        return at->second;
    }

    // The text as shown, with the words of -t marked when colours are on.
    std::string Shown(long number) {
        const std::string& text = Text(number);
        if (!style.colour || text_search.Empty()) return Shown_Text(text, style.utf8);
        // Text_Marking keeps only views, so the sequences need named strings that live through the
        // call.
        const std::string open = pc::Sgr_For_Attribute(Match_Attr), close = pc::Sgr_For_Attribute(Plain_Attr);
        return Marked_Text(text, style.utf8, text_search.Marks(text), {open, close});
    }

    void Lines() {
        for (long number : hits) out.Add(Hit_Line(number, database.Records()[number - 1], style));
    }

    void Texts() {
        const bool headings = hits.size() > 1;
        for (std::size_t i = 0; i < hits.size(); ++i) {
            const long number = hits[i];
            if (headings) out.Add((i > 0 ? "\n" : "") + Text_Heading(number, database.Records()[number - 1], style));
            out.Add(Shown(number));
            texts.erase(number);
        }
    }

    void Html() {
        out.Add(Html_Start(options.database, {database.Records(), hits}));
        for (long number : hits) {
            const std::string& text = Text(number);
            out.Add(Html_Topic(number, database.Records()[number - 1], text, text_search.Marks(text)));
            texts.erase(number);
        }
        out.Add(Html_End());
    }

    void Json() {
        out.Add(hits.empty() ? "[" : "[\n");
        for (std::size_t i = 0; i < hits.size(); ++i) {
            const long number = hits[i];
            const std::string text = options.show ? Text(number) : std::string();
            out.Add(Json_Hit(number, database.Records()[number - 1], options.show ? &text : nullptr, style.utf8));
            out.Add(i + 1 < hits.size() ? ",\n" : "\n");
        }
        out.Add("]\n");
    }
};

// --databases: one line per database; 2 when one could not be read.
int Print_Databases(Output& out, int err_fd, std::string_view search_path) {
    std::vector<std::string> faults;
    const std::vector<Listed_Database> listed = List_Databases(search_path, faults);
    for (const std::string& fault : faults) Output::Report(err_fd, fault);
    for (const Listed_Database& database : listed) out.Add(Listing_Line(database));
    out.Flush();
    if (out.Failed() || !faults.empty()) return Status_Error;
    return listed.empty() ? Status_None : Status_Found;
}

bool Colour_Wanted(Colour_Mode mode, const Environment& environment) {
    switch (mode) {
        case Colour_Mode::Always: return true;
        case Colour_Mode::Never: return false;
        case Colour_Mode::Auto: break;
    }
    // Reached only for Auto; Always gives colours even into a pipe or with no_color set.
    return environment.terminal && !environment.no_color;
}

}  // namespace

int Run_Find(const Parsed_Command_Line& command, int out_fd, int err_fd, const Environment& environment) {
    const Find_Options& options = command.options;
    if (!command.error.empty()) {
        Output::Report(err_fd, command.error + " (korafind --help tells the usage)");
        return Status_Error;
    }
    Output out(out_fd, err_fd);
    if (options.help) {
        out.Add(Help_Text());
        out.Flush();
        return out.Failed() ? Status_Error : Status_Found;
    }

    if (options.databases) return Print_Databases(out, err_fd, environment.search_path);

    Database database;
    std::string error;
    if (!database.Open(helpdb::Locate_Database(options.database, environment.search_path, helpdb::Database_Present),
                       error)) {
        Output::Report(err_fd, error);
        return Status_Error;
    }
    const std::vector<helpdb::HelpNDX>& records = database.Records();
    // A record number past the end is an error and not an empty result: with 40 records, 40 goes
    // on to the search and 41 ends here with status 2.
    if (options.filter.record > static_cast<long>(records.size())) {
        Output::Report(err_fd, database.Index_Name() + ": no record " + std::to_string(options.filter.record) +
                                   " (it holds " + std::to_string(records.size()) + ")");
        return Status_Error;
    }
    std::vector<long> hits;
    const Text_Search text_search(options.text);
    const Output_Style style{environment.utf8, !options.json && Colour_Wanted(options.colour, environment)};
    Printing printing{database, hits, options, text_search, style, out, err_fd};
    const bool keep_texts = options.show || options.html;  // the texts the search read are printed
    for (std::size_t i = 0; i < records.size(); ++i) {
        const long number = static_cast<long>(i) + 1;
        // Tests the index record first, so a record that fails here costs no read of its text. The
        // text search below gets the text through a function, which reads it only when called.
        if (!Passes(options.filter, number, records[i])) continue;
        if (!text_search.Empty() &&
            !text_search.Passes(records[i].Title, [&] { return std::string_view(printing.Text(number)); })) {
            printing.texts.erase(number);
            continue;
        }
        // Without this a plain listing would hold the text of each hit the search had read until
        // the end.
        if (!keep_texts) printing.texts.erase(number);
        hits.push_back(number);
    }

    // html goes before json and json before show; show together with json adds the texts to the
    // objects.
    if (options.html) {
        printing.Html();
    } else if (options.json) {
        printing.Json();
    } else if (options.show) {
        printing.Texts();
    } else {
        printing.Lines();
    }
    out.Flush();
    // A damaged text gives the error status even though the hits are printed, and even when its
    // record turned out to be no hit.
    if (out.Failed() || printing.text_fault) return Status_Error;
    return hits.empty() ? Status_None : Status_Found;
}

}  // namespace finder
