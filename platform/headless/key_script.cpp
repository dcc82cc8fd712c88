// The key script of the headless backend: a few words per line, read into
// a list of items (keys, waits, snapshots, mouse reports).
#include <cctype>
#include <charconv>
#include <optional>

#include "platform/cp437.h"
#include "platform/headless/headless.h"
#include "platform/key_words.h"
#include "platform/mouse.h"

namespace pc::headless {

Script_Error::Script_Error(int line_number, const std::string& message)
    : std::runtime_error("line " + std::to_string(line_number) + ": " + message), line(line_number) {}

namespace {

// One word or quoted text of the script. A quoted text keeps its escapes unresolved because the
// bytes it stands for depend on its use: code page 437 when typed or naming a snapshot, UTF-8 as
// written for terminal bytes.
struct Token {
    std::string text;  // a quoted text as written between its quotes
    bool quoted = false;
    // Ties arguments to their command, which must stand on the same line, and gives errors their
    // place.
    int line = 0;
};

// The value 0-15 of a digit in either case, or -1 for another character, which Quoted_Bytes turns
// into an error.
int Hex_Digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The bytes of a quoted text, escapes resolved: as code page 437 for typed
// text, or with its UTF-8 as written for terminal bytes.
std::string Quoted_Bytes(std::string_view body, int line, bool cp437 = true) {
    std::string bytes;
    std::size_t pos = 0;
    while (pos < body.size()) {
        // Terminal bytes are copied one at a time, so a multi-byte UTF-8 character passes through
        // unchanged and is never checked against code page 437.
        if (body[pos] != '\\' && !cp437) {
            bytes += body[pos++];
            continue;
        }
        if (body[pos] != '\\') {
            // Decode_Utf8 moves pos past the whole character; this branch has no other step
            // forward.
            const char32_t cp = Decode_Utf8(body, pos);
            const int byte = Utf8_To_Cp437(cp);
            if (byte < 0) throw Script_Error(line, "character without a code page 437 byte in text");
            bytes += static_cast<char>(byte);
            continue;
        }
        // Steps over the backslash. The check must come before body[pos] is read for the escape
        // letter.
        if (++pos >= body.size()) throw Script_Error(line, "text ends in a lone backslash");
        const char escape = body[pos++];
        switch (escape) {
            case '"': bytes += '"'; break;
            case '\\': bytes += '\\'; break;
            case 'r': bytes += '\r'; break;
            case 'n': bytes += '\n'; break;
            case 't': bytes += '\t'; break;
            case 'e': bytes += '\x1B'; break;
            case 'x': {
                // Each digit is read only if it lies within the text, so a short escape at the end
                // gives -1 and an error. \x41 gives 4 * 16 + 1 = 65, 'A'. The byte is added as it
                // is, without the code page mapping, so typed text can hold any byte value this
                // way.
                const int high = pos < body.size() ? Hex_Digit(body[pos]) : -1;
                const int low = pos + 1 < body.size() ? Hex_Digit(body[pos + 1]) : -1;
                if (high < 0 || low < 0) throw Script_Error(line, "\\x needs two hexadecimal digits");
                bytes += static_cast<char>(high * 16 + low);
                pos += 2;
                break;
            }
            default: throw Script_Error(line, std::string("unknown escape \\") + escape);
        }
    }
    return bytes;
}

// Splits the script into words and quoted texts. Line ends produce no token; they survive only as
// the line number in each token. A # or a quote has its special meaning only where a token starts:
// inside a bare word, as in F1#2, it is an ordinary character.
std::vector<Token> Tokenize(std::string_view script) {
    std::vector<Token> tokens;
    int line = 1;
    std::size_t pos = 0;
    while (pos < script.size()) {
        const char c = script[pos];
        if (c == '\n') {
            ++line;
            ++pos;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            ++pos;
        } else if (c == '#') {
            while (pos < script.size() && script[pos] != '\n') ++pos;
        } else if (c == '"') {
            // A backslash takes the next character with it, so \" does not close the text. That
            // step of two can carry end past the script's size, which is why the check below tests
            // with >= before it reads script[end]. A text has to close on its own line.
            std::size_t end = pos + 1;
            while (end < script.size() && script[end] != '"' && script[end] != '\n') end += script[end] == '\\' ? 2 : 1;
            if (end >= script.size() || script[end] != '"') throw Script_Error(line, "text without its closing quote");
            const std::string_view body = script.substr(pos + 1, end - pos - 1);
            // The result is dropped; the call is made for its exceptions alone. It runs without
            // code page 437 because a terminal text may hold characters that have no byte there;
            // typed text is checked for those in Item.
            Quoted_Bytes(body, line, false);  // a bad escape is an error wherever the text is used
            tokens.push_back({std::string(body), true, line});
            pos = end + 1;
        } else {
            std::size_t end = pos;
            while (end < script.size() && !std::isspace(static_cast<unsigned char>(script[end]))) ++end;
            tokens.push_back({std::string(script.substr(pos, end - pos)), false, line});
            pos = end;
        }
    }
    return tokens;
}

// Succeeds only if the whole text is one number: "12x", an empty text and a value too large for
// long all give nullopt. A minus sign is accepted, so callers check the lower bound themselves. In
// base 16 a 0x prefix is not accepted.
std::optional<long> Number(std::string_view text, int base = 10) {
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Only the token's letters are lowered, so word must be given in lower case. A quoted token never
// matches: "wait" in quotes is text to type, not the command.
bool Is_Word(const Token& token, std::string_view word) {
    if (token.quoted || token.text.size() != word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(token.text[i])) != word[i]) return false;
    }
    return true;
}

// Turns the tokens into items in one pass. Item handles the token it is given and takes further
// ones through pos as arguments, so pos is at the next unused token whenever Item returns. The
// token list does not change during the pass, which keeps the Token references held by the methods
// valid. A parser is good for one script, since pos and items are not reset.
class Parser {
public:
    explicit Parser(std::vector<Token> all) : tokens(std::move(all)) {}

