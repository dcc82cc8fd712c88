#include "compiler/compile.h"

#include <chrono>
#include <cstdio>
#include <string_view>

#include "common/split_words.h"
#include "compiler/source_reader.h"
#include "compiler/source_warnings.h"
#include "compiler/staged_database.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/escaped_text.h"
#include "platform/files.h"

namespace compiler {
namespace {

constexpr int White = 15, Light_Grey = 7, Light_Red = 12, Black = 0;
constexpr std::size_t Line_Limit = 80, Title_Limit = 40, Date_Limit = 6;

void Set_Colour(int foreground) {
    pc::Con().Text_Color(foreground);
    pc::Con().Text_Background(Black);
}

void Write_Number_Line(std::string_view label, int64_t value) {
    pc::Con().Write(label);
    pc::Con().Write_Line(std::to_string(value));
}

// File names are UTF-8 while the console writes PC characters: the name in
// those characters, so that it shows as the same letters. Control bytes and
// bytes that are not UTF-8 are written out as in the warnings, so that none
// reaches the terminal.
std::string Shown_Name(const std::string& name) { return pc::Utf8_String_To_Cp437(pc::Escape_Controls(name)); }

bool Starts_With(const std::string& text, std::string_view prefix) {
    return std::string_view(text).substr(0, prefix.size()) == prefix;
}

// The in-place byte count: right-aligned in 5 columns, the cursor put back
// over it so the next value (or "ENDING POS=") overwrites it.
class Count_Display {
public:
    Count_Display() : live_(State().Live_Count) {}

    void Update(int64_t count) {
        if (!live_) return;
        const auto now = std::chrono::steady_clock::now();
        if (shown_ >= 0 && now - last_ < std::chrono::milliseconds(State().Count_Interval_Ms)) {
            pending_ = count;
            return;
        }
        Show(count);
        last_ = now;
    }

    void Finish() {
        if (pending_ > shown_) Show(pending_);
    }

private:
    void Show(int64_t count) {
        char text[24];
        const int width = std::snprintf(text, sizeof text, "%5lld", static_cast<long long>(count));
        auto& con = pc::Con();
        con.Write(text);
        con.GotoXY(con.WhereX() - width, con.WhereY());
        shown_ = count;
    }

