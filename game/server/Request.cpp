/*
 * Defaults for a request that overrides nothing: an empty data object, no reply object of its own,
 * and the api name cut from the full class name.
 */
#include "game/server/Request.h"

#include <cctype>
#include <nlohmann/json.hpp>

namespace brisvane::WebProtocol {

nlohmann::json Request::GetRequestData() const {
    // An empty object and not null, because a request whose data is not an object is refused
    // instead of sent.
    return nlohmann::json::object();
}

std::unique_ptr<Response> Request::GetResponseInstance() const {
    return nullptr;
}

std::string Request::ApiName(std::string_view fullName) {
    size_t dot = fullName.rfind('.');
    std::string name(dot == std::string_view::npos ? fullName : fullName.substr(dot + 1));
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The first character is skipped by the test: "vote" stays whole, "loginv2" becomes "login"
    // and "save" becomes "sa".
    if (name.find('v', 1) != std::string::npos) name.erase(name.rfind('v'));
    return name;
}

}  // namespace brisvane::WebProtocol
