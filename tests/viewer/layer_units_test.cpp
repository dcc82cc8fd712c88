// Each layer's Reset_Layer reaches every unit of the layer because a unit's
// state is a Unit_State of that layer. What the registration cannot see is
// state kept some other way: a plain global, a static, or a Unit_State that
// names another folder's layer. These tests read the sources of the toolkit
// and the viewer and name every such place with its file and line.
//
// The emulated PC (platform/) sits below the layers and has no layer reset:
// Reset_Pc puts each of its units back through the unit's own reset, so a
// unit there that keeps writable state must define a function Reset_Pc calls.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Layer_Folder {
    const char* folder;
    const char* tag;
};

const Layer_Folder Layer_Folders[] = {
    {"toolkit/screen", "Screen_Layer"},
    {"toolkit/entry", "Entry_Layer"},
    {"toolkit/windows", "Windows_Layer"},
    {"viewer", "Viewer_Layer"},
};

// Writable variables that are no unit's state, each for its own reason.
const std::set<std::string> Not_Unit_State = {
    // The installable settings block: bytes that must stay in the program
    // file as they are. The screen layer's reset restores it first.
    "settings_block.cpp Block",
    // Where the start-up puts its reading of the settings block; nothing
    // reads it back.
    "toolkit_startup.cpp Settings_Reference",
};

// The text with comments blanked out; string and character literals stay.
std::string Without_Comments(const std::string& text) {
    std::string out = text;
    char quote = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const char c = out[i];
        if (quote != 0) {
            if (c == '\\')
                ++i;
            else if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '/' && i + 1 < out.size() && out[i + 1] == '/') {
            while (i < out.size() && out[i] != '\n') out[i++] = ' ';
        } else if (c == '/' && i + 1 < out.size() && out[i + 1] == '*') {
            for (; i < out.size() && !(out[i] == '*' && i + 1 < out.size() && out[i + 1] == '/'); ++i)
                if (out[i] != '\n') out[i] = ' ';
            if (i + 1 < out.size()) out[i] = out[i + 1] = ' ';
            ++i;
        }
    }
    return out;
}

bool Take_Word(std::string_view& s, std::string_view word) {
    if (s.substr(0, word.size()) != word) return false;
    if (s.size() > word.size() && (std::isalnum(static_cast<unsigned char>(s[word.size()])) || s[word.size()] == '_'))
        return false;
    s.remove_prefix(word.size());
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    return true;
}

// A declaration's start without attributes and storage specifiers.
std::string_view Without_Specifiers(std::string_view s) {
    for (bool again = true; again;) {
        while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
        again = false;
        if (s.substr(0, 2) == "[[") {
            const std::size_t end = s.find("]]");
            s.remove_prefix(end == std::string_view::npos ? s.size() : end + 2);
            again = true;
        }
        for (std::string_view word : {"extern", "static", "inline", "constinit", "thread_local"})
            if (Take_Word(s, word)) again = true;
    }
    return s;
}

// The part of a declaration before its initializer or its end; empty when
// it is a function (a parenthesis outside template brackets comes first).
std::string Variable_Head(std::string_view s) {
    int angle = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '<')
            ++angle;
        else if (c == '>' && angle > 0)
            --angle;
        else if (angle == 0 && c == '(')
            return "";
        else if (angle == 0 && (c == ';' || c == '=' || c == '{' || c == '['))
            return std::string(s.substr(0, i));
    }
    return "";  // continues on the next line: a signature, not a variable
}

std::string Last_Word(const std::string& head) {
    std::size_t end = head.find_last_not_of(' ');
    if (end == std::string::npos) return "";
    std::size_t start = end;
    while (start > 0 && (std::isalnum(static_cast<unsigned char>(head[start - 1])) || head[start - 1] == '_')) --start;
    return head.substr(start, end - start + 1);
}

struct Scan {
    std::vector<std::string> offenders;  // "file:line: why"
    int unit_states = 0;                 // Unit_State variables of the folder's layer
};

// The head of the variable a line starts to declare, at namespace scope
// (the sources indent everything inside functions and classes) or as a
// static inside them; empty for any other line.
std::string Declared_Variable(const std::string& line, bool& in_body) {
    if (line.empty() || line[0] == '#' || line[0] == '}') return "";
    std::string_view rest = line;
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    in_body = rest.size() != line.size();
    if (in_body && !Take_Word(rest, "static")) return "";
    std::string_view decl = Without_Specifiers(rest);
    for (std::string_view word : {"const", "constexpr", "namespace", "using", "template", "struct", "class", "enum",
                                  "union", "typedef", "friend", "return"})
        if (Take_Word(decl, word)) return "";
    return Variable_Head(decl);
}

void Judge_Variable(const std::string& name, int number, const std::string& head, bool in_body, std::string_view tag,
                    Scan& scan) {
    const std::string variable = Last_Word(head);
    const std::string where = name + ":" + std::to_string(number) + ": " + variable;
    std::string_view type = head;
    Take_Word(type, "toolkit::");
    if (type.substr(0, 11) == "Unit_State<") {
        type.remove_prefix(11);
        const std::string_view used_tag = type.substr(0, type.find(','));
        if (used_tag == tag)
            ++scan.unit_states;
        else
            scan.offenders.push_back(where + " signs up with " + std::string(used_tag) + ", not " + std::string(tag));
    } else if (Not_Unit_State.count(fs::path(name).filename().string() + " " + variable) == 0) {
        scan.offenders.push_back(where + (in_body ? " is a static" : " is a plain variable") +
                                 ", which no Reset_Layer reaches");
    }
}

