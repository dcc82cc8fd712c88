/*
 * Turns the arguments into a Parsed_Command_Line: one pass from left to right fills the options,
 * then a last check refuses combinations that do not go together. The handlers share one position
 * in the argument list, so an option that takes the next argument as its value also moves the pass
 * beyond it. The first error ends the pass and is the one reported. Applications and keywords go
 * through Query_Words, while -t words skip its splitting and capitals.
 */
#include "finder/find_options.h"

#include <algorithm>
#include <optional>

#include "common/split_words.h"

namespace finder {

namespace {

using helpdb::Search_Logic;

// What the viewer's query form holds: a line of applications or keywords is
// two fields of 40 characters, of which the search takes 80 characters and
// 15 words. A query beyond that is refused rather than cut, since a cut
// widens the search.
constexpr std::size_t Form_Line_Characters = 80;
// Counted over the whole command line, separately for applications and keywords; the 80 characters
// apply to each argument alone.
constexpr std::size_t Form_Line_Words = 15;

// False for empty text, so the empty number of "--show=" is refused before it reaches std::stol.
bool All_Digits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The argument as code page 437 bytes (as a text word is taken), letters in
// capitals.
std::string Form_Characters(std::string_view argument) {
    // Conversion comes first, so the result is measured and compared in code page 437 bytes: a
    // UTF-8 é counts as one character, not two. Accented letters keep their case.
    std::string bytes = Text_Word(argument);
    for (char& c : bytes)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return bytes;
}

// Serves for one command line. It keeps a reference to the arguments, and the handlers pass views
// into them, so the vector must outlive the parser.
class Parser {
public:
    explicit Parser(const std::vector<std::string>& arguments) : args_(arguments) {}

    Parsed_Command_Line Run() {
        // Handlers may advance at_ as well, so a value they took is not seen again as an argument.
        // An error set by one of them ends the loop.
        while (at_ < args_.size() && result_.error.empty()) {
            const std::string& argument = args_[at_++];
            // The empty test must stand before argument[0]. An empty argument is thus a positional
            // one, as is everything after "--", even with a leading dash.
            if (options_done_ || argument.empty() || argument[0] != '-') {
                Positional(argument);
            } else if (argument == "--") {
                options_done_ = true;
            } else if (argument.starts_with("--")) {
                Long_Option(argument);
            } else {
                Short_Option(argument);
            }
        }
        Check_Combination();
        return result_;
    }

private:
    Find_Options& Options() { return result_.options; }

    void Fail(std::string text) {
        // Keeps the first message, so the checks at the end can call Fail several times without
        // replacing an earlier cause.
        if (result_.error.empty()) result_.error = std::move(text);
    }

    void Positional(const std::string& argument) {
        // The flag, not an empty database string, tells whether the name was given, because the
        // name itself may be an empty argument.
        if (!have_name_) {
            Options().database = Database_Name(argument);
            have_name_ = true;
            return;
        }
        Add_Words(argument, "a keyword argument", Options().filter.query.Keyword_Words);
    }

    void Add_Applications(std::string_view argument) {
        Add_Words(argument, "-a", Options().filter.query.Application_Words);
    }

    void Add_Words(std::string_view argument, std::string_view what, std::vector<std::string>& words) {
        // Measured after conversion and before splitting, so the blanks between words count too,
        // as they would on the form's line.
        const std::size_t length = Form_Characters(argument).size();
        if (length > Form_Line_Characters)
            return Fail(std::string(what) + " takes at most " + std::to_string(Form_Line_Characters) +
                        " characters, as a line of the query form; this one has " + std::to_string(length));
        for (std::string& word : Query_Words(argument)) words.push_back(std::move(word));
    }

    // NAME.NDX or NAME.HLP, as a shell completes a file name, stands for NAME.
    static std::string Database_Name(const std::string& argument) {
        // A name of four characters or fewer stays as typed, so ".NDX" alone does not become an
        // empty name. The suffix matches in either case: "help.ndx" gives "help".
        if (argument.size() <= 4) return argument;
        const std::string suffix = Form_Characters(argument.substr(argument.size() - 4));
        return suffix == ".NDX" || suffix == ".HLP" ? argument.substr(0, argument.size() - 4) : argument;
    }

    void Unknown(std::string_view option, std::string_view argument) {
        Fail("unknown option '" + std::string(option) + "'; a database named " + std::string(argument) +
             " is written ./" + std::string(argument));
    }

    void Add_Text(std::string_view argument) {
        std::string word = Text_Word(argument);
        // Tested after conversion, as that is the form searched for; the message quotes the
        // argument as typed.
        if (Blank_Word(word)) return Fail("-t takes a word or phrase to find, not '" + std::string(argument) + "'");
        Options().text.words.push_back(std::move(word));
    }

