/*
 * Connections live in three lists: made_ holds what existed at the last update, waiting_ holds
 * what to connect once the other port exists, and vanished_ holds what left the graph and is not
 * yet decided. update() first settles the vanished ones, then connects waiting ones whose port has
 * appeared, then snapshots the graph into made_. all() merges the three lists without duplicates.
 */
#include "app/connectionkeeper.h"

#include <algorithm>

namespace bw3live {

namespace {

bool contains (const std::vector<PortConnection>& list, const PortConnection& connection)
{
	return std::find (list.begin (), list.end (), connection) != list.end ();
}

// Keeps each list free of duplicates, so a pair that is expected or queued twice waits only once.
void addOnce (std::vector<PortConnection>& list, const PortConnection& connection)
{
	if (!contains (list, connection))
		list.push_back (connection);
}

} // namespace

void ConnectionKeeper::expect (const std::vector<PortConnection>& connections)
{
	for (const PortConnection& connection : connections)
		addOnce (waiting_, connection);
}

void ConnectionKeeper::settle (const JackHost& jack, const std::vector<PortConnection>& now)
{
	// Anything in made_ that is missing from the graph now starts a kSettleTime grace period.
	const auto time = std::chrono::steady_clock::now ();
	for (const PortConnection& connection : made_)
		if (!contains (now, connection))
			vanished_.push_back ({connection, time + kSettleTime});
	std::vector<Vanished> undecided;
	for (const Vanished& vanished : vanished_)
	{
		if (contains (now, vanished.connection))
			continue;
		// A missing port means its application quit or is restarting, so the connection waits
		// again. A pair whose port still exists after the deadline is dropped, because it is not
		// copied into undecided.
		if (!jack.portExists (vanished.connection.otherPort))
			addOnce (waiting_, vanished.connection);
		else if (time < vanished.decided)
			undecided.push_back (vanished);
	}
	vanished_ = std::move (undecided);
}

bool ConnectionKeeper::update (JackHost& jack, std::string& error)
{
	settle (jack, jack.connections ());
	const std::vector<PortConnection> now = jack.connections ();
	bool all = true;
	std::vector<PortConnection> stillWaiting;
	for (const PortConnection& connection : waiting_)
	{
		if (!jack.portExists (connection.otherPort))
			stillWaiting.push_back (connection);
		else if (!contains (now, connection))
			all = jack.connect ({connection}, error) && all;
	}
	// Only pairs with a missing port stay in waiting_; the others leave it whether connect()
	// succeeded or not.
	waiting_ = std::move (stillWaiting);
	// made_ is read again after connecting, so the next settle compares against a graph that
	// includes the new connections.
	made_ = jack.connections ();
	return all;
}

void ConnectionKeeper::waitForAll ()
{
	for (const PortConnection& connection : all ())
		addOnce (waiting_, connection);
	made_.clear ();
	vanished_.clear ();
}

std::vector<PortConnection> ConnectionKeeper::all () const
{
	std::vector<PortConnection> result = made_;
	for (const Vanished& vanished : vanished_)
		addOnce (result, vanished.connection);
	for (const PortConnection& connection : waiting_)
		addOnce (result, connection);
	return result;
}

} // namespace bw3live
