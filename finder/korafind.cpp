#include "finder/korafind.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "finder/database_files.h"
#include "finder/find_output.h"
#include "platform/escaped_text.h"

namespace finder {

namespace {

// Output gathered in memory and written in large blocks. After a failed
// write nothing more is written; a closed pipe is no message, as for any
// filter whose reader has gone.
class Output {
public:
    Output(int fd, int err_fd) : fd_(fd), err_fd_(err_fd) {}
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
            const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                failed_ = true;
                if (errno != EPIPE) Report(err_fd_, std::string("standard output: ") + std::strerror(errno));
                break;
            }
            done += static_cast<std::size_t>(n);
        }
        buffer_.clear();
    }

    bool Failed() const { return failed_; }

    static void Report(int fd, const std::string& text) {
        const std::string line = "korafind: " + pc::Escape_Controls(text) + "\n";
        [[maybe_unused]] const ssize_t ignored = ::write(fd, line.data(), line.size());
    }

private:
    int fd_;
    int err_fd_;
    std::string buffer_;
    bool failed_ = false;
};

struct Printing {
    const Database& database;
    const std::vector<long>& hits;
    const Find_Options& options;
    Output_Style style;
    Output& out;
    int err_fd;
    bool text_fault = false;

    // The hit's text; a damaged one is reported and its part in the text
    // file is shown.
    std::string Text(long number) {
        std::string text, error;
        if (!database.Read_Text(number, text, error)) {
            Output::Report(err_fd, error);
            text_fault = true;
        }
        return text;
    }

    void Lines() {
        for (long number : hits) out.Add(Hit_Line(number, database.Records()[number - 1], style));
    }

    void Texts() {
        const bool headings = hits.size() > 1;
        for (std::size_t i = 0; i < hits.size(); ++i) {
            const long number = hits[i];
            if (headings) out.Add((i > 0 ? "\n" : "") + Text_Heading(number, database.Records()[number - 1], style));
            out.Add(Shown_Text(Text(number), style.utf8));
        }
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

bool Colour_Wanted(Colour_Mode mode, const Environment& environment) {
    switch (mode) {
        case Colour_Mode::Always: return true;
        case Colour_Mode::Never: return false;
        case Colour_Mode::Auto: break;
    }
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

    Database database;
    std::string error;
    if (!database.Open(options.database, error)) {
        Output::Report(err_fd, error);
        return Status_Error;
    }
    const std::vector<helpdb::HelpNDX>& records = database.Records();
    if (options.filter.record > static_cast<long>(records.size())) {
        Output::Report(err_fd, database.Index_Name() + ": no record " + std::to_string(options.filter.record) +
                                   " (it holds " + std::to_string(records.size()) + ")");
        return Status_Error;
    }
    std::vector<long> hits;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const long number = static_cast<long>(i) + 1;
        if (Passes(options.filter, number, records[i])) hits.push_back(number);
    }

    const Output_Style style{environment.utf8, !options.json && Colour_Wanted(options.colour, environment)};
    Printing printing{database, hits, options, style, out, err_fd};
    if (options.json) {
        printing.Json();
    } else if (options.show) {
        printing.Texts();
    } else {
        printing.Lines();
    }
    out.Flush();
    if (out.Failed() || printing.text_fault) return Status_Error;
    return hits.empty() ? Status_None : Status_Found;
}

}  // namespace finder
