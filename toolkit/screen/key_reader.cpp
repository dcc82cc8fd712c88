/*
 * Turns raw keystrokes into key codes by table lookup. Get_Key peeks at the waiting key for its
 * scan code, reads it as a character or an extended key, and picks the table to match:
 * Ctrl_Key_Map for control characters, Scan_Key_Map for extended keys and the grey keypad, with
 * Arrow_Map applied on top for the arrows. The code then goes through the exit, help and
 * literal-next tests in that order. Settings and results share the one object Keys, so a caller
 * must use a result before the next call.
 */
#include "toolkit/screen/key_reader.h"

#include "platform/key_words.h"
#include "platform/keyboard.h"

namespace toolkit::screen {

namespace {

constexpr uint8_t Ctrl_Q = 17;
constexpr uint8_t Grey_Minus_Scan = pc::Scan_Grey_Minus;
constexpr uint8_t Grey_Plus_Scan = pc::Scan_Grey_Plus;
constexpr uint8_t Ctrl_2_Scan = pc::Scan_Ctrl_2;

// Entries not set here stay 0, which is Code_None. The four arrow entries are provisional:
// Extended_Code replaces them according to Arrow_Mode.
constexpr std::array<uint8_t, Max_Scan_Code + 1> Make_Scan_Key_Map() {
    std::array<uint8_t, Max_Scan_Code + 1> map{};
    map[0] = Code_Grey_Minus;                                // grey keypad minus: scan code 4Ah − 4Ah
    map[Grey_Plus_Scan - Grey_Minus_Scan] = Code_Grey_Plus;  // grey keypad plus
    map[pc::Scan_M] = Code_Auto_Pop_Up;                      // Alt-M
    const uint8_t function_keys[10] = {Code_Help,         Code_Bottom_Line, Code_Insert_Toggle, Code_Delete_Word,
                                       Code_Clear_To_End, Code_Clear,       Code_Restore,       Code_Print,
                                       Code_Case,         Code_Abort};
    for (int i = 0; i < 10; ++i) map[pc::Scan_F1 + i] = function_keys[i];
    map[pc::Scan_Home] = Code_Home;
    map[pc::Scan_Up] = Code_Up;
    map[pc::Scan_Page_Up] = Code_Page_Up;
    map[pc::Scan_Left] = Code_Left;
    map[pc::Scan_Right] = Code_Right;
    map[pc::Scan_End] = Code_End;
    map[pc::Scan_Down] = Code_Down;
    map[pc::Scan_Page_Down] = Code_Page_Down;
    map[pc::Scan_Insert] = Code_Insert_Blank;
    map[pc::Scan_Delete] = Code_Delete_Char;
    map[pc::Scan_Ctrl_F1] = Code_Literal_Next;
    map[pc::Scan_Ctrl_Left] = Code_Word_Left;
    map[pc::Scan_Ctrl_Right] = Code_Word_Right;
    map[0xAE] = Code_Move_AE;
    map[0xAF] = Code_Move_Up;
    map[0xB2] = Code_Move_Left;
    map[0xB4] = Code_Move_Right;
    map[0xB6] = Code_Move_B6;
    map[0xB7] = Code_Move_Down;
    return map;
}

// Entry 17 stays Code_None because Get_Key takes Ctrl-Q as a prefix before it looks here.
constexpr std::array<uint8_t, 32> Make_Ctrl_Key_Map() {
    std::array<uint8_t, 32> map{};
    map[1] = Code_Word_Left;
    map[2] = Code_Restore;
    map[3] = Code_Page_Down;
    map[4] = Code_Cursor_Right;
    map[6] = Code_Word_Right;
    map[7] = Code_Delete_Char;
    map[8] = Code_Backspace;
    map[9] = Code_Insert_Blank;
    map[10] = Code_Help;
    map[13] = Code_Enter;
    map[15] = Code_Previous_Field;
    map[16] = Code_Print;
    map[18] = Code_Page_Up;
    map[19] = Code_Cursor_Left;
    map[20] = Code_Delete_Word;
    map[21] = Code_Abort;
    map[22] = Code_Insert_Toggle;
    map[23] = Code_Scroll_Up;
    map[25] = Code_Clear;
    map[26] = Code_Scroll_Down;
    map[27] = Code_Exit;
    return map;
}

// The key after Ctrl-Q: S, D, Y or L in either case or as a control key.
uint8_t Ctrl_Q_Code(uint8_t ch) {
    switch (ch) {
        case 'S':
        case 's':
        case 19: return Code_Home;
        case 'D':
        case 'd':
        case 4: return Code_End;
        case 'Y':
        case 'y':
        case 25: return Code_Clear_To_End;
        case 'L':
        case 'l':
        case 12: return Code_Restore;
        default: return Code_None;
    }
}

uint8_t Extended_Code(uint8_t scan) {
    // The table ends at 186 while a byte can reach 255, so this check must precede the lookup.
    if (scan > Max_Scan_Code) return Code_None;
    const uint8_t code = Scan_Key_Map[scan];
    // The arrow codes run from 37 to 40 in the column order of Arrow_Map: Down with Arrow_Mode 2
    // is 38 - 37 = 1, which gives Code_Next_Field. Arrow_Mode must stay within 0..3, as it is used
    // directly as the row.
    if (code >= Code_Up && code <= Code_Right) return Arrow_Map[Keys.Arrow_Mode][code - Code_Up];
    return code;
}

// Reads one whole key; true when it was an extended key (Key_Char then
// holds its scan code).
bool Read_Whole_Key() {
    Keys.Key_Char = pc::Read_Key();
    // A first byte of 0 announces an extended key; its second byte must be taken too, or the next
    // read would mistake it for a key.
    if (Keys.Key_Char != 0) return false;
    Keys.Key_Char = pc::Read_Key();
    return true;
}

// This system has no help screens: the help entry leaves screen, cursor,
// view and exit keys untouched.
void Help_Entry() {}

// The key after Ctrl-F1 is taken literally: control characters (and
// Ctrl-2, "2" or "@" for the character 0) reach the field as typed.
void Read_Literal_Key() {
    // The key read here is not tested against Exit_Keys, so Esc after Ctrl-F1 arrives as
    // Code_Character with Key_Char 27 even when Code_Exit is an exit key.
    Keys.Key_Code = Code_Character;
    const bool extended = Read_Whole_Key();
    if (extended) {
        if (Keys.Key_Char == Ctrl_2_Scan)
            Keys.Key_Char = 0;
        else
            Keys.Key_Code = Code_None;
    } else if (Keys.Key_Char == '2' || Keys.Key_Char == '@') {
        Keys.Key_Char = 0;
    } else if (Keys.Key_Char >= 32) {
        Keys.Key_Code = Code_None;
    }
}

uint8_t Wait_For_Key_Scan() {
    uint16_t word = 0;
    while (!pc::Peek_Key(word)) {
    }
    return static_cast<uint8_t>(word >> 8);
}

}  // namespace

const std::array<uint8_t, 32> Ctrl_Key_Map = Make_Ctrl_Key_Map();
const std::array<uint8_t, Max_Scan_Code + 1> Scan_Key_Map = Make_Scan_Key_Map();

const std::array<std::array<uint8_t, 4>, 4> Arrow_Map = {{
    {Code_Up, Code_Down, Code_Left, Code_Right},
    {Code_Move_Up, Code_Move_Down, Code_Move_Left, Code_Move_Right},
    {Code_Previous_Field, Code_Next_Field, Code_Cursor_Left, Code_Cursor_Right},
    {Code_Previous_Field, Code_Next_Field, Code_Previous_Field, Code_Next_Field},
}};

const std::array<std::string_view, Labelled_Codes> Key_Labels = {
    " None ", "Abort ", " Case ", "Clear ", "ClrEOF", "DelWrd", " Help ", "Ins/Ov",
    "Restor", "BotmLn", " Print", " Exit ", "      ", "      ", "      ", "      ",
    "      ", "      ", "      ", "      ", "      ", "      ", "PrvFld",
};

Unit_State<Screen_Layer, Key_State> Keys;

void Get_Key() {
    Keys.Key_Code = Code_None;
    // The scan code is taken before the key is read, because the grey minus and plus send the same
    // characters as the main keys and differ only in scan code.
    const uint8_t scan = Wait_For_Key_Scan();
    const bool keypad = scan == Grey_Minus_Scan || scan == Grey_Plus_Scan;

    if (Read_Whole_Key()) {
        Keys.Key_Code = Extended_Code(Keys.Key_Char);
    } else if (Keys.Key_Char == Ctrl_Q) {
        const bool extended = Read_Whole_Key();
        Keys.Key_Code = extended ? Code_None : Ctrl_Q_Code(Keys.Key_Char);
    } else if (Keys.Key_Char < 32) {
        Keys.Key_Code = Ctrl_Key_Map[Keys.Key_Char];
    } else {
        // The difference is 0 for grey minus and 4 for grey plus, the two entries kept for them.
        Keys.Key_Code = keypad ? Scan_Key_Map[scan - Grey_Minus_Scan] : Code_Character;
    }

    // Exit keys come first: with Code_Help in Exit_Keys the caller gets Code_Caught, with 6 in
    // Caught_Key, and Help_Entry does not run. Arrows are tested by their code after Arrow_Map.
    // Other keys leave Caught_Key as it was, so it is valid only while Key_Code is Code_Caught.
    if (Keys.Exit_Keys.test(Keys.Key_Code)) {
        Keys.Caught_Key = Keys.Key_Code;
        Keys.Key_Code = Code_Caught;
    } else if (Keys.Key_Code == Code_Help) {
        Help_Entry();
    } else if (Keys.Key_Code == Code_Literal_Next) {
        Read_Literal_Key();
    }
}

}  // namespace toolkit::screen
