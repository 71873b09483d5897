#include "engine/serial/TypeName.h"

#include <vector>

namespace engine::serial {

std::string TypeName::StripLibraries(std::string_view name) {
    // Brackets are either a generic argument list ("`2[" ... "]"), one qualified argument inside such a list
    // ("[A, Lib]"), or an array suffix ("[]", "[,]"). Inside an argument, a comma at its own level starts
    // the library qualification, which is dropped up to the argument's closing bracket.
    enum class Bracket { List, Argument, Array };
    std::vector<Bracket> open;
    std::string out;
    out.reserve(name.size());
    int skipDepth = -1;  // bracket depth at which a qualification is being skipped
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (skipDepth >= 0) {
            if (c == '[') {
                open.push_back(Bracket::Array);
            } else if (c == ']') {
                if (static_cast<int>(open.size()) == skipDepth) {
                    skipDepth = -1;
                    open.pop_back();
                    out.push_back(']');
                } else if (!open.empty()) {
                    open.pop_back();
                }
            }
            continue;
        }
        if (c == '[') {
            Bracket kind = Bracket::Array;
            const char before = out.empty() ? '\0' : out.back();
            if (!open.empty() && open.back() == Bracket::List && (before == '[' || before == ','))
                kind = Bracket::Argument;
            else if (before >= '0' && before <= '9' && out.find('`') != std::string::npos &&
                     i + 1 < name.size() && name[i + 1] == '[')
                kind = Bracket::List;
            open.push_back(kind);
            out.push_back(c);
        } else if (c == ']') {
            if (!open.empty()) open.pop_back();
            out.push_back(c);
        } else if (c == ',' && !open.empty() && open.back() == Bracket::Argument) {
            skipDepth = static_cast<int>(open.size());
        } else {
            out.push_back(c);
        }
    }
    return out;
}

}  // namespace engine::serial