    std::vector<Script_Item> Parse() {
        while (pos < tokens.size()) Item(tokens[pos++]);
        return items;
    }

private:
    std::vector<Token> tokens;
    std::size_t pos = 0;
    std::vector<Script_Item> items;

    // Takes the next token whatever it is, so in "snapshot wait" the second word is the name and
    // not a command. A token on a later line is never taken; the error names the command's line.
    const Token& Argument(const Token& command, std::string_view what) {
        if (pos >= tokens.size() || tokens[pos].line != command.line) {
            throw Script_Error(command.line, command.text + " needs " + std::string(what));
        }
        return tokens[pos++];
    }

    // Both bounds are allowed values. A number in quotes is refused even if its digits are good.
    long Number_Argument(const Token& command, std::string_view what, long low, long high) {
        const Token& argument = Argument(command, what);
        const auto value = Number(argument.text);
        if (argument.quoted || !value || *value < low || *value > high) {
            throw Script_Error(command.line,
                               command.text + " needs " + std::string(what) + ", not '" + argument.text + "'");
        }
        return *value;
    }

    void Add(Script_Item item, int line) {
        item.line = line;
        items.push_back(std::move(item));
    }

    // Leaves the item's kind as it is by default, so this depends on a new Script_Item being a key
    // item.
    void Add_Key(uint16_t word, int line) {
        Script_Item item;
        item.key = word;
        Add(item, line);
    }