    bool live_;
    int64_t shown_ = -1;
    int64_t pending_ = -1;
    std::chrono::steady_clock::time_point last_{};
};

// Splits a value line into entries; returns the number of words taken.
int Store_Words(const std::string& line, int max, std::string* entries) {
    helpdb::Split_Result split = helpdb::Split_Words(line, max);
    for (int i = 0; i < max; ++i) entries[i] = split.words[i];
    State().Fault_Flag = split.fault;
    return split.count;
}

void Application_Section(Source_Reader& source) {
    const int count =
        Store_Words(source.Read_Line(Line_Limit), helpdb::Max_Applications, State().Record.Application.data());
    pc::Con().Write_Line("");
    Write_Number_Line("APPLICATIONS: ", count);
}

void Keywords_Section(Source_Reader& source) {
    const int count = Store_Words(source.Read_Line(Line_Limit), helpdb::Max_Keywords, State().Record.Keywords.data());
    Write_Number_Line("KEYWORDS: ", count);
}

// TITLE: and ADDED: — an empty value is a format error.
void Value_Section(Source_Reader& source, std::size_t limit, std::string_view label, std::string& field) {
    field = source.Read_Line(limit);
    pc::Con().Write(label);
    pc::Con().Write_Line(field);
    State().Fault_Flag = field.empty();
}

void Text_Section(Source_Reader& source, const std::string& file_name) {
    auto& state = State();
    state.Fault_Flag = false;
    pc::Text_File& text = Staged_Text_File();
    state.Record.StartingAt = state.Text_Position + 1;
    Write_Number_Line("STARTING POS=", state.Record.StartingAt);

    Count_Display count;
    Text_Checks checks(state.Check_Sources);
    const int64_t size = source.Copy_Text(
        text, [&count](int64_t written) { count.Update(written); }, checks);
    count.Finish();
    Warn_About_Text(file_name, checks);

    state.Text_Position = static_cast<int32_t>(state.Text_Position + size);
    Text_Written(state.Text_Position);
    state.Record.EndingAt = state.Text_Position;
    state.Record.CharQty = static_cast<uint16_t>(size > Max_Char_Qty ? Max_Char_Qty : size);
    if (size > Max_Char_Qty)
        Warn(file_name, "the text is " + std::to_string(size) +
                            " bytes; the viewer shows its first 65535: split it into two topics");
    Write_Number_Line("ENDING POS=", state.Record.EndingAt);
    Write_Number_Line("TEXT SIZE =", size);
}

enum class Section { None, Application, Keywords, Title, Added, Text };

constexpr std::pair<std::string_view, Section> Section_Keywords[] = {{"APPLICATION", Section::Application},
                                                                     {"KEYWORDS", Section::Keywords},
                                                                     {"TITLE", Section::Title},
                                                                     {"ADDED", Section::Added},
                                                                     {"TEXT", Section::Text}};

// The section a line opens. The keyword's word is compared without its
// colon, so that a line beginning APPLICATIONS: opens the application
// section too.
Section Section_Of(const std::string& line) {
    const std::string upper = Upper_Ascii(line);
    for (const auto& [word, section] : Section_Keywords)
        if (Starts_With(upper, word)) return section;
    return Section::None;
}

// The keyword a line would open a section with but for a UTF-8 byte-order
// mark in front of it (an editor's, at the start of a file).
std::string_view Keyword_Behind_Mark(const std::string& line) {
    constexpr std::string_view Mark = "\xEF\xBB\xBF";
    if (!Starts_With(line, Mark)) return {};
    const Section section = Section_Of(line.substr(Mark.size()));
    for (const auto& [word, keyword_section] : Section_Keywords)
        if (keyword_section == section) return word;
    return {};
}

// Runs the section a keyword line opens; nothing for other lines.
void Run_Section(const std::string& line, Source_Reader& source, const std::string& file_name) {
    auto& record = State().Record;
    switch (Section_Of(line)) {
        case Section::Application: return Application_Section(source);
        case Section::Keywords: return Keywords_Section(source);
        case Section::Title:
            Value_Section(source, Title_Limit, "TITLE: ", record.Title);
            State().Facts.Title_Length = source.Last_Line_Length();
            return;
        case Section::Added: return Value_Section(source, Date_Limit, "ADDED: ", record.Added);
        case Section::Text: return Text_Section(source, file_name);
        case Section::None: return;
    }
}

// The bytes the file's text section holds, read the way a compile reads it
// but without writing anything; 0 for a file that cannot be read.
int64_t Text_Size_Of(const std::string& file_name) {
    pc::Text_File file;
    pc::Text_File_Guard guard{file};
    pc::Assign_Text(file, file_name);
    if (pc::Reset_Text(file) != 0) return 0;
    Source_Reader source(file);
    int64_t size = 0;
    while (!source.At_End()) {
        const Section section = Section_Of(source.Read_Line(Line_Limit));
        if (section == Section::Text)
            size = source.Count_Text();
        else if (section != Section::None)
            source.Read_Line(Line_Limit);  // the value line, never a keyword line
    }
    pc::Close_Text_File(file);
    return size;
}

// Text positions are 32-bit: a file whose text would end past the limit is
// left out, with a warning. Texts are never longer than their files, so
// only sources that add up past it are read ahead.
void Leave_Out_Past_Position_Limit(std::vector<std::string>& sources) {
    const int64_t limit = State().Position_Limit;
    int64_t total = 0;
    for (const std::string& name : sources) total += pc::File_Size(name);
    if (total <= limit) return;
    std::vector<std::string> taken;
    int64_t position = 0;
    for (std::string& name : sources) {
        const int64_t size = Text_Size_Of(name);
        if (position + size > limit) {
            Warn(name, "left out: its text would end past byte " + std::to_string(limit) +
                           " of the text file; put it in another database");
            continue;
        }
        position += size;
        taken.push_back(std::move(name));
    }
    sources = std::move(taken);
}

std::vector<std::string> Sources() {
    std::vector<std::string> sources = pc::Find_Files_With_Suffix(".RAW");
    if (sources.size() > Max_Source_Files) {
        State().Warnings.push_back(
            "KORAMAKE: " + std::to_string(sources.size() - Max_Source_Files) +
            " .RAW files left out: at most 255 are compiled in one run; move them to another folder");
        sources.resize(Max_Source_Files);
    }
    Leave_Out_Past_Position_Limit(sources);
    return sources;
}

}  // namespace

std::string Upper_Ascii(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

Compile_State& State() {
    static Compile_State state;
    return state;
}

void Reset_Compile_State() { State() = Compile_State{}; }

void Compile_Source_File(const std::string& file_name) {
    auto& state = State();
    auto& con = pc::Con();
    state.Error_Count = 0;
    state.Fault_Flag = false;
    pc::Text_File file;
    pc::Text_File_Guard guard{file};
    pc::Assign_Text(file, file_name);
    if (pc::Reset_Text(file) != 0) {
        con.Write(" \x11 could not be opened for input.");
        return;
    }
    Source_Reader source(file);
    state.Facts = Source_Facts{};
    for (bool first = true; !source.At_End(); first = false) {
        const std::string line = source.Read_Line(Line_Limit);
        if (first) state.Facts.Keyword_Behind_Mark = Keyword_Behind_Mark(line);
        Run_Section(line, source, file_name);
        if (state.Fault_Flag) ++state.Error_Count;  // 8 bits, as the count is kept
    }
    pc::Close_Text_File(file);
    state.Facts.Cr_Cr_Lf = source.Cr_Cr_Lf();
    Warn_About_Source(file_name, state.Record, state.Facts);
    con.Write_Line(Shown_Name(file_name) + " closed");
    if (state.Error_Count > 0)
        con.Write_Line(std::to_string(state.Error_Count) + " errors in file format of " + Shown_Name(file_name));
}

void Compile_Database(const std::string& database) {
    auto& state = State();
    auto& con = pc::Con();
    state.Text_Position = 0;
    Begin_Staging(database);

    const std::vector<std::string> sources = Sources();
    if (sources.empty()) {
        helpdb::Delete_Index(database);
        con.Write("No .RAW files were available.");
        Abandon_Staging();
        return;
    }
    con.Write_Line("Processing " + std::to_string(sources.size()) + " RAW files.");
    if (state.Check_Sources) Warn_About_Database_Name(database);

    for (const std::string& name : sources) {
        Set_Colour(White);
        con.Write(Shown_Name(name));
        Set_Colour(Light_Grey);
        helpdb::Reset_Record(state.Record);
        Compile_Source_File(name);
        Stage_Record(state.Record);
        con.Write_Line(Shown_Name(database) + ".NDX updated");
        Set_Colour(Light_Red);
        con.Write_Line(std::string(26, '-'));
    }
    Commit_Staging();
}

}  // namespace compiler
