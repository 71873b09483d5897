/*
 * Answers questions about primitive codes and class members without keeping any state; a code or
 * name it does not know gets a neutral answer (false, 0, "None" or -1) rather than an error, so
 * rejecting it is the caller's job.
 */
#include "engine/serial/NrbfTypes.h"

namespace engine::serial {

bool IsValuePrimitive(std::uint8_t code) {
    // The numbering skips 4 between Char (3) and Decimal (5), so 3 and 5 pass while 0, 4 and 17
    // fail.
    return code >= 1 && code <= 16 && code != 4;
}

int PrimitiveSize(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Boolean:
        case PrimitiveType::Byte:
        case PrimitiveType::SByte:
            return 1;
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16:
            return 2;
        case PrimitiveType::Int32:
        case PrimitiveType::UInt32:
        case PrimitiveType::Single:
            return 4;
        case PrimitiveType::Double:
        case PrimitiveType::Int64:
        case PrimitiveType::UInt64:
        case PrimitiveType::TimeSpan:
        case PrimitiveType::DateTime:
            return 8;
        default:
            // Char, Decimal and None end here; the writer encodes Char and Decimal itself before
            // it asks for a size.
            return 0;
    }
}

std::string_view PrimitiveName(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Boolean:
            return "Boolean";
        case PrimitiveType::Byte:
            return "Byte";
        case PrimitiveType::Char:
            return "Char";
        case PrimitiveType::Decimal:
            return "Decimal";
        case PrimitiveType::Double:
            return "Double";
        case PrimitiveType::Int16:
            return "Int16";
        case PrimitiveType::Int32:
            return "Int32";
        case PrimitiveType::Int64:
            return "Int64";
        case PrimitiveType::SByte:
            return "SByte";
        case PrimitiveType::Single:
            return "Single";
        case PrimitiveType::TimeSpan:
            return "TimeSpan";
        case PrimitiveType::DateTime:
            return "DateTime";
        case PrimitiveType::UInt16:
            return "UInt16";
        case PrimitiveType::UInt32:
            return "UInt32";
        case PrimitiveType::UInt64:
            return "UInt64";
        default:
            return "None";
    }
}

int ClassType::MemberIndex(std::string_view memberName) const {
    // Exact, case-sensitive scan in declaration order; if a name occurs twice, the lower index
    // wins.
    for (std::size_t i = 0; i < memberNames.size(); ++i)
        if (memberNames[i] == memberName) return static_cast<int>(i);
    return -1;
}

}  // namespace engine::serial
