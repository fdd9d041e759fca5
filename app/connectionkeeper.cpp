#include "app/connectionkeeper.h"

#include <algorithm>

namespace bw3live {

namespace {

bool contains (const std::vector<PortConnection>& list, const PortConnection& connection)
{
	return std::find (list.begin (), list.end (), connection) != list.end ();
}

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

bool ConnectionKeeper::update (JackHost& jack, std::string& error)
{
	const std::vector<PortConnection> now = jack.connections ();
	for (const PortConnection& connection : made_)
		if (!contains (now, connection) && !jack.portExists (connection.otherPort))
			addOnce (waiting_, connection);
	bool all = true;
	std::vector<PortConnection> stillWaiting;
	for (const PortConnection& connection : waiting_)
	{
		if (!jack.portExists (connection.otherPort))
			stillWaiting.push_back (connection);
		else if (!contains (now, connection))
			all = jack.connect ({connection}, error) && all;
	}
	waiting_ = std::move (stillWaiting);
	made_ = jack.connections ();
	return all;
}

void ConnectionKeeper::waitForAll ()
{
	for (const PortConnection& connection : made_)
		addOnce (waiting_, connection);
	made_.clear ();
}

std::vector<PortConnection> ConnectionKeeper::all () const
{
	std::vector<PortConnection> result = made_;
	for (const PortConnection& connection : waiting_)
		addOnce (result, connection);
	return result;
}

} // namespace bw3live
