// Checks a console tool runs before it does any work. A guard either
// returns or refuses: it writes its message as a console line and ends the
// process with exit code 99. A failed operation inside a guard is no
// refusal: it ends the run with the failure report.
#ifndef ROWPLUCK_CONKIT_GUARDS_H
#define ROWPLUCK_CONKIT_GUARDS_H

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/charset.h"
#include "runtime/console.h"

namespace conkit {

inline constexpr int kRefusalExitCode = 99;

// No arguments, or argument 1 begins with "/?" or "?"; where the platform's
// programs answer them, also --help, -h or --version as argument 1.
bool IsHelpRequest();

void CheckParamCount(int smallest, int largest);

// Refuses when `name` is no existing file (a directory counts as missing).
// Where the platform reports failed lookups, a lookup that fails for any
// reason other than the name's absence ends the run with the failure report.
void CheckFileExists(const std::string& name, const rt::Text& label);

// Refuses when the file is empty; returns its length otherwise.
std::uint64_t CheckFileNotEmpty(const std::string& name, const rt::Text& label);

// When `name` exists, asks on the console and reads one line of standard
// input; refuses unless the answer is Y or y. Text buffered for standard
// output is written out before the answer is read. `answerIsData` says
// that standard input holds the data of the run: the question is asked
// and refused without reading.
void ConfirmOverwrite(const std::string& name, bool answerIsData = false);

// Whether an answer to the overwrite question confirms it.
bool IsConfirmation(std::string_view answer);

// Writes `message` as a console line and ends with exit code 99.
[[noreturn]] void Refuse(const rt::Line& message);
[[noreturn]] void Refuse(const rt::Text& message);

}  // namespace conkit

#endif  // ROWPLUCK_CONKIT_GUARDS_H
