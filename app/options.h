// The options: /SL, /SI, /OL and /OI set the window; /QT says how items are read.
#ifndef ROWPLUCK_APP_OPTIONS_H
#define ROWPLUCK_APP_OPTIONS_H

#include <cstdint>
#include <string_view>

#include "app/run_state.h"

namespace app {

// The number written after the argument's first three bytes; 0, silently,
// when the text is not a valid decimal or hexadecimal 32-bit number.
std::int32_t OptionValue(std::string_view argument);

// When `argument` begins with one of the five keys (letter case aside),
// stores its number in the matching setting; ignores it otherwise. /QT
// with nothing after the key is /QT1.
void ReadOptionText(std::string_view argument, RunState& state);

// The same for the command-line argument with the given index.
void ReadOption(int index, RunState& state);

// Whether `argument`, read as an option, is the /QT one (letter case aside).
bool IsQuoteOption(std::string_view argument);

}  // namespace app

#endif  // ROWPLUCK_APP_OPTIONS_H
