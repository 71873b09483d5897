#pragma once
// Strict reader of MS-NRBF streams into a Graph.

#include <cstdint>
#include <span>

#include "engine/serial/NrbfGraph.h"

namespace engine::serial {

// Bounds the reader keeps to on any input.
struct ReaderLimits {
    int maxDepth = 64;  // nesting of inline objects (value types, strings) within one record
};

// Reads one serialised object graph. Every length is checked against the bytes that remain before anything
// is allocated for it, nesting is bounded, and every malformed record ends the read with a SerialError naming
// the fault and its offset: unknown or misplaced record types, duplicate or undefined ids, references to
// nothing, truncation, trailing bytes, invalid UTF-8, out-of-range primitive codes.
class NrbfReader {
public:
    explicit NrbfReader(ReaderLimits limits = {}) : _limits(limits) {}

    // Parses bytes; the root is graph.Root(). Library names are kept but never interpreted.
    Graph Read(std::span<const std::uint8_t> bytes) const;

private:
    ReaderLimits _limits;
};

}  // namespace engine::serial
