#pragma once
// Moves this process, and the JACK server and applications it starts afterwards, into a network
// namespace of its own whose only interface is the loopback, with multicast switched on: Ableton
// Link's peers find each other there and nothing goes out to any other machine.

#include <string>

namespace bw3test {

class PrivateNetwork
{
public:
	PrivateNetwork ();

	// Empty when Link can run here; else why not.
	const std::string& problem () const { return problem_; }

private:
	std::string problem_;
};

} // namespace bw3test
