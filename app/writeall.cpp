/*
 * Loops over write until the whole buffer is out: an interrupted call is retried, a short write
 * advances past what was taken, and an error or a zero-byte write stops with a message.
 */
#include "app/writeall.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace bw3live {

bool writeAll (int descriptor, const std::uint8_t* bytes, std::size_t size, std::uint64_t& written, std::string& error)
{
	while (size > 0)
	{
		const ssize_t count = ::write (descriptor, bytes, size);
		if (count < 0 && errno == EINTR)
			continue;
		if (count <= 0)
		{
			error = count < 0 ? std::strerror (errno) : "the disk took nothing";
			return false;
		}
		written += static_cast<std::uint64_t> (count);
		bytes += count;
		size -= static_cast<std::size_t> (count);
	}
	return true;
}

} // namespace bw3live