    // Command words are tried first and anything else is taken for a key name, so a misspelt
    // command is reported as an unknown key. Several items may share a line: "wait 100 Enter"
    // gives a wait and then a key.
    void Item(const Token& token) {
        if (token.quoted) {
            // One key item per byte. The cast to uint8_t keeps bytes from 80h up positive where
            // char is signed, so they reach the scan code 0 case of Key_Word_For_Char.
            for (char ch : Quoted_Bytes(token.text, token.line))
                Add_Key(Key_Word_For_Char(static_cast<uint8_t>(ch)), token.line);
        } else if (Is_Word(token, "wait")) {
            Script_Item item;
            item.kind = Script_Item::Kind::Wait;
            // The upper limit is 24 hours, 24 * 60 * 60 * 1000 ms.
            item.ms = static_cast<unsigned>(Number_Argument(token, "a time in ms", 0, 86'400'000));
            Add(item, token.line);
        } else if (Is_Word(token, "snapshot")) {
            Script_Item item;
            item.kind = Script_Item::Kind::Snapshot;
            const Token& name = Argument(token, "a name");
            item.name = name.quoted ? Quoted_Bytes(name.text, name.line) : name.text;
            Add(item, token.line);
        } else if (Is_Word(token, "terminal")) {
            const Token& bytes = Argument(token, "its bytes in quotes");
            if (!bytes.quoted) throw Script_Error(token.line, "terminal needs its bytes in quotes");
            Script_Item item;
            item.kind = Script_Item::Kind::Terminal;
            item.bytes = Quoted_Bytes(bytes.text, bytes.line, false);
            Add(item, token.line);
        } else if (Is_Word(token, "mouse")) {
            Mouse(token);
        } else if (Is_Word(token, "wheel")) {
            Wheel(token);
        } else if (Is_Word(token, "key")) {
            const Token& argument = Argument(token, "a key word in hexadecimal");
            const auto word = Number(argument.text, 16);
            // The word is written as bare digits, "key 1C0D" for Enter. The range check comes
            // before the cast to 16 bits, which would otherwise cut a larger value down to some
            // other key.
            if (!word || *word < 0 || *word > 0xFFFF)
                throw Script_Error(token.line, "bad key word '" + argument.text + "'");
            Add_Key(static_cast<uint16_t>(*word), token.line);
        } else {
            Named_Key(token);
        }
    }

    // Handles a key name with an optional repeat: "Down*3" adds three separate Down items. A star
    // in first place is not a repeat mark, and "Down*" fails because the count is empty.
    void Named_Key(const Token& token) {
        std::string_view name = token.text;
        long repeat = 1;
        const auto star = name.rfind('*');
        if (star != std::string_view::npos && star > 0) {
            const auto count = Number(name.substr(star + 1));
            if (!count || *count < 1 || *count > 10'000)
                throw Script_Error(token.line, "bad repeat in '" + token.text + "'");
            repeat = *count;
            name = name.substr(0, star);
        }
        const auto word = Key_Word_By_Name(name);
        if (!word) throw Script_Error(token.line, "unknown key '" + std::string(name) + "'");
        for (long i = 0; i < repeat; ++i) Add_Key(*word, token.line);
    }

    void Mouse(const Token& token) {
        Script_Item item;
        item.kind = Script_Item::Kind::Mouse;
        item.col = static_cast<int>(Number_Argument(token, "a column 1-80", 1, Screen_Width));
        item.row = static_cast<int>(Number_Argument(token, "a row 1-25", 1, Screen_Height));
        // The button word is optional. A token that is none of the four words stays where it is
        // and becomes the next item, so "mouse 10 5 Enter" is a mouse report followed by a key.
        // The buttons are the state after the report and not a change to it: a held button is let
        // go with "none".
        if (pos < tokens.size() && tokens[pos].line == token.line) {
            static constexpr std::pair<std::string_view, uint8_t> buttons[] = {
                {"none", 0}, {"left", Left_Button}, {"right", Right_Button}, {"both", Left_Button | Right_Button}};
            for (const auto& [word, mask] : buttons) {
                if (Is_Word(tokens[pos], word)) {
                    item.buttons = mask;
                    ++pos;
                    break;
                }
            }
        }
        Add(item, token.line);
    }

    void Wheel(const Token& token) {
        const Token& direction = Argument(token, "up or down");
        Script_Item item;
        item.kind = Script_Item::Kind::Mouse;
        // Columns in a mouse command start at 1, so 0 can't be a real cell. Deliver takes it as
        // the sign to keep the last position and also the buttons held there.
        item.col = 0;  // the backend fills in the last mouse cell
        item.row = 0;
        if (Is_Word(direction, "up")) {
            item.wheel = -1;
        } else if (Is_Word(direction, "down")) {
            item.wheel = 1;
        } else {
            throw Script_Error(token.line, "wheel needs up or down, not '" + direction.text + "'");
        }
        Add(item, token.line);
    }
};

}  // namespace

// The whole script is split before the first item is parsed, and any error throws, so a caller
// gets either the full list or none of it. An empty script gives an empty list.
std::vector<Script_Item> Parse_Script(std::string_view script) { return Parser(Tokenize(script)).Parse(); }

}  // namespace pc::headless
