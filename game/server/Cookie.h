#pragma once
// The authorisation cookie that later requests carry, as request headers (name -> value).

#include <map>
#include <string>

namespace brisvane {

// Process-wide header map; its only entry is "Cookie", filled by an authorisation reply.
class Cookie {
public:
    // The map, created on first use.
    static Cookie& GetSharedInstance();

    // Header name -> value, sent with every request.
    std::map<std::string, std::string>& Headers() { return _headers; }
    const std::map<std::string, std::string>& Headers() const { return _headers; }
    // Empties the map.
    void Clear() { _headers.clear(); }

private:
    Cookie() = default;
    std::map<std::string, std::string> _headers;
};

}  // namespace brisvane
