/*
 * Decides from the command line whether to print a help page or to compile a database.
 * Koramake_Main shows the usage page when the first parameter is empty, else looks for a page
 * switch, and only when there is none starts the compile. The pages set plain colours first and
 * then write through Lines and Write_Highlighted to one shared console, so a colour left set would
 * carry over to what follows.
 */
#include "compiler/info_pages.h"

#include <initializer_list>

#include "compiler/compile.h"
#include "platform/console.h"
#include "platform/program.h"

namespace compiler {
namespace {

constexpr int Normal_Attribute = 0x07;  // light grey on black
// These are attributes, background * 16 + foreground: 15 and 14 have background 0, black, while
// 112 = 7 * 16 + 0 is black on light grey.
constexpr int White = 15, Yellow = 14, Reversed = 112;

void Start_Page() {
    pc::Con().Text_Color(Normal_Attribute & 0x0F);
    pc::Con().Text_Background(Normal_Attribute >> 4);
}

void Lines(std::initializer_list<std::string_view> lines) {
    for (std::string_view line : lines) pc::Con().Write_Line(line);
}

}  // namespace

// The whole parameter must equal the word, at whatever position it stands; both sides are raised
// to capitals first, so /r counts as /R but /RX does not.
bool Param_Present(std::string_view word) {
    const std::string wanted = Upper_Ascii(word);
    for (int i = 1; i <= pc::Param_Count(); ++i)
        if (Upper_Ascii(pc::Param_Str(i)) == wanted) return true;
    return false;
}

// A single tilde switches the highlight and is not printed. In "~/R~  To see~" the first turns it
// on for /R, the second turns it off, and the last turns it on with nothing left to write, which
// ends the line. Without such a last tilde the cursor stays behind the text.
void Write_Highlighted(std::string_view text, int attribute) {
    auto& con = pc::Con();
    const uint8_t saved = con.Text_Attr;
    bool highlighted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A tilde right after another is printed as an ordinary character and does not switch; the
        // first of the two already has.
        const bool doubled = i > 0 && text[i - 1] == '~';
        if (c == '~' && !doubled) {
            highlighted = !highlighted;
            if (highlighted && i + 1 == text.size()) con.Write_Line("");
            continue;
        }
        if (!highlighted) {
            con.Write_Char(static_cast<uint8_t>(c));
            continue;
        }
        con.Text_Color(attribute % 16);
        con.Text_Background(attribute / 16);
        con.Write_Char(static_cast<uint8_t>(c));
        // Put back after each character, so plain text, the line end and whatever the caller
        // writes next keep the colours that were set on entry.
        con.Text_Attr = saved;
    }
}

void Usage_Page() {
    Start_Page();
    Write_Highlighted("~KORAMAKE~ - builds a help database for KORALOOK from .RAW topic files~", White);
    Lines({"", "Usage: KORAMAKE filename  (sans extension)", ""});
    Write_Highlighted("~HELP SWITCHES~  ~", Yellow);
    Lines({""});
    // The switches are typed by hand here and must agree with the Pages table in Koramake_Main.
    Write_Highlighted("   ~/R~  To see what the NDX record contains~", White);
    Write_Highlighted("   ~/S~  A sample of .RAW file~", White);
    Write_Highlighted("   ~/W~  Why was KORAMAKE, KORALOOK written~", White);
    Write_Highlighted("   ~/L~  Limitations and design theory~", White);
    Write_Highlighted("   ~/A~  About the author~", White);
}

void Record_Page() {
    Start_Page();
    // Printed text only, not built from HelpNDX: a change to the record's fields or capacities has
    // to be repeated here.
    Lines({"Here is what the .NDX file contains with data beginning at record #1", "", "HelpNDX =", "        RECORD",
           "              Application : Array[1..05] OF STRING[16];",
           "              Keywords    : Array[1..10] OF STRING[16];",
           "              Title       : STRING[40]; {title of topic}",
           "              CharQty     : WORD;       {size of text}",
           "              Added       : STRING[6];  {when it was added}",
           "              StartingAt  : LONGINT;    {staring position in the .HLP file}",
           "              EndingAt    : LONGINT;    {ending                           }",
           "              TimesAccd   : WORD;       {times viewed/printed             }", "        END;"});
}