    // An option's value: the text after '=' (or after the letter of a short
    // option), else the next argument.
    std::optional<std::string> Value(std::string_view option, std::optional<std::string_view> attached) {
        // An attached value counts even when empty, so "--app=" does not take the next argument.
        // Without one, the next argument is taken whatever it looks like: "-a --list" asks for an
        // application "--list". The result is nullopt only after Fail, so callers can simply skip
        // it.
        if (attached) return std::string(*attached);
        if (at_ < args_.size()) return args_[at_++];
        Fail("option " + std::string(option) + " needs a value");
        return std::nullopt;
    }

    // --show and -s take a record number when one follows.
    void Show(std::optional<std::string_view> attached) {
        Options().show = true;
        std::string_view number;
        if (attached) {
            number = *attached;
        } else if (at_ < args_.size() && All_Digits(args_[at_]) && !options_done_) {
            // Digits right after the option are taken as the record number. To search for a
            // keyword of digits, set it apart: in "NAME -s -- 1995" the next argument is "--", so
            // 1995 becomes a keyword.
            number = args_[at_++];
        } else {
            return;
        }
        // The order matters: std::stol throws on text without digits or a number too large. Nine
        // digits give at most 999999999, which fits even a 32-bit long. "0" and "000" are refused,
        // since records count from 1.
        if (!All_Digits(number) || number.size() > 9 || std::stol(std::string(number)) == 0) {
            Fail("--show takes a record number from 1 up, not '" + std::string(number) + "'");
            return;
        }
        Options().filter.record = std::stol(std::string(number));
    }

    void Colour(std::string_view option, std::optional<std::string_view> attached) {
        const std::optional<std::string> when = Value(option, attached);
        if (!when) return;
        if (*when == "auto") {
            Options().colour = Colour_Mode::Auto;
        } else if (*when == "always") {
            Options().colour = Colour_Mode::Always;
        } else if (*when == "never") {
            Options().colour = Colour_Mode::Never;
        } else {
            Fail(std::string(option) + " takes auto, always or never, not '" + *when + "'");
        }
    }

    void Long_Option(std::string_view argument) {
        const std::size_t equals = argument.find('=');
        // Without '=', equals is npos and substr gives the whole argument. The first '=' is the
        // one that splits, so "--text=a=b" looks for "a=b".
        const std::string_view name = argument.substr(0, equals);
        std::optional<std::string_view> attached;
        if (equals != std::string_view::npos) attached = argument.substr(equals + 1);
        const auto flag = [&](bool& target) {
            if (attached) return Fail("option " + std::string(name) + " takes no value");
            target = true;
        };
        // The query holds its logic as an enum, which flag cannot set, so these two stand in until
        // the chain is done. A refused "--any-app=x" leaves its bool false and the logic
        // unchanged.
        bool any_app = false, any_keyword = false;
        if (name == "--app") {
            if (const std::optional<std::string> value = Value(name, attached)) Add_Applications(*value);
        } else if (name == "--any-app") {
            flag(any_app);
        } else if (name == "--any-keyword") {
            flag(any_keyword);
        } else if (name == "--text") {
            if (const std::optional<std::string> value = Value(name, attached)) Add_Text(*value);
        } else if (name == "--any-text") {
            flag(Options().text.any);
        } else if (name == "--case") {
            flag(Options().text.match_case);
        } else if (name == "--html") {
            flag(Options().html);
        } else if (name == "--list") {
            flag(Options().list);
        } else if (name == "--databases") {
            flag(Options().databases);
        } else if (name == "--show") {
            Show(attached);
        } else if (name == "--json") {
            flag(Options().json);
        } else if (name == "--color" || name == "--colour") {
            Colour(name, attached);
        } else if (name == "--help") {
            flag(Options().help);
        } else if (name == "--version") {
            flag(Options().version);
        } else {
            Unknown(name, argument);
        }
        if (any_app) Options().filter.query.Application_Logic = Search_Logic::OR;
        if (any_keyword) Options().filter.query.Keyword_Logic = Search_Logic::OR;
    }

    void Short_Option(std::string_view argument) {
        if (argument.size() < 2) return Unknown(argument, argument);  // '-' alone
        const char letter = argument[1];
        std::optional<std::string_view> attached;
        // Everything after the letter is the value, an '=' included: "-aEDIT" gives "EDIT", but
        // "-a=EDIT" gives "=EDIT".
        if (argument.size() > 2) attached = argument.substr(2);
        if (letter == 'a') {
            if (const std::optional<std::string> value = Value("-a", attached)) Add_Applications(*value);
        } else if (letter == 't') {
            if (const std::optional<std::string> value = Value("-t", attached)) Add_Text(*value);
        } else if (letter == 's' && !attached) {
            // Letters without a value must stand alone: "-s5" and a group such as "-lh" end up as
            // unknown options. A record number for -s is a separate argument.
            Show(std::nullopt);
        } else if (letter == 'l' && !attached) {
            Options().list = true;
        } else if (letter == 'h' && !attached) {
            Options().help = true;
        } else if (letter == 'V' && !attached) {
            Options().version = true;
        } else {
            Unknown(argument, argument);
        }
    }

