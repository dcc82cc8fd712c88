/*
 * Turns what a compile noticed about a source text, its record and its database name into advice
 * for the writer, gathered as finished lines in State().Warnings. The checks of text and source
 * return at once unless State().Check_Sources is set; the check of the database name has no such
 * switch. Each finding becomes one call of Warn, and where a command can mend the file, Shell_Word
 * puts its name into that command. Nothing here changes a record or stops the compile.
 */
#include "compiler/source_warnings.h"

#include <algorithm>

#include "compiler/compile.h"
#include "platform/cp437.h"
#include "platform/escaped_text.h"

namespace compiler {
namespace {

constexpr std::size_t Viewer_Name_Length = 8;
// Only these 26 letters count as lower case: a CP437 letter outside ASCII neither starts a warning
// nor ends a keyword's capital beginning.
constexpr char Lower_Letters[] = "abcdefghijklmnopqrstuvwxyz";

// Every kind of line end as CR LF; safe to run again on a mended file.
constexpr char Crlf_Command[] = "sed -i 's/\\r*$/\\r/' ";
// A CR alone becomes CR LF, a CR LF stays as it is.
constexpr char Cr_Command[] = "sed -z -i 's/\\r/\\r\\n/g; s/\\r\\n\\n/\\r\\n/g' ";

bool Has_Lower_Case(const std::string& word) { return word.find_first_of(Lower_Letters) != std::string::npos; }

// An empty entry counts as none, so a list holding only empty strings gives false, just as an
// empty list does.
bool Has_Word(const auto& entries) {
    return std::any_of(entries.begin(), entries.end(), [](const std::string& word) { return !word.empty(); });
}

// "a", "a and b", "a, b and c".
std::string Listed(const std::vector<std::string>& items) {
    std::string text;
    // The test for the first item comes before the test for the last, so a single item gets no "
    // and " before it.
    for (std::size_t i = 0; i < items.size(); ++i)
        text += (i == 0 ? "" : i + 1 == items.size() ? " and " : ", ") + items[i];
    return text;
}

// The form types capitals and an application must match whole, so a
// lower-case letter hides an application for good; a keyword matches by
// its beginning and is still found by the capitals before its first
// lower-case letter.
void Warn_About_Lower_Case(const std::string& file_name, const helpdb::HelpNDX& record) {
    // Two lists, because the advice differs: words no search can reach, and keywords still reached
    // by a beginning. Both end up in one warning for the record.
    std::vector<std::string> never, partly;
    for (const std::string& word : record.Application)
        if (Has_Lower_Case(word)) never.push_back("application " + pc::Cp437_String_To_Utf8(word));
    for (const std::string& word : record.Keywords) {
        if (!Has_Lower_Case(word)) continue;
        // The check above ensures a lower-case letter is there, so the cut is always shorter than
        // the word: "PRINTer" gives "PRINT" and goes to partly, "Printer" gives "P", and "printer"
        // gives nothing and goes to never.
        const std::string capitals = word.substr(0, word.find_first_of(Lower_Letters));
        if (capitals.empty())
            never.push_back("keyword " + pc::Cp437_String_To_Utf8(word));
        else
            partly.push_back("keyword " + pc::Cp437_String_To_Utf8(word) + " is found by its capital beginning " +
                             pc::Cp437_String_To_Utf8(capitals) + (capitals.size() > 1 ? " or a shorter one" : "") +
                             ", never by " + pc::Cp437_String_To_Utf8(Upper_Ascii(word)));
    }
    if (never.empty() && partly.empty()) return;
    std::string text = "the viewer searches in capitals: ";
    if (!never.empty()) text += Listed(never) + " can never be found" + (partly.empty() ? "" : ", ");
    if (!partly.empty()) text += Listed(partly);
    Warn(file_name, text + "; write them in capitals");
}

}  // namespace

void Warn(const std::string& name, const std::string& text) {
    State().Warnings.push_back("KORAMAKE: " + name + ": " + text);
}

std::string Shell_Word(const std::string& name) {
    // An empty name passes this search too, as it holds no character outside the set; the next
    // test keeps it from being returned bare, and it ends up as ''.
    const bool plain = name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._-+/") ==
                       std::string::npos;
    if (plain && !name.empty() && name[0] != '-') return name;
    const std::string prefix = name[0] == '-' ? "./" : "";
    // Names that Escape_Controls would leave unchanged need only the ordinary quotes further down.
    if (pc::Escape_Controls(name) != name) {
        // $'...' writes control bytes out, so the word is safe to show.
        std::string escaped;
        // Backslashes and quotes are escaped before Escape_Controls runs; the other way round, the
        // backslashes it writes would be doubled and the shell would read them as text.
        for (char c : name) escaped += c == '\\' || c == '\'' ? std::string("\\") + c : std::string(1, c);
        return "$'" + prefix + pc::Escape_Controls(escaped) + "'";
    }
    std::string quoted = "'";
    // Nothing can be escaped inside single quotes, so a quote closes the word, adds an escaped
    // quote and opens it again: it's becomes 'it'\''s'.
    for (char c : name) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return prefix + quoted + "'";
}

void Warn_About_Text(const std::string& file_name, const Text_Checks& checks) {
    if (!State().Check_Sources) return;
    // Only the commands get the quoted form; Warn is given the name as it came.
    const std::string file = Shell_Word(file_name);
    if (checks.Bare_Lf())
        Warn(file_name, "LF line ends show as a staircase; make them CR LF: " + std::string(Crlf_Command) + file);
    if (checks.Overprinting())
        Warn(file_name, "CR line ends without LF print the lines over each other; make them CR LF: " +
                            std::string(Cr_Command) + file);
    if (checks.Utf8())
        Warn(file_name, "UTF-8 letters show as code page 437 signs; convert: iconv -f UTF-8 -t CP437//TRANSLIT " +
                            file + " > kora.tmp && mv kora.tmp " + file);
    if (checks.Rows_Scrolled_Away() > 0)
        Warn(file_name, "the viewer's window shows 20 lines and cannot scroll back: the first " +
                            std::to_string(checks.Rows_Scrolled_Away()) + " of the text's " +
                            std::to_string(checks.Lines()) +
                            " lines (76 columns a line) scroll out of sight; keep it to 20 lines or split the topic");
}

void Warn_About_Source(const std::string& file_name, const helpdb::HelpNDX& record, const Source_Facts& facts) {
    if (!State().Check_Sources) return;
    const bool application = Has_Word(record.Application), keyword = Has_Word(record.Keywords);
    // Added to a cause that can cost the record a value, and empty when the record has both an
    // application and a keyword, since a search can then still work.
    const std::string lost = application && keyword ? "" : ", and the topic can never be found";
    const std::string file = Shell_Word(file_name);
    if (!facts.Keyword_Behind_Mark.empty())
        Warn(file_name, "a UTF-8 byte-order mark before its first line hides that line's " +
                            std::string(facts.Keyword_Behind_Mark) + ": keyword" + lost +
                            "; remove the mark: sed -i '1s/^\\xEF\\xBB\\xBF//' " + file);
    if (facts.Cr_Cr_Lf)
        Warn(file_name,
             "CR CR LF line ends read as a line and an empty one: the value after a keyword line reads empty" + lost +
                 "; make them CR LF: " + Crlf_Command + file);
    // A title of exactly Title_Capacity characters is shown whole and gives no warning.
    if (facts.Title_Length > helpdb::Title_Capacity)
        Warn(file_name, "the title has " + std::to_string(facts.Title_Length) +
                            " characters; the viewer shows its first " + std::to_string(helpdb::Title_Capacity) +
                            ": shorten it");
    Warn_About_Lower_Case(file_name, record);
    // A cause named above has said that the topic can never be found.
    if (lost.empty() || !facts.Keyword_Behind_Mark.empty() || facts.Cr_Cr_Lf) return;
    // Reached only when at least one of the two is missing, so the last choice, "no keyword",
    // needs no test of its own.
    const std::string missing = !application && !keyword ? "no application and no keyword"
                                : !application           ? "no application"
                                                         : "no keyword";
    const std::string sections = !application && !keyword ? "APPLICATION: and KEYWORDS: sections"
                                 : !application           ? "APPLICATION: section"
                                                          : "KEYWORDS: section";
    Warn(file_name, "the topic has " + missing + " and can never be found: a search needs both; write its " + sections);
}

void Warn_About_Database_Name(const std::string& database) {
    const std::size_t slash = database.rfind('/');
    const std::string name = slash == std::string::npos ? database : database.substr(slash + 1);
    // Only the part after the last slash counts. For "db/LONGNAME1" that is nine characters, cut
    // to "LONGNAME", and the advice says ", run in db/,"; a name of exactly eight passes.
    if (name.size() <= Viewer_Name_Length) return;
    const std::string cut = name.substr(0, Viewer_Name_Length);
    const std::string where = slash == std::string::npos ? "" : ", run in " + database.substr(0, slash + 1) + ",";
    Warn(database, "the viewer keeps 8 characters of a database name: koralook " + name + where + " looks for " + cut +
                       ".NDX and " + cut + ".HLP; give the database a name of at most 8 characters");
}

}  // namespace compiler
