// brindlewave3-live's session and its life around the JACK server, as a user meets them: a session
// that cannot be written or is in use, connections to applications that come later, the end of the
// keyboard, a server that stops and comes back, and the looper's own load.

#include "livefixture.h"

#include "app/sessionlock.h"
#include "support/x11driver.h"

#include <gtest/gtest.h>

#include <jack/jack.h>

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>

namespace {

using namespace std::chrono_literals;
using bw3test::Live;
using bw3test::liveCommand;
using bw3test::LiveProcess;
using bw3test::readSession;
using bw3test::temporaryPath;
using bw3test::TestClient;

// True when each of the test client's five ports has a connection.
bool connectedToLooper (const TestClient& client)
{
	// Full port names are built from the name the server gave this client, then a colon and the
	// short port name, so the lookup works under whatever name the client actually got.
	const std::string own = jack_get_client_name (client.client ());
	// Each port only needs one or more connections; the peer is not checked, so a connection to
	// any other client counts too.
	for (const char* port : {"out_1", "out_2", "in_1", "in_2", "midi_out"})
		if (jack_port_connected (jack_port_by_name (client.client (), (own + ":" + port).c_str ())) < 1)
			return false;
	return true;
}

// An empty fixture: the tests under it start no JACK server of their own, since the session is
// checked before the JACK client opens.
class LiveSessionFile : public ::testing::Test
{};

// Checked before the JACK client starts: no server is needed to be told.
TEST_F (LiveSessionFile, ASessionThatCannotBeWrittenIsRefusedAtTheStart)
{
	// The result of mkdir is not checked, so a folder that already exists is used as it is.
	const std::string folder = temporaryPath ("sessions");
	::mkdir (folder.c_str (), 0755);
	struct Case
	{
		std::string session;
		const char* reason;
	};
	// A folder is refused with or without a trailing slash; a file inside a folder that does not
	// exist gets the system's text for a missing path.
	const std::vector<Case> cases = {
	    {folder + "/", "is a folder"},
	    {folder, "is a folder"},
	    {folder + "/missing/gig.bw3live", "No such file or directory"},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE (c.session);
		LiveProcess live (liveCommand ({"--session", c.session}));
		// wait runs until the process ends; 1 is the status that every refusal of a session in
		// these tests expects.
		EXPECT_EQ (live.wait (), 1);
		// The message names the session path as given, then a colon and the reason, so the two
		// parts are looked for separately.
		EXPECT_NE (live.errors ().find ("cannot use the session " + c.session + ": "), std::string::npos)
		    << live.errors ();
		EXPECT_NE (live.errors ().find (c.reason), std::string::npos) << live.errors ();
	}
}

// Runs without a server: the printed table, joined line by line with newlines, must appear in
// README.md as one unbroken block, so any change to the parameters needs the same text in the
// README.
TEST (LiveReadme, ItsParameterTableIsWhatListParamsPrints)
{
	LiveProcess live (liveCommand ({"--list-params"}, false));
	ASSERT_EQ (live.wait (), 0) << live.errors ();
	// The 67 parameters match the ids 0-66 that the range messages of the command line name.
	EXPECT_EQ (live.lines ().size (), 2u + 67u) << "a header and the 67 parameters";
	std::string table;
	for (const std::string& line : live.lines ())
		table += line + "\n";
	std::ifstream readme (BW3_SOURCE_DIR "/README.md");
	// If README.md cannot be opened the text is empty and the search fails, and the failure
	// message prints the table to put there.
	const std::string text ((std::istreambuf_iterator<char> (readme)), std::istreambuf_iterator<char> ());
	EXPECT_NE (text.find (table), std::string::npos) << "README.md should hold --list-params' table:\n" << table;
}

// The refusal names the holder by its --name and its pid. The third run shows that quitting the
// first releases the lock instead of leaving it behind.
TEST_F (Live, ASecondInstanceIsRefusedWithTheHolderNamed)
{
	const std::string path = temporaryPath ("shared.bw3live");
	std::remove (path.c_str ());
	LiveProcess first (liveCommand ({"--name", "first", "--session", path}));
	ASSERT_TRUE (first.started ()) << first.errors ();
	LiveProcess second (liveCommand ({"--name", "second", "--session", path}));
	EXPECT_EQ (second.wait (), 1);
	EXPECT_NE (second.errors ().find ("the session is in use by brindlewave3-live 'first' (pid "), std::string::npos)
	    << second.errors ();
	EXPECT_EQ (first.quit (), 0) << first.errors ();
	LiveProcess third (liveCommand ({"--name", "third", "--session", path}));
	EXPECT_TRUE (third.started ()) << "the lock ends with its holder: " << third.errors ();
	EXPECT_EQ (third.quit (), 0) << third.errors ();
}

// The first block saves a session while another client is connected and then closes both; the
// looper is then started alone, keeps the pending connections, and makes them once a client of the
// same name comes back.
TEST_F (Live, ConnectionsToAnApplicationThatComesLaterAreKeptAndMade)
{
	const std::string path = temporaryPath ("later.bw3live");
	std::remove (path.c_str ());
	{
		// Destroyed at the end of the block, after the looper has quit and saved, so the second
		// looper starts while this client is absent.
		TestClient other ("later", {});
		ASSERT_TRUE (other.isOpen ());
		LiveProcess live (liveCommand ({"--name", "looper", "--session", path}));
		ASSERT_TRUE (live.started ()) << live.errors ();
		ASSERT_TRUE (other.connectTo ("looper"));
		ASSERT_EQ (live.quit (), 0) << live.errors ();
	}
	const auto connections = readSession (path).connections;
	ASSERT_EQ (connections.size (), 5u);

	LiveProcess live (liveCommand ({"--name", "looper", "--session", path}));
	ASSERT_TRUE (live.started ()) << live.errors ();
	const auto& lines = live.lines ();
	// A line is printed for each missing port at start; only the one for later:out_1, which feeds
	// the looper's in_1, is looked for.
	EXPECT_NE (std::find (lines.begin (), lines.end (),
	                      "brindlewave3-live: later:out_1 is not there yet; in_1 connects to it when it appears"),
	           lines.end ());
	live.send ("save");
	ASSERT_TRUE (live.waitFor ("brindlewave3-live: saved"));
	EXPECT_EQ (readSession (path).connections.size (), 5u) << "a save while the other application is away keeps them";

	TestClient later ("later", {});
	ASSERT_TRUE (later.isOpen ());
	// eventually polls, since the looper can only connect once the new client's ports exist.
	EXPECT_TRUE (eventually ([&] { return connectedToLooper (later); })) << "connected when the ports appear";
	// One that the user takes apart while both applications run is gone from the session.
	ASSERT_EQ (jack_disconnect (later.client (), "later:midi_out", "looper:midi_in"), 0);
	// The pause gives the looper time to see the disconnection before quit writes the session; the
	// saved count then drops from 5 to 4.
	std::this_thread::sleep_for (1500ms);
	ASSERT_EQ (live.quit (), 0) << live.errors ();
	EXPECT_EQ (readSession (path).connections.size (), 4u);
}

// Closing stdin acts like quit, with exit 0 and a saved session; with --no-stdin the same end of
// input leaves the process running.
TEST_F (Live, TheEndOfTheInputQuitsAndSavesUnlessItIsIgnored)
{
	const std::string path = temporaryPath ("eof.bw3live");
	std::remove (path.c_str ());
	{
		LiveProcess live (liveCommand ({"--session", path}));
		ASSERT_TRUE (live.started ()) << live.errors ();
		// A parameter change before the end of input; the check below only shows that processor
		// state was written.
		live.send ("set 29 0.25");
		live.closeInput ();
		EXPECT_EQ (live.wait (), 0) << live.errors ();
	}
	EXPECT_FALSE (readSession (path).processorState.empty ());

	LiveProcess daemon (liveCommand ({"--session", path, "--no-stdin"}));
	ASSERT_TRUE (daemon.started ()) << daemon.errors ();
	daemon.closeInput ();
	// A timed wait answers -1 when the process still runs after the timeout.
	EXPECT_EQ (daemon.wait (1s), -1) << "it runs on without a keyboard";
}

// p starts the transport, so the callback has work to do and its load figures become non-zero.
TEST_F (Live, TheLooperShowsItsOwnCallbackLoadBesideTheServers)
{
	LiveProcess live (liveCommand ({}));
	ASSERT_TRUE (live.started ()) << live.errors ();
	live.send ("p");
	std::map<std::string, double> fields;
	// The assignment inside the lambda keeps the last status read, which the two checks after it
	// use.
	EXPECT_TRUE (eventually ([&] { return (fields = status (live))["looper_load"] > 0.0; }));
	EXPECT_LT (fields["looper_load"], 100.0);
	// The peak must be at least the current load.
	EXPECT_GE (fields["looper_peak"], fields["looper_load"]);
	EXPECT_EQ (live.quit (), 0) << live.errors ();
}

// The title of the application's top-level window ("" when there is none yet).
std::string windowTitle (bw3test::X11Driver& driver)
{
	// Only direct children of the root are searched: with no window manager the application's
	// top-level window is one of them. The first child with a non-empty WM_NAME gives the title.
	std::string title;
	auto tree =
	    xcb_query_tree_reply (driver.connection, xcb_query_tree (driver.connection, driver.screen->root), nullptr);
	if (!tree)
		return title;
	const xcb_window_t* children = xcb_query_tree_children (tree);
	for (int i = 0; i < xcb_query_tree_children_length (tree) && title.empty (); ++i)
	{
		auto name = xcb_get_property_reply (
		    driver.connection,
		    xcb_get_property (driver.connection, 0, children[i], XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 0, 1024), nullptr);
		if (name && xcb_get_property_value_length (name) > 0)
			title.assign (static_cast<const char*> (xcb_get_property_value (name)),
			              static_cast<size_t> (xcb_get_property_value_length (name)));
		// Each xcb reply is malloc-allocated and is freed here; free on a null reply does nothing.
		std::free (name);
	}
	std::free (tree);
	return title;
}

// The title holds the server's figures after "JACK ok: CPU " and the looper's after "  looper: ";
// that marker is 10 characters long, so atof reads the looper's load right after it, and "% (peak
// " must follow.
TEST_F (Live, TheWindowTitleShowsTheLoopersLoadBesideJacks)
{
	bw3test::PrivateXServer display;
	ASSERT_TRUE (display.ready ()) << "Xvfb did not start";
	LiveProcess live (liveCommand ({}, false));
	ASSERT_TRUE (live.started ()) << live.errors ();
	live.send ("p");
	bw3test::X11Driver driver;
	std::string title;
	EXPECT_TRUE (eventually ([&] {
		title = windowTitle (driver);
		const auto looper = title.find ("  looper: ");
		return title.find ("JACK ok: CPU ") != std::string::npos && looper != std::string::npos &&
		       std::atof (title.c_str () + looper + 10) > 0.0 && title.find ("% (peak ", looper) != std::string::npos;
	})) << title;
	EXPECT_EQ (live.quit (), 0) << live.errors ();
}

TEST_F (Live, WhenTheServerStopsItSavesWaitsAndReconnects)
{
	const std::string path = temporaryPath ("restart.bw3live");
	std::remove (path.c_str ());
	// Held in an optional so that the client can be closed before the server stops and opened
	// again under the same name.
	std::optional<TestClient> other;
	other.emplace ("other", TestClient::Options {});
	ASSERT_TRUE (other->isOpen ());
	LiveProcess live (liveCommand ({"--name", "looper", "--session", path, "--master", "--tempo", "100"}));
	ASSERT_TRUE (live.started ()) << live.errors ();
	ASSERT_TRUE (other->connectTo ("looper"));
	live.send ("p");
	ASSERT_TRUE (eventually ([&] { return status (live)["beats"] > 1.0; }));

	// The other client goes before the server stops; the session saved on the loss must still list
	// its five connections.
	other.reset ();
	server.stop ();
	EXPECT_TRUE (live.waitFor ("brindlewave3-live: saved")) << live.errors ();
	EXPECT_TRUE (live.waitFor ("brindlewave3-live: waiting for the JACK server"));
	EXPECT_EQ (readSession (path).connections.size (), 5u);
	// status still answers while the looper waits for the server; the beat read here is the floor
	// the transport must pass after reconnecting.
	const double beatsBefore = status (live)["beats"];

	ASSERT_TRUE (server.start ());
	// Reconnecting is given up to 15 s.
	ASSERT_TRUE (live.waitFor ("brindlewave3-live: the JACK server is back", 15s)) << live.errors ();
	other.emplace ("other", TestClient::Options {});
	ASSERT_TRUE (other->isOpen ());
	EXPECT_TRUE (eventually ([&] { return connectedToLooper (*other); })) << "its connections are made again";
	std::map<std::string, double> after;
	EXPECT_TRUE (eventually ([&] {
		after = status (live);
		return after["master"] == 1 && after["playing"] == 1 && after["beats"] > beatsBefore;
	})) << "the transport goes on from "
	    << beatsBefore << ", now at " << after["beats"];
	// The tempo from --tempo 100 survives the server's restart.
	EXPECT_DOUBLE_EQ (after["tempo"], 100.0);
	EXPECT_EQ (live.quit (), 0) << live.errors ();
}

// With --exit-on-server-loss the looper exits 1 on the loss instead of waiting, and still leaves a
// saved session.
TEST_F (Live, ExitOnServerLossKeepsTheOldWay)
{
	const std::string path = temporaryPath ("exit.bw3live");
	std::remove (path.c_str ());
	LiveProcess live (liveCommand ({"--session", path, "--exit-on-server-loss"}));
	ASSERT_TRUE (live.started ()) << live.errors ();
	server.stop ();
	EXPECT_EQ (live.wait (), 1);
	EXPECT_NE (live.errors ().find ("the JACK server went away"), std::string::npos) << live.errors ();
	EXPECT_FALSE (readSession (path).processorState.empty ());
}

} // namespace
