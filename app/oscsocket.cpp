/*
 * Wraps one non-blocking UDP socket, bound to a numeric address, used both to receive OSC and to
 * send it. open parses the bind address with numericPeer, binds it, and reads the bound address
 * back, so that port 0 reports the port actually given. receive copies one datagram out of a fixed
 * 65507-byte buffer; send serialises a liblo message and sends it once without waiting. OscPeer
 * holds a raw socket address and compares byte for byte.
 */
#include "app/oscsocket.h"

#include <netdb.h>
#include <netinet/in.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace bw3live {

namespace {
// The largest UDP payload.
constexpr size_t kMaxDatagram = 65507;
// The port in host byte order, read from the IPv4 or IPv6 layout according to the family.
int portOf (const OscPeer& peer)
{
	return ntohs (peer.address.ss_family == AF_INET6 ? reinterpret_cast<const sockaddr_in6*> (&peer.address)->sin6_port
	                                                 : reinterpret_cast<const sockaddr_in*> (&peer.address)->sin_port);
}
} // namespace

bool OscPeer::operator== (const OscPeer& other) const
{
	// Byte comparison: peers are equal only when family, address, port and every other stored byte
	// match.
	return length == other.length && std::memcmp (&address, &other.address, length) == 0;
}

bool numericPeer (const std::string& host, const std::string& port, OscPeer& peer)
{
	addrinfo hints {};
	hints.ai_family = AF_UNSPEC;
	hints.ai_socktype = SOCK_DGRAM;
	// These flags make getaddrinfo refuse names instead of looking them up; only its first result
	// is used.
	hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
	addrinfo* found = nullptr;
	if (::getaddrinfo (host.c_str (), port.c_str (), &hints, &found) != 0 || !found)
		return false;
	peer = {};
	std::memcpy (&peer.address, found->ai_addr, found->ai_addrlen);
	peer.length = found->ai_addrlen;
	::freeaddrinfo (found);
	return true;
}

std::unique_ptr<OscSocket> OscSocket::open (const std::string& host, int port, std::string& error)
{
	OscPeer local;
	if (!numericPeer (host, std::to_string (port), local))
	{
		error = "'" + host + "' is not a numeric IP address";
		return nullptr;
	}
	// The family comes from the parsed address, so an IPv6 bind address gives an IPv6 socket.
	// SOCK_NONBLOCK lets recvfrom return at once when nothing waits.
	const int descriptor = ::socket (local.address.ss_family, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_UDP);
	if (descriptor < 0 || ::bind (descriptor, reinterpret_cast<const sockaddr*> (&local.address), local.length) != 0)
	{
		// errno is read before close, which could change it.
		error = std::strerror (errno);
		if (descriptor >= 0)
			::close (descriptor);
		return nullptr;
	}
	OscPeer bound;
	// getsockname fills in the port the system chose when 0 was asked.
	bound.length = sizeof bound.address;
	::getsockname (descriptor, reinterpret_cast<sockaddr*> (&bound.address), &bound.length);
	return std::unique_ptr<OscSocket> (new OscSocket (descriptor, bound));
}

OscSocket::OscSocket (int descriptor, const OscPeer& local)
: descriptor_ (descriptor)
, local_ (local)
, port_ (portOf (local))
, buffer_ (kMaxDatagram)
{}

bool OscSocket::isOwn (const OscPeer& peer) const
{
	if (peer == local_)
		return true;
	if (portOf (peer) != port_)
		return false;
	if (peer.address.ss_family == AF_INET6)
		return IN6_IS_ADDR_LOOPBACK (&reinterpret_cast<const sockaddr_in6*> (&peer.address)->sin6_addr);
	return (ntohl (reinterpret_cast<const sockaddr_in*> (&peer.address)->sin_addr.s_addr) >> 24) == 127;
}

OscSocket::~OscSocket () { ::close (descriptor_); }

bool OscSocket::receive (std::vector<char>& bytes, OscPeer& from)
{
	// Reset on each call, because recvfrom overwrites it with the sender's length.
	from.length = sizeof from.address;
	const ssize_t count = ::recvfrom (descriptor_, buffer_.data (), buffer_.size (), 0,
	                                  reinterpret_cast<sockaddr*> (&from.address), &from.length);
	// A negative count, including the one returned when nothing waits, means no datagram.
	if (count < 0)
		return false;
	// Only the received bytes are copied; an empty datagram gives empty bytes, which
	// handleDatagram refuses.
	bytes.assign (buffer_.begin (), buffer_.begin () + count);
	return true;
}

void OscSocket::send (const OscPeer& to, const char* path, lo_message message)
{
	size_t size = 0;
	// Given a null buffer, liblo allocates the bytes with malloc; they are freed below.
	void* bytes = lo_message_serialise (message, path, nullptr, &size);
	if (!bytes)
		return;
	// UDP: a receiver that is not there loses the message, as OSC expects.
	::sendto (descriptor_, bytes, size, MSG_DONTWAIT | MSG_NOSIGNAL, reinterpret_cast<const sockaddr*> (&to.address),
	          to.length);
	std::free (bytes);
}

} // namespace bw3live
