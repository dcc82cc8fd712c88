// Text from the user or from a file, made safe to show in a message: no
// byte of it can reach a terminal as a control character.
#pragma once

#include <string>
#include <string_view>

namespace pc {

// The text with every control character written out: ESC as \e, the other
// C0 controls, DEL and the C1 code points U+0080 to U+009F (in UTF-8) as
// \xHH for each of their bytes, and each byte that is not part of valid
// UTF-8 as \xHH. Everything else, UTF-8 letters included, stays as it is;
// a backslash stays a backslash. The escapes are those of the shell's
// $'...' quoting, so an escaped name can be typed back.
std::string Escape_Controls(std::string_view text);

}  // namespace pc
