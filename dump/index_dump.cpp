#include "dump/index_dump.h"

#include <unistd.h>

#include <cerrno>
#include <memory>

#include "common/database_path.h"
#include "platform/escaped_text.h"
#include "platform/program.h"

namespace dump {
namespace {

constexpr const char* Line_End = "\r\n";

// Output collected in memory and written in large blocks.
class Output {
public:
    explicit Output(int fd) : fd_(fd) {}
    void Add(const std::string& text) {
        buffer_ += text;
        // Text is added whole before the size is tested, so a block can exceed 65536 bytes by part
        // of a record.
        if (buffer_.size() >= (1u << 16)) Flush();
    }
    void Flush() {
        std::size_t done = 0;
        while (done < buffer_.size()) {
            ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
            // A write may take only part of the buffer, so the loop goes on from the bytes done;
            // an interrupted one is simply repeated.
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                // Emptied before the error ends the run, so that the exit step's Flush finds
                // nothing left and does not fail on the same bytes again.
                buffer_.clear();
                pc::Run_Time_Error(101);
            }
            done += static_cast<std::size_t>(n);
        }
        buffer_.clear();
    }

private:
    int fd_;
    std::string buffer_;
};

}  // namespace

std::string Format_Record(long number, const helpdb::HelpNDX& record, bool for_terminal) {
    const auto shown = [for_terminal](const std::string& stored) {
        return for_terminal ? pc::Escape_Controls(stored) : stored;
    };
    std::string text = std::to_string(number) + ":" + shown(record.Title) + Line_End;
    text += "APPS= ";
    for (const std::string& application : record.Application) text += shown(application) + " ";
    text += Line_End;
    text += "KEYS= ";
    for (const std::string& keyword : record.Keywords) text += shown(keyword) + " ";
    text += Line_End;
    text += "SIZE=" + std::to_string(record.CharQty) + "   " + "  ADD DATE " + shown(record.Added) + Line_End;
    text += "START POS=" + std::to_string(record.StartingAt) + "   ENDS AT=" + std::to_string(record.EndingAt) +
            "   ACCESSED=" + std::to_string(record.TimesAccd) + Line_End;
    text += Line_End;
    return text;
}

void Dump_Main(int output_fd) {
    // Shared with the exit step, which runs after this returns, and which
    // also brings out what was printed when a read fails.
    auto output = std::make_shared<Output>(output_fd);
    pc::Push_Exit_Step([output] { output->Flush(); });
    Output& out = *output;
    const std::string database = pc::Param_Str(1);
    // On a terminal a message gets its line end, so the prompt that follows
    // starts a line of its own; elsewhere the bytes stay as they always were.
    const bool on_terminal = ::isatty(output_fd) == 1;
    const std::string message_end = on_terminal ? Line_End : "";
    if (database.empty()) {
        out.Add(std::string("USAGE:  KORADUMP NDXfile") + Line_End + "Do not include the .NDX" + message_end);
        return;
    }
    const int error = helpdb::Scan_Records(helpdb::Locate_Database(database),
                                           [&out, on_terminal](long number, const helpdb::HelpNDX& record) {
                                               out.Add(Format_Record(number, record, on_terminal));
                                           });
    if (error == 0) return;
    out.Add(pc::Escape_Controls(database) + ".NDX file not found" + message_end);
    pc::Halt(1);
}

}  // namespace dump
