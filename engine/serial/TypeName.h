#pragma once
// Type names as the runtime writes them, e.g. "System.Collections.Generic.Dictionary`2[[Enums+COSTUME,
// Brisvane, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null],[...]]".

#include <string>
#include <string_view>

namespace engine::serial {

// Helpers for comparing type names without depending on which library they name.
class TypeName {
public:
    // The name with every library qualification of its generic arguments removed:
    // "Dictionary`2[[A, Lib],[B, Lib]]" -> "Dictionary`2[[A],[B]]". Array suffixes ("[]", "[,]") stay.
    static std::string StripLibraries(std::string_view name);
};

}  // namespace engine::serial