void Sample_Page() {
    Start_Page();
    Lines({"KORAMAKE reads the .RAW files of the current directory and builds the .NDX",
           "and .HLP files that KORALOOK needs.  Write one .RAW text file for each help",
           "topic, laid out like the sample below, and run KORAMAKE with a database name.", ""});
    // The blank before the last tilde is needed: directly after the second one it would count as
    // doubled and be printed instead of ending the line.
    Write_Highlighted("~APPLICATION:~ ~", Reversed);
    Lines({"UP TO 5 APPLICATIONS GO HERE"});
    Write_Highlighted("~KEYWORDS:~ ~", Reversed);
    Lines({"UP TO 10 KEYWORDS GO HERE"});
    Write_Highlighted("~TITLE:~ ~", Reversed);
    Lines({"ANY TITLE YOU DESIRE UP TO 40 CHARS"});
    Write_Highlighted("~ADDED:~ ~", Reversed);
    Lines({"MMDDYY  (Date this help was added)"});
    Write_Highlighted("~TEXT:~ ~", Reversed);
    Lines({"This is the stuff the user will see... blah blah blah ...",
           "Up to 20 lines max!  No more or it will scroll off the screen when", "being presented by KORALOOK", "",
           "The highlighted words are reserved keywords: each must stand alone at the",
           "start of its line, spelled exactly as shown, or the index file will be wrong."});
}

void Purpose_Page() {
    Start_Page();
    Write_Highlighted("Why ~KORAMAKE~ and ~KORALOOK~ were written~", Yellow);
    Lines({"", "Every program has its tricks, and notes about them end up on scraps of paper,",
           "in the margins of manuals, or nowhere at all.  These two programs keep such",
           "notes in one place where they can be found again in seconds.", "",
           "Write each note as a small .RAW file: the applications it belongs to, a few",
           "keywords, a title, the date and the text.  KORAMAKE gathers all the .RAW",
           "files of a directory into one help database.  KORALOOK then lets you fill in",
           "a form with an application name and a keyword or two, lists the titles that",
           "match and shows the topic you pick.", "",
           "Add or change a note at any time: edit its .RAW file and run KORAMAKE again;",
           "the database is rebuilt from all the files in a moment."});
}

void Design_Page() {
    Start_Page();
    Write_Highlighted("~Design Theory~ ~", Yellow);
    // The figures repeat Record_Size, the limits in common/help_index.h and Max_Source_Files, so
    // they must be changed together.
    Lines({"", "A database is two files.  NAME.NDX holds one 315-byte record per topic:",
           "its applications, keywords, title, date and where its text lies.  NAME.HLP",
           "holds the texts of all topics, one after another, exactly as they stood in",
           "the .RAW files after the TEXT: line.", "",
           "KORAMAKE rebuilds both files on every run, from every .RAW file it finds.",
           "KORALOOK reads the index from the first record to the last, lists the",
           "topics that match the query, and reads a chosen topic's text straight from",
           "its position in NAME.HLP, so even a large database needs little memory.", "",
           "Limitations:", "   5 applications and 10 keywords per topic, further words are dropped",
           "   16 characters per application name or keyword, the rest is cut off",
           "   40 characters of title, 6 of date (MMDDYY)",
           "   about 20 lines of text, or the text scrolls in KORALOOK's window", "   255 .RAW files per database",
           "   text positions are 32-bit integers, so NAME.HLP may grow to 2 GB"});
}

void Author_Page() {
    Start_Page();
    // Two tildes leave the highlight off at the end, so no line is ended here; the first empty
    // string below ends the heading and the second gives a blank line.
    Write_Highlighted("About the ~author~", Yellow);
    Lines({"", "", "KORAMAKE and KORALOOK were written by a programmer who kept forgetting the",
           "same commands, and who wanted one quick place to look them up instead of",
           "a drawer full of notes.  They are offered as they are, in the hope that",
           "they save you as much searching as they saved their author.", "",
           "Suggestions and corrections are welcome: write them down as a .RAW topic,",
           "and they are already part of your own help database."});
}

void Koramake_Main() {
    State().Bios_Output = Param_Present("BIOS");
    State().Text_Position = 0;
    if (pc::Param_Str(1).empty()) return Usage_Page();
    struct Switch {
        const char* word;
        void (*page)();
    };
    static constexpr Switch Pages[] = {
        {"/R", Record_Page}, {"/S", Sample_Page}, {"/W", Purpose_Page}, {"/A", Author_Page}, {"/L", Design_Page}};
    // The table's order decides, not the command line's: with /A /S the sample page is shown, as
    // /S stands first. A switch also wins over a name, so NOTES /L prints a page and compiles
    // nothing.
    for (const Switch& entry : Pages)
        if (Param_Present(entry.word)) return entry.page();
    Compile_Database(pc::Param_Str(1));
}

}  // namespace compiler
