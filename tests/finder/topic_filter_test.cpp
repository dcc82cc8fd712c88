// The query of a command line, taken through Parse_Command_Line, against a
// small index: which record numbers pass.
#include "finder/topic_filter.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "finder/find_options.h"

namespace {

using Words = std::vector<std::string>;
using Numbers = std::vector<long>;

// Fills the slots from the front and leaves the rest as a new record has them. Nothing checks the
// length, so a case must not list more words than the record has slots.
helpdb::HelpNDX Record(const Words& applications, const Words& keywords) {
    helpdb::HelpNDX record;
    std::copy(applications.begin(), applications.end(), record.Application.begin());
    std::copy(keywords.begin(), keywords.end(), record.Keywords.begin());
    return record;
}

// Records 1 to 8.
const std::vector<helpdb::HelpNDX>& Index() {
    // Built once, on the first call, and shared by all the cases. The place in the list gives the
    // record number, so an entry put in the middle would shift the expected numbers of the cases.
    static const std::vector<helpdb::HelpNDX> index = {
        Record({"EDITOR", "DOS"}, {"PRINT", "PRINTER"}),
        Record({"DOS"}, {"PRINTING", "DISK"}),
        Record({"DOSX"}, {"REPRINT"}),
        Record({}, {"DISK"}),
        Record({"EDITOR"}, {"FORMAT"}),
        Record({"editor"}, {"print"}),
        Record({"TOOLS"}, {"ABCDEFGHIJKLMNOP"}),
        Record({"TOOLS"}, {"CAF\x82"}),  // é in code page 437
    };
    return index;
}

struct Filter_Case {
    const char* what;
    Words arguments;  // after the database name
    // In ascending order, because the test visits the records in order and compares the lists as
    // they are.
    Numbers hits;
};

void PrintTo(const Filter_Case& c, std::ostream* os) { *os << c.what; }

class Filter_Cases : public testing::TestWithParam<Filter_Case> {};

TEST_P(Filter_Cases, PassTheRecordsOfTheQuery) {
    const Filter_Case& c = GetParam();
    // The parser insists on a database name, but the records tested come from Index(), whatever
    // the name says.
    Words arguments{"DB"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const finder::Parsed_Command_Line parsed = finder::Parse_Command_Line(arguments);
    // Stops at a usage error, as the options of a command line that failed would make the hits
    // meaningless.
    ASSERT_EQ(parsed.error, "");
    Numbers hits;
    for (std::size_t i = 0; i < Index().size(); ++i) {
        // Record numbers start at 1; a record of 0 in the filter means that no single record was
        // asked for.
        const long number = static_cast<long>(i) + 1;
        if (finder::Passes(parsed.options.filter, number, Index()[i])) hits.push_back(number);
    }
    EXPECT_EQ(hits, c.hits);
}

// For -a DOS with PRINT, record 1 passes through its second application, and record 2 because
// PRINTING begins with PRINT. Record 3 fails on both counts: DOSX is not equal to DOS, and REPRINT
// merely contains the keyword. "X P" is one argument but two words, and the P finds records 1 and
// 2. The 17 letters of the long word lose their q and then equal the entry of record 7. In "café"
// the plain letters are turned into capitals while the é stays byte 0x82, as record 8 stores it.
INSTANTIATE_TEST_SUITE_P(
    Queries, Filter_Cases,
    testing::Values(Filter_Case{"AND of both: applications equal, keywords begin", {"-a", "DOS", "PRINT"}, {1, 2}},
                    Filter_Case{"AND of two applications in one argument", {"-a", "DOS EDITOR", "PRINT"}, {1}},
                    Filter_Case{"-a repeated is the same", {"-a", "DOS", "-a", "EDITOR", "PRINT"}, {1}},
                    Filter_Case{"OR of the applications", {"--any-app", "-a", "DOS EDITOR", "PRINT"}, {1, 2}},
                    Filter_Case{"AND of two keywords", {"-a", "DOS", "PRINT", "DISK"}, {2}},
                    Filter_Case{"OR of the keywords", {"--any-keyword", "-a", "DOS", "PRINT", "DISK"}, {1, 2}},
                    Filter_Case{"OR of two keywords in one argument", {"--any-keyword", "X P"}, {1, 2}},
                    Filter_Case{"no application: every application", {"--any-keyword", "PRINT", "FORMAT"}, {1, 2, 5}},
                    Filter_Case{"no keyword: every topic of the application", {"--app=DOS"}, {1, 2}},
                    Filter_Case{"neither: every topic", {}, {1, 2, 3, 4, 5, 6, 7, 8}},
                    Filter_Case{
                        "OR without words tests nothing", {"--any-app", "--any-keyword"}, {1, 2, 3, 4, 5, 6, 7, 8}},
                    Filter_Case{"lower case is searched in capitals", {"-a", "dos", "Print"}, {1, 2}},
                    Filter_Case{"entries stored in lower case stay out of reach", {"-a", "editor", "print"}, {1}},
                    Filter_Case{"an application is no prefix", {"-a", "DO", "PRINT"}, {}},
                    Filter_Case{"a keyword inside an entry or past its end", {"PRINTERS", "EPRINT"}, {}},
                    Filter_Case{"a word is cut to 16 characters, as the form's are", {"abcdefghijklmnopq"}, {7}},
                    Filter_Case{"UTF-8 letters are searched as code page 437", {"café"}, {8}},
                    Filter_Case{"--show N keeps record N if it matches", {"--show", "2", "-a", "DOS"}, {2}},
                    Filter_Case{"--show N of a record that does not match", {"--show", "3", "-a", "DOS"}, {}}));

struct Option_Case {
    const char* what;
    Words arguments;
    const char* error;  // the start of the usage error; "" for none
};

void PrintTo(const Option_Case& c, std::ostream* os) { *os << c.what; }

class Option_Cases : public testing::TestWithParam<Option_Case> {};

TEST_P(Option_Cases, ReportUsageErrors) {
    const Option_Case& c = GetParam();
    const std::string error = finder::Parse_Command_Line(c.arguments).error;
    // Just the start is compared, so the rest of a message may change without touching the cases.
    // The whole message is printed on failure.
    EXPECT_EQ(error.substr(0, std::string(c.error).size()), c.error) << error;
    // An empty expected start would agree with any message above, so this line is what proves that
    // the valid command lines give no error.
    EXPECT_EQ(error.empty(), std::string(c.error).empty()) << error;
}

// "--show=0" fails because records count from 1. In "--show --html" the second option is not taken
// as the value of the first, so the clash between the two is what gets reported. In the last case
// "never" belongs to --color, which leaves DB as the database name.
INSTANTIATE_TEST_SUITE_P(
    Command_Lines, Option_Cases,
    testing::Values(Option_Case{"no database", {}, "no database NAME"},
                    Option_Case{"an unknown option", {"DB", "-x"}, "unknown option '-x'"},
                    Option_Case{"-a at the end", {"DB", "-a"}, "option -a needs a value"},
                    Option_Case{"a colour that is no choice", {"DB", "--color", "pink"}, "--color takes auto"},
                    Option_Case{"record 0", {"DB", "--show=0"}, "--show takes a record number"},
                    Option_Case{"a value for a flag", {"DB", "--json=yes"}, "option --json takes no value"},
                    Option_Case{"--list with a query", {"DB", "--list", "KEYS"}, "--list lists every topic"},
                    Option_Case{"a lone dash", {"DB", "-"}, "unknown option '-'"},
                    Option_Case{"-t of blanks", {"DB", "-t", "  "}, "-t takes a word or phrase"},
                    Option_Case{"-t at the end", {"DB", "-t"}, "option -t needs a value"},
                    Option_Case{"--list with -t", {"DB", "--list", "-t", "x"}, "--list lists every topic"},
                    Option_Case{"--html with --json", {"DB", "--html", "--json"}, "--html writes a page"},
                    Option_Case{"--html with --show", {"DB", "--show", "--html"}, "--html writes a page"},
                    Option_Case{"--help alone needs no database", {"--help"}, ""},
                    Option_Case{"-h and -V need none either", {"-h", "-V"}, ""},
                    Option_Case{"options before the name", {"-l", "--color", "never", "DB"}, ""}));

TEST(Command_Line, ShowTakesOnlyANumberAndDoubleDashEndsTheOptions) {
    // A number right after --show is taken as its value; KEYS behind it is still a keyword.
    const finder::Find_Options numbered = finder::Parse_Command_Line({"DB", "--show", "12", "KEYS"}).options;
    EXPECT_TRUE(numbered.show);
    EXPECT_EQ(numbered.filter.record, 12);
    EXPECT_EQ(numbered.filter.query.Keyword_Words, Words{"KEYS"});

    // KEYS is no number, so -s goes without a value and leaves the word to the query.
    const finder::Find_Options word = finder::Parse_Command_Line({"DB", "-s", "KEYS"}).options;
    EXPECT_TRUE(word.show);
    EXPECT_EQ(word.filter.record, 0);
    EXPECT_EQ(word.filter.query.Keyword_Words, Words{"KEYS"});

    // Behind the double dash both words would otherwise be options, and -a at the end would be an
    // error for want of a value.
    const finder::Find_Options dashed = finder::Parse_Command_Line({"DB", "--", "--json", "-a"}).options;
    EXPECT_FALSE(dashed.json);
    // They are keywords like others, so they are turned into capitals too.
    EXPECT_EQ(dashed.filter.query.Keyword_Words, (Words{"--JSON", "-A"}));
    EXPECT_TRUE(dashed.filter.query.Application_Words.empty());
}

TEST(Command_Line, TextWordsStayAsTypedAndApartFromTheKeywords) {
    // Gives -t in its three forms: the value as the next argument, after an equals sign, and
    // joined to the letter.
    const finder::Find_Options options =
        finder::Parse_Command_Line({"DB", "-t", "lone lf", "--text=caf\xc3\xa9", "-tX", "key", "--any-text", "--case"})
            .options;
    // The phrase stays one word with its blank, where a keyword argument would be split there. The
    // two UTF-8 bytes of the é become the one byte 0x82.
    EXPECT_EQ(options.text.words, (Words{"lone lf", "caf\x82", "X"}));
    EXPECT_TRUE(options.text.any);
    EXPECT_TRUE(options.text.match_case);
    // The plain argument "key" does become capitals, and none of the text words has strayed into
    // the keywords.
    EXPECT_EQ(options.filter.query.Keyword_Words, Words{"KEY"});
}

}  // namespace
