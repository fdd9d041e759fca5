#pragma once
// Writing a whole buffer to a file descriptor, through short writes and interrupted calls.

#include <cstddef>
#include <cstdint>
#include <string>

namespace bw3live {

// Writes all of `bytes` or says why not; `written` counts what reached the file either way.
bool writeAll (int descriptor, const std::uint8_t* bytes, std::size_t size, std::uint64_t& written, std::string& error);

} // namespace bw3live
