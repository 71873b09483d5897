#pragma once
// The replies the game understands.

#include <string>

#include "game/server/Response.h"

namespace brisvane::WebProtocol::ToClient {

// Reply to an authorisation: takes the authorisation cookie from the reply headers.
class Authorize : public Response {
public:
    // Longest cookie kept.
    static constexpr size_t MaxCookieLength = 100;

    std::string GetName() const override { return "Authorize"; }
    // Replaces the shared cookie with the "auth" part of the SET-COOKIE header.
    void ProcessWWW(const HttpReply& reply) override;

    // Free text of the reply; nothing fills it yet.
    std::string test = "";
};

// Reply to a connection test; carries nothing.
class Test : public Response {
public:
    std::string GetName() const override { return "Test"; }
};

}  // namespace brisvane::WebProtocol::ToClient
