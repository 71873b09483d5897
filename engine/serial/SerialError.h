#pragma once
// The one error type of the serial layer: what went wrong and where in the input.

#include <cstddef>
#include <stdexcept>
#include <string>

namespace engine::serial {

// Thrown by the Base64 decoder, the NRBF reader and the NRBF writer.
class SerialError : public std::runtime_error {
public:
    // message names the fault; offset is the input position it was found at (0 for the writer).
    SerialError(const std::string& message, std::size_t offset)
        : std::runtime_error(message + " (at byte " + std::to_string(offset) + ")"), _offset(offset) {}
    // Position in the input at which the fault was found.
    std::size_t Offset() const { return _offset; }

private:
    std::size_t _offset;
};

}  // namespace engine::serial
