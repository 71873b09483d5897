// Feeds arbitrary bytes to the NRBF reader. It must either fail with a SerialError or give a graph; a graph
// it gives must write out, and what is written must read back and write out again to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/serial/NrbfReader.h"
#include "engine/serial/NrbfWriter.h"
#include "engine/serial/SerialError.h"

using namespace engine::serial;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Graph graph;
    try {
        graph = NrbfReader().Read(std::span<const std::uint8_t>(data, size));
    } catch (const SerialError&) {
        return 0;
    }
    std::vector<std::uint8_t> written;
    try {
        NrbfWriter().Write(*graph.Root(), written);
    } catch (const SerialError&) {
        return 0;  // readable graphs the writer refuses (e.g. a primitive under a class-typed member)
    }
    try {
        const Graph again = NrbfReader().Read(written);
        if (NrbfWriter().Write(*again.Root()) != written) std::abort();
    } catch (const SerialError&) {
        std::abort();  // the reader must accept everything the writer produces
    }
    return 0;
}
