#pragma once
// The connections a session keeps. One whose other port is missing (its application not started
// yet, or gone for a while, or the server restarting) waits and is made when that port appears;
// one that the user takes apart while both ports exist is forgotten.

#include "app/jackhost.h"
#include "app/session.h"

#include <chrono>
#include <string>
#include <vector>

namespace bw3live {

class ConnectionKeeper
{
public:
	// The connections to make as soon as their ports exist.
	void expect (const std::vector<PortConnection>& connections);
	// Main thread, at the start and after each change of the JACK graph: makes the waiting
	// connections whose port has appeared, waits again for those whose port went away. What cannot
	// be connected although both ports exist is named in `error`.
	bool update (JackHost& jack, std::string& error);
	// The server went away: every connection waits for it to come back.
	void waitForAll ();
	// What a session saves: the connections made at the last update and those waiting.
	std::vector<PortConnection> all () const;
	const std::vector<PortConnection>& waiting () const { return waiting_; }
	// True while a connection that went away is not yet known to be taken apart or to wait: update
	// again a little later.
	bool settling () const { return !vanished_.empty (); }

private:
	// An application that quits loses its connections a moment before its ports: a connection
	// that went away counts as taken apart only when its port is still there a while later.
	struct Vanished
	{
		PortConnection connection;
		std::chrono::steady_clock::time_point decided;
	};
	static constexpr std::chrono::milliseconds kSettleTime {1000};

	void settle (const JackHost& jack, const std::vector<PortConnection>& now);

	std::vector<PortConnection> made_;
	std::vector<PortConnection> waiting_;
	std::vector<Vanished> vanished_;
};

} // namespace bw3live
