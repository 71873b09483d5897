/*
 * Picks the authorisation cookie out of a reply. The SET-COOKIE headers are searched in order,
 * each split at its semicolons, and the first part beginning with "auth" goes into the shared
 * Cookie, whose headers WebProtocolManager passes along with each post.
 */
#include "game/server/ToClient.h"

#include <cctype>
#include <string_view>

#include "engine/core/Log.h"
#include "game/server/Cookie.h"
#include "game/server/HttpClient.h"

namespace brisvane::WebProtocol::ToClient {

namespace {

bool StartsWithAuth(std::string_view part) {
    constexpr std::string_view auth = "auth";
    if (part.size() < auth.size()) return false;
    // Ignores case; the cast matters because tolower is undefined for negative char values.
    for (size_t i = 0; i < auth.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(part[i])) != auth[i]) return false;
    }
    return true;
}

}  // namespace

void Authorize::ProcessWWW(const HttpReply& reply) {
    Cookie& cookie = Cookie::GetSharedInstance();
    // Cleared before the search, so a reply without a matching part does not leave the previous
    // cookie in use.
    cookie.Clear();
    bool hasHeader = false;
    // Parts are taken as they stand: one after "; " starts with a space and is never the cookie.
    for (const auto& [name, value] : reply.headers) {
        if (name != "SET-COOKIE") continue;
        hasHeader = true;
        std::string_view rest = value;
        while (true) {
            size_t semicolon = rest.find(';');
            // For "auth=abc; path=/" the first part is "auth=abc"; without a semicolon the part is
            // the whole rest.
            std::string_view part = rest.substr(0, semicolon);
            if (!part.empty() && StartsWithAuth(part)) {
                cookie.Headers()["Cookie"] = std::string(part.substr(0, MaxCookieLength));
                return;
            }
            if (semicolon == std::string_view::npos) break;
            rest.remove_prefix(semicolon + 1);
        }
    }
    if (!hasHeader) engine::Log::Error("don't recevied cookie");
}

}  // namespace brisvane::WebProtocol::ToClient
