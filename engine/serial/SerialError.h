#pragma once
// The one error type of the serial layer: what went wrong and where in the input.

#include <cstddef>
#include <stdexcept>
#include <string>

namespace engine::serial {

// Thrown by the Base64 decoder, the NRBF reader and the NRBF writer, and by readers of particular records.
class SerialError : public std::runtime_error {
public:
    // message names the fault; offset is the input position it was found at (0 for the writer).
    SerialError(const std::string& message, std::size_t offset)
        : std::runtime_error(message + " (at byte " + std::to_string(offset) + ")"), _offset(offset) {}
    // A fault without a position in the input (a graph the writer refuses, a stream of the wrong content).
    explicit SerialError(const std::string& message) : std::runtime_error(message), _offset(kNoOffset) {}
    // Position in the input at which the fault was found, or kNoOffset.
    std::size_t Offset() const { return _offset; }

    static constexpr std::size_t kNoOffset = static_cast<std::size_t>(-1);

private:
    std::size_t _offset;
};

}  // namespace engine::serial
