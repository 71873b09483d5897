#include "game/localisation/LocalizationTable.h"

#include <pugixml.hpp>

namespace brisvane {

namespace {

// The top-level and container nodes are counted the way a plain XML document reader sees them, so
// declarations, document types, processing instructions and comments are nodes too.
constexpr unsigned kParseFlags = pugi::parse_default | pugi::parse_declaration | pugi::parse_doctype |
                                 pugi::parse_pi | pugi::parse_comments;

// The key an entry node stands for: an element's name, or the reader's name for other node kinds.
std::string EntryKey(const pugi::xml_node& node) {
    switch (node.type()) {
        case pugi::node_pcdata:
            return "#text";
        case pugi::node_cdata:
            return "#cdata-section";
        case pugi::node_comment:
            return "#comment";
        default:
            return node.name();
    }
}

// The text of all descendants joined, in document order; comments and instructions carry none.
// Nodes without children (text, comment, instruction) give their own value.
std::string EntryText(const pugi::xml_node& node) {
    if (node.type() != pugi::node_element) return node.value();
    std::string text;
    pugi::xml_node current = node.first_child();
    while (current && current != node) {
        if (current.type() == pugi::node_pcdata || current.type() == pugi::node_cdata)
            text += current.value();
        if (current.type() == pugi::node_element && current.first_child()) {
            current = current.first_child();
            continue;
        }
        while (current != node && !current.next_sibling()) current = current.parent();
        if (current != node) current = current.next_sibling();
    }
    return text;
}

// Whether a reference body (the text between '&' and ';') names one of XML's own entities or a
// character that XML allows.
bool IsValidReference(std::string_view body) {
    if (body == "amp" || body == "lt" || body == "gt" || body == "quot" || body == "apos") return true;
    if (body.size() < 2 || body[0] != '#') return false;
    const bool hex = body[1] == 'x';
    const std::string_view digits = body.substr(hex ? 2 : 1);
    if (digits.empty() || digits.size() > 12) return false;
    unsigned long code = 0;
    for (const char c : digits) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        code = code * (hex ? 16 : 10) + static_cast<unsigned long>(digit);
    }
    const bool control = code < 0x20 && code != 0x9 && code != 0xA && code != 0xD;
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    return code != 0 && !control && !surrogate && code != 0xFFFE && code != 0xFFFF && code <= 0x10FFFF;
}

// The XML reader passes a bare '&' and unknown entities through as text, where a strict reader
// would refuse the document. Finds the first such '&' outside comments, CDATA, instructions and
// the document type; npos when every reference is sound.
std::size_t FindBadReference(std::string_view text) {
    const auto skipPast = [&](std::size_t from, std::string_view end) {
        const std::size_t at = text.find(end, from);
        return at == std::string_view::npos ? text.size() : at + end.size();
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const std::string_view rest = text.substr(i);
        if (rest.starts_with("<!--")) {
            i = skipPast(i + 4, "-->");
        } else if (rest.starts_with("<![CDATA[")) {
            i = skipPast(i + 9, "]]>");
        } else if (rest.starts_with("<?")) {
            i = skipPast(i + 2, "?>");
        } else if (rest.starts_with("<!DOCTYPE")) {
            int depth = 0;
            for (i += 9; i < text.size() && !(text[i] == '>' && depth == 0); ++i)
                depth += text[i] == '[' ? 1 : text[i] == ']' ? -1 : 0;
            ++i;
        } else if (text[i] == '&') {
            const std::size_t end = text.find(';', i + 1);
            if (end == std::string_view::npos || !IsValidReference(text.substr(i + 1, end - i - 1))) return i;
            i = end + 1;
        } else {
            ++i;
        }
    }
    return std::string_view::npos;
}

}  // namespace

std::string LocalizationTable::AssetPath(std::string_view localCode) {
    std::string path(kAssetPrefix);
    path += localCode;
    return path;
}

LocalizationParseResult LocalizationTable::Parse(std::string_view xmlText) {
    LocalizationParseResult result;
    pugi::xml_document document;
    const pugi::xml_parse_result parsed =
        document.load_buffer(xmlText.data(), xmlText.size(), kParseFlags, pugi::encoding_auto);
    if (!parsed) {
        result.error = std::string("Localization table is not well-formed XML: ") + parsed.description() +
                       " at offset " + std::to_string(parsed.offset);
        return result;
    }
    if (const std::size_t bad = FindBadReference(xmlText); bad != std::string_view::npos) {
        result.error =
            "Localization table is not well-formed XML: bad character or entity reference at offset " +
            std::to_string(bad);
        return result;
    }
    int documentElements = 0;
    for (const pugi::xml_node& node : document.children())
        documentElements += node.type() == pugi::node_element;
    if (documentElements > 1) {
        result.error = "Localization table is not well-formed XML: more than one document element";
        return result;
    }

    const pugi::xml_node root = document.first_child().next_sibling();
    if (!root) {
        result.error = "Localization table has no root element (second top-level node)";
        return result;
    }
    const pugi::xml_node container = root.first_child();
    if (!container) {
        result.error = "Localization table has no entry container (first child of the root)";
        return result;
    }

    Map& entries = result.table._entries;
    for (const pugi::xml_node& entry : container.children()) {
        std::string key = EntryKey(entry);
        if (entries.contains(key)) {
            result.error = "Localization table has a duplicate key \"" + key + "\"";
            return result;
        }
        entries.emplace(std::move(key), EntryText(entry));
    }
    return result;
}

const std::string* LocalizationTable::Find(std::string_view key) const {
    const auto found = _entries.find(key);
    return found == _entries.end() ? nullptr : &found->second;
}

}  // namespace brisvane
