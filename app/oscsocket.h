#pragma once
// A UDP socket for OSC on one local address: datagrams in without waiting, OSC messages out (to
// the sender of a message or to a registered address), from the same port.

#include <lo/lo.h>

#include <sys/socket.h>

#include <memory>
#include <string>
#include <vector>

namespace bw3live {

struct OscPeer
{
	sockaddr_storage address {};
	socklen_t length = 0;

	bool operator== (const OscPeer& other) const;
};

class OscSocket
{
public:
	// Binds `host` (a numeric IPv4 or IPv6 address) and `port` (0: any free one).
	static std::unique_ptr<OscSocket> open (const std::string& host, int port, std::string& error);
	~OscSocket ();
	OscSocket (const OscSocket&) = delete;
	OscSocket& operator= (const OscSocket&) = delete;

	int port () const { return port_; }
	// Whether datagrams to `peer` would come back to this socket (its own address and port, or a
	// loopback address and its port).
	bool isOwn (const OscPeer& peer) const;
	// One waiting datagram and its sender; false when none waits.
	bool receive (std::vector<char>& bytes, OscPeer& from);
	void send (const OscPeer& to, const char* path, lo_message message);

private:
	OscSocket (int descriptor, const OscPeer& local);

	int descriptor_;
	OscPeer local_;
	int port_;
	std::vector<char> buffer_;
};

// The peer of a numeric address and port ("127.0.0.1", "9001"); false when they are not numbers
// (no name is looked up: that could wait on the network).
bool numericPeer (const std::string& host, const std::string& port, OscPeer& peer);

} // namespace bw3live