    void Check_Combination() {
        const Find_Options& options = Options();
        // Help and version need no NAME, so they skip the checks below. An error met during the
        // pass still comes first.
        if (!result_.error.empty() || options.help || options.version) return;
        if (options.databases) {
            // Keywords need no test of their own: the first positional argument is the name, so a
            // keyword implies have_name_.
            if (have_name_ || options.list || options.show || options.json || options.html ||
                !options.filter.query.Application_Words.empty() || !options.text.words.empty())
                Fail("--databases lists the databases and takes no NAME, query or other output");
            return;
        }
        if (!have_name_) return Fail("no database NAME given");
        const helpdb::Topic_Query& query = options.filter.query;
        // Checked here because words add up over several arguments: two -a options of eight words
        // each pass the length check but make 16 applications.
        if (query.Application_Words.size() > Form_Line_Words || query.Keyword_Words.size() > Form_Line_Words)
            return Fail("at most " + std::to_string(Form_Line_Words) +
                        " applications and as many keywords, as a line of the query form takes");
        if (options.list &&
            (!options.filter.query.Application_Words.empty() || !options.filter.query.Keyword_Words.empty()))
            Fail("--list lists every topic and takes no applications or keywords");
        if (options.list && !options.text.words.empty()) Fail("--list lists every topic and takes no -t");
        if (options.html && (options.show || options.json)) Fail("--html writes a page and takes no --show or --json");
    }

    const std::vector<std::string>& args_;
    std::size_t at_ = 0;
    bool have_name_ = false;
    bool options_done_ = false;
    Parsed_Command_Line result_;
};

}  // namespace

std::vector<std::string> Query_Words(std::string_view argument) {
    const std::string line = Form_Characters(argument);
    // The limit is high enough that no word is left out: words need a blank between them, so "A B
    // C", 5 characters, holds at most 3, and 5 / 2 + 1 is 3. The check for too many words can then
    // see the true count.
    const helpdb::Split_Result split = helpdb::Split_Words(line, static_cast<int>(line.size() / 2 + 1));
    // Takes the first count entries, the ones the split filled.
    return {split.words.begin(), split.words.begin() + split.count};
}

Parsed_Command_Line Parse_Command_Line(const std::vector<std::string>& arguments) { return Parser(arguments).Run(); }

const char* Help_Text() {
    return "Usage: korafind NAME [options] [KEYWORD...]\n"
           "       korafind --databases\n"
           "Searches the help database NAME.NDX / NAME.HLP as the viewer's query form does\n"
           "and prints one line per topic found, in record order: the record number, the\n"
           "title, the applications and the keywords, separated by tabs. NAME.NDX or\n"
           "NAME.HLP stands for NAME.\n"
           "\n"
           "A keyword matches a topic's keyword that begins with it; an application must\n"
           "equal one of the topic's applications. Words are searched in capitals. With no\n"
           "keyword every topic of the applications matches; with no application every\n"
           "application does.\n"
           "\n"
           "  -a, --app APP      an application (repeatable; several in one argument too)\n"
           "      --any-app      one of the applications is enough (OR); default: all (AND)\n"
           "      --any-keyword  one of the keywords is enough (OR); default: all (AND)\n"
           "  -t, --text WORD    a word or phrase the title or text holds, in either case\n"
           "                     (repeatable; a blank matches any blanks and line ends)\n"
           "      --any-text     one of the -t words is enough (OR); default: all (AND)\n"
           "      --case         -t matches the case of letters\n"
           "  -l, --list         every topic of the database\n"
           "      --databases    the databases NAME can open: their name, folder and number\n"
           "                     of topics (the current folder, then those of KORAPATH)\n"
           "  -s, --show [N]     the text of each topic found, or of record N\n"
           "      --json         the topics as a JSON array (with --show, with their texts)\n"
           "      --html         one HTML page of the topics found, with their texts\n"
           "      --color WHEN   auto (on a terminal, without NO_COLOR), always or never\n"
           "  -h, --help         this text\n"
           "  -V, --version      the program's name and version\n"
           "\n"
           "A NAME without a slash that is not in the current folder is looked for in the\n"
           "folders of KORAPATH (separated by colons), in order.\n"
           "\n"
           "Exit status: 0 when a topic was found, 1 when none was, 2 on an error (a usage\n"
           "error, a missing or damaged database, output that cannot be written).\n";
}

}  // namespace finder