void Scan_Source(const std::string& name, const std::string& text, std::string_view tag, Scan& scan) {
    std::istringstream lines(Without_Comments(text));
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        bool in_body = false;
        const std::string head = Declared_Variable(line, in_body);
        if (!head.empty()) Judge_Variable(name, number, head, in_body, tag, scan);
    }
}

std::string Read_File(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Layer_Units, TheScanNamesStateThatNoResetReaches) {
    const std::string source =
        "namespace toolkit::screen {\n"
        "namespace {\n"
        "constexpr int Limit = 4;\n"
        "const std::string Name = \"x // y\";\n"
        "int Count = 0;  // plain\n"
        "std::function<void(int)> Hook;\n"
        "Unit_State<Windows_Layer, Foo_State> Foo;\n"
        "}  // namespace\n"
        "/* int Hidden = 0; */\n"
        "Unit_State<Screen_Layer, std::function<void(uint16_t)>> Watch;\n"
        "extern Unit_State<Screen_Layer, Bar_State> Bar;\n"
        "void Run(int n) {\n"
        "    static int calls = 0;\n"
        "    static const int fixed = 1;\n"
        "}\n"
        "static Foo_State& Foo_Of(int n) { return Foo; }\n"
        "}  // namespace toolkit::screen\n";
    Scan scan;
    Scan_Source("unit.cpp", source, "Screen_Layer", scan);
    EXPECT_EQ(scan.unit_states, 2);
    EXPECT_EQ(scan.offenders, (std::vector<std::string>{
                                  "unit.cpp:5: Count is a plain variable, which no Reset_Layer reaches",
                                  "unit.cpp:6: Hook is a plain variable, which no Reset_Layer reaches",
                                  "unit.cpp:7: Foo signs up with Windows_Layer, not Screen_Layer",
                                  "unit.cpp:13: calls is a static, which no Reset_Layer reaches",
                              }));
}

TEST(Layer_Units, EveryUnitStateSignsUpWithItsFoldersLayer) {
    for (const Layer_Folder& layer : Layer_Folders) {
        SCOPED_TRACE(layer.folder);
        const fs::path folder = fs::path(KORA_SOURCE_DIR) / layer.folder;
        ASSERT_TRUE(fs::is_directory(folder));
        Scan scan;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            const std::string extension = entry.path().extension().string();
            if (extension != ".cpp" && extension != ".h") continue;
            const std::string name = std::string(layer.folder) + "/" + entry.path().filename().string();
            Scan_Source(name, Read_File(entry.path()), layer.tag, scan);
        }
        // A folder that shows no unit state at all was not read as sources.
        EXPECT_GT(scan.unit_states, 0);
        for (const std::string& offender : scan.offenders) ADD_FAILURE() << offender;
    }
}

// Names of the functions a function's body calls (a word before a "(").
std::set<std::string> Called_In(const std::string& text, std::string_view signature) {
    std::set<std::string> called;
    const std::size_t start = text.find(signature);
    if (start == std::string::npos) return called;
    const std::size_t end = text.find("\n}", start);
    const std::string body = text.substr(start + signature.size(), end - start - signature.size());
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (body[i] != '(') continue;
        const std::string word = Last_Word(body.substr(0, i));
        if (!word.empty()) called.insert(word);
    }
    return called;
}

// Whether a line of the text (not indented) defines one of the functions.
bool Defines_One_Of(const std::string& text, const std::set<std::string>& functions) {
    std::istringstream lines(Without_Comments(text));
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || !std::isalpha(static_cast<unsigned char>(line[0]))) continue;
        if (line.find('{') == std::string::npos) continue;  // a declaration
        for (const std::string& function : functions)
            if (line.find(" " + function + "(") != std::string::npos) return true;
    }
    return false;
}

TEST(Layer_Units, EveryPcUnitWithStateIsPutBackByResetPc) {
    const fs::path platform = fs::path(KORA_SOURCE_DIR) / "platform";
    const std::set<std::string> called =
        Called_In(Without_Comments(Read_File(platform / "headless" / "headless_run.cpp")), "void Reset_Pc() {");
    ASSERT_GT(called.size(), 3u) << "Reset_Pc was not found";
    int units_with_state = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(platform)) {
        if (entry.path().extension() != ".cpp") continue;
        const std::string name = "platform/" + entry.path().filename().string();
        const std::string text = Read_File(entry.path());
        Scan scan;
        Scan_Source(name, text, "", scan);
        if (scan.offenders.empty()) continue;
        ++units_with_state;
        EXPECT_TRUE(Defines_One_Of(text, called))
            << name << " keeps state that Reset_Pc does not put back: " << scan.offenders.front();
    }
    // Keyboard, mouse, video, console, program environment, the backend.
    EXPECT_GE(units_with_state, 6);
}

}  // namespace
