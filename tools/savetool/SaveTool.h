#pragma once
// The commands of brisvane-save, runnable in-process.

#include <iosfwd>
#include <string>
#include <vector>

namespace brisvane::savetool {

// Runs one command line (without the program name) against the preferences of a data folder and returns the
// exit status: 0 done, 1 refused or failed (a message on err), 2 wrong usage.
//   [--data-dir DIR] show | export | import FILE|- | reset | prefs list | prefs get KEY
//                    | prefs set KEY VALUE --int|--text
int Run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace brisvane::savetool
