// Feeds arbitrary bytes to the language table reader. It must never throw; a read that stops early keeps
// entries only after a duplicate key; an entry's text is the text of all its descendants in document order;
// and a table of element entries written out again (as CDATA, so that no text is trimmed or reinterpreted)
// must read back to the same entries.
#include <cstdint>
#include <cstdlib>
#include <pugixml.hpp>
#include <string>
#include <string_view>

#include "game/localisation/LocalizationTable.h"

using brisvane::LocalizationParseResult;
using brisvane::LocalizationTable;

namespace {

constexpr unsigned kFlags = pugi::parse_default | pugi::parse_declaration | pugi::parse_doctype |
                            pugi::parse_pi | pugi::parse_comments;

// The text of all descendants, recursively: the plain reading the reader's walk must match.
void Descendants(const pugi::xml_node& node, std::string& out) {
    for (const pugi::xml_node& child : node.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) out += child.value();
        if (child.type() == pugi::node_element) Descendants(child, out);
    }
}

// The value as XML text that reads back unchanged: CDATA keeps whitespace-only runs, which plain text
// would lose, and line ends are written as references, which CDATA would normalise.
std::string Escaped(std::string_view value) {
    std::string out;
    bool open = false;
    for (char c : value) {
        if (c == '\r') {
            if (open) out += "]]>";
            open = false;
            out += "&#13;";
            continue;
        }
        if (!open) out += "<![CDATA[";
        open = true;
        out += c;
        if (out.ends_with("]]")) {
            // "]]>" would end the section: close it between the brackets.
            out.insert(out.size() - 1, "]]><![CDATA[");
        }
    }
    if (open) out += "]]>";
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    LocalizationParseResult result = LocalizationTable::Parse(text);
    if (!result.Ok() && !result.table.Empty() &&
        !result.error.starts_with("Localization table has a duplicate key"))
        std::abort();
    if (!result.Ok()) return 0;

    pugi::xml_document document;
    if (!document.load_buffer(text.data(), text.size(), kFlags, pugi::encoding_auto)) std::abort();
    const pugi::xml_node container = document.first_child().next_sibling().first_child();
    if (!container) std::abort();
    std::size_t count = 0;
    bool elementsOnly = true;
    for (const pugi::xml_node& entry : container.children()) {
        ++count;
        if (entry.type() != pugi::node_element) {
            elementsOnly = false;
            continue;
        }
        const std::string* found = result.table.Find(entry.name());
        std::string expected;
        Descendants(entry, expected);
        if (!found || *found != expected) std::abort();
    }
    if (count != result.table.Size()) std::abort();
    if (!elementsOnly) return 0;

    std::string written = "<?xml version=\"1.0\"?>\n<Localization><Texts>";
    for (const auto& [key, value] : result.table.Entries())
        written += "<" + key + ">" + Escaped(value) + "</" + key + ">";
    written += "</Texts></Localization>\n";
    LocalizationParseResult again = LocalizationTable::Parse(written);
    if (!again.Ok() || again.table.Entries() != result.table.Entries()) std::abort();
    return 0;
}
