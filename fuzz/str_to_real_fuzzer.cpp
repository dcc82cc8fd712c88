// Random texts of up to 80 characters through the tolerant number readers:
// the repair loop must end, and a reading without error is a real number.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "toolkit/entry/date_field.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size > 80) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);

    double r = 12345.0;
    bool err = false;
    toolkit::entry::Str_To_Real(text, r, err);
    if (!std::isfinite(r)) std::abort();
    if (err && r != 0) std::abort();  // a failed reading leaves 0

    // The integer reader takes the first 10 characters and leaves its
    // number alone when the reading fails.
    int16_t n = -7;
    toolkit::entry::Str_To_Int(text, n, err);
    if (err && n != -7) std::abort();
    return 0;
}
