#include "toolkit/entry/date_field.h"

#include <locale.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "toolkit/entry/entry_fields.h"
#include "toolkit/entry/field_params.h"
#include "toolkit/screen/coded_strings.h"
#include "toolkit/screen/key_reader.h"
#include "toolkit/screen/messages.h"

namespace toolkit::entry {

namespace {

bool Is_Digit(char c) { return c >= '0' && c <= '9'; }

// Scans B as a decimal number (leading blanks, optional sign, digits with an
// optional fraction, optional exponent). Returns 0 when B is one complete
// number, else the 1-based position of the first character that cannot
// belong to it, or length + 1 when B ends before the number is complete.
std::size_t Number_Error_Position(const std::string& b) {
    std::size_t i = 0;
    const std::size_t n = b.size();
    const auto at_end_or = [&](bool complete) -> std::size_t {
        if (i == n) return complete ? 0 : n + 1;
        return i + 1;
    };
    while (i < n && b[i] == ' ') ++i;
    if (i < n && (b[i] == '+' || b[i] == '-')) ++i;
    bool mantissa_digits = false;
    while (i < n && Is_Digit(b[i])) {
        ++i;
        mantissa_digits = true;
    }
    if (i < n && b[i] == '.') {
        ++i;
        while (i < n && Is_Digit(b[i])) {
            ++i;
            mantissa_digits = true;
        }
    }
    if (!mantissa_digits) return at_end_or(false);
    if (i < n && (b[i] == 'e' || b[i] == 'E')) {
        ++i;
        if (i < n && (b[i] == '+' || b[i] == '-')) ++i;
        bool exponent_digits = false;
        while (i < n && Is_Digit(b[i])) {
            ++i;
            exponent_digits = true;
        }
        if (!exponent_digits) return at_end_or(false);
    }
    return at_end_or(true);
}

// The platform's decimal reader, independent of the user's locale. False
// when the number is too large to hold.
bool Read_Decimal(const std::string& text, double& r) {
    static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t{});
    errno = 0;
    r = strtod_l(text.c_str(), nullptr, c_locale);
    return !(errno == ERANGE && std::isinf(r));
}

int Date_Part(const std::string& value, std::size_t first) {
    int16_t number = 0;
    bool err = false;
    Str_To_Int(first < value.size() ? value.substr(first, 2) : std::string(), number, err);
    return number;
}

}  // namespace

void Str_To_Real(const std::string& S, double& R, bool& Err) {
    std::string b = S.substr(0, Max_Field_Text);
    Err = false;
    for (;;) {
        std::size_t e = Number_Error_Position(b);
        // A number too large to hold fails at its end, like one cut short.
        if (e == 0 && !Read_Decimal(b, R)) e = b.size() + 1;
        if (e == 0) return;
        if (e > b.size()) {
            if (!b.empty() && b.back() == '.') {
                b += '0';
                continue;
            }
            R = 0;
            Err = !b.empty() && Is_Digit(b.back());
            return;
        }
        const std::size_t k = e - 1;
        const bool opens_number = k == 0 || b[k - 1] == ' ' || b[k - 1] == '+' || b[k - 1] == '-';
        if (b[k] == '.' && opens_number)
            b.insert(k, 1, '0');
        else
            b.erase(k, 1);
    }
}

void Str_To_Int(const std::string& S, int16_t& N, bool& Err) {
    double r = 0;
    Str_To_Real(S.substr(0, 10), r, Err);
    if (Err) return;
    // Ten characters can spell numbers beyond 16 bits; keep the conversion defined.
    const double limited = std::clamp(std::trunc(r), double(std::numeric_limits<int16_t>::min()),
                                      double(std::numeric_limits<int16_t>::max()));
    N = static_cast<int16_t>(limited);
}

bool Date_Is_Good(const std::string& Value) {
    if (Value.empty()) return true;
    const int month = Date_Part(Value, 0);
    const int day = Date_Part(Value, 2);
    const int year = Date_Part(Value, 4);
    if (year == 0 || day < 1 || day > 31 || month < 1 || month > 12) return false;
    if ((month == 4 || month == 6 || month == 9 || month == 11) && day > 30) return false;
    if (month == 2) return day <= (year % 4 == 0 ? 29 : 28);
    return true;
}

namespace {

// The codes that leave the field once the date is good; after any other
// code but Abort the field is edited again.
bool Date_Check_Exit(uint8_t code) {
    namespace scr = toolkit::screen;
    return code == scr::Code_Exit || code == scr::Code_Caught ||
           (code >= scr::Code_Previous_Field && code <= scr::Code_Next_Field) ||
           (code >= scr::Code_Scroll_Up && code <= scr::Code_Page_Down);
}

}  // namespace

void Edit_Date(std::string& Value) {
    namespace scr = toolkit::screen;
    const std::string on_entry = Value;
    Field_Params.Fill_Char = No_Fill;
    Field_Params.Justify_Mode = 2;
    Field_Params.Picture = {Class_Blank_Digits, Class_Blank_Digits, '/', Class_Blank_Digits, Class_Blank_Digits, '/',
                            Class_Blank_Digits, Class_Blank_Digits};
    if (scr::Field_Output.Display_Mode == scr::Display_Edit && Field_Params.Prompt.empty())
        Field_Params.Prompt = " Month/Day/Year";
    for (;;) {
        Edit_Field(Value, true, true);
        if (scr::Field_Output.Display_Mode != scr::Display_Edit) break;
        const uint8_t code = scr::Keys.Key_Code;
        if (code == scr::Code_Abort) {
            // The field may have been re-entered after a refused date; an
            // abort goes back to the date the field had when it was entered.
            Value = on_entry;
            break;
        }
        if (Date_Check_Exit(code)) {
            if (Date_Is_Good(Value)) break;
            scr::Messages.Message = "Invalid Date!";
            scr::Display_Message(scr::Msg_Timed);
        }
    }
    Entry_Fields.Field_Changed = Value != on_entry;
}

}  // namespace toolkit::entry
