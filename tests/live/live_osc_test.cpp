// OSC control of brindlewave3-live: every address, what bad messages get, feedback to registered
// addresses, and where it listens.

#include "livefixture.h"
#include "oscclient.h"

#include "paramids.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

using namespace std::chrono_literals;
using bw3test::Live;
using bw3test::liveCommand;
using bw3test::LiveProcess;
using bw3test::OscClient;
using bw3test::temporaryPath;

// The application prints this line followed by the port it bound, so the port is whatever text
// comes after the prefix.
constexpr const char* kOscLine = "brindlewave3-live: OSC on 127.0.0.1 port ";

// The port it took, once it runs; -1 when it did not say.
int startWithOsc (LiveProcess& live)
{
	// The OSC line is looked for first, then started() waits for the line that says the
	// application runs; either one missing gives -1.
	const auto line = live.waitFor (kOscLine);
	if (!line || !live.started ())
		return -1;
	// For "…port 57120" the rest of the line is "57120"; std::stoi throws when no digits follow.
	return std::stoi (line->substr (std::string (kOscLine).size ()));
}

// Adds nothing to Live; it only gives these tests a suite name of their own.
class Osc : public Live
{};

TEST_F (Osc, EveryAddressDoesWhatItsTypedCommandDoes)
{
	const std::string session = temporaryPath ("osc.bw3live");
	const std::string recording = temporaryPath ("osc_record.wav");
	std::remove (session.c_str ());
	std::remove (recording.c_str ());
	// Port 0 lets the system pick a free port, which startWithOsc reads back from the output.
	LiveProcess live (liveCommand ({"--osc-port", "0", "--session", session}));
	const int port = startWithOsc (live);
	ASSERT_GT (port, 0) << live.errors ();
	OscClient osc (port);

	// Each case sends once, then holds is polled until it is true or eventually gives up.
	struct Case
	{
		const char* name;
		std::function<void ()> send;
		std::function<bool ()> holds;
	};
	// field and expected are copied into the returned lambda because it outlives this call; live
	// is held by reference and the tolerance is 1e-6.
	const auto statusIs = [&] (const char* field, double expected) {
		return [&, field, expected] { return std::abs (status (live)[field] - expected) < 1e-6; };
	};
	// The whole reply line is compared, e.g. id "26" with "0.750000" must read "value 26
	// 0.750000".
	const auto valueIs = [&] (const std::string& id, const std::string& expected) {
		return [&, id, expected] { return value (live, id) == "value " + id + " " + expected; };
	};
	// Each poll waits up to 100ms; waitFor passes over earlier lines, so the wanted line must come
	// after the last line already consumed.
	const auto printed = [&] (const std::string& prefix) {
		return [&, prefix] { return live.waitFor (prefix, 100ms).has_value (); };
	};
	// The cases run in order and lean on one another: stop follows play, and "record stop" ends
	// the take that "record" began.
	const std::vector<Case> cases = {
	    {"tempo", [&] { osc.send ("/bw3/tempo", "f", {97.5}); }, statusIs ("tempo", 97.5)},
	    {"tempo as an integer", [&] { osc.send ("/bw3/tempo", "i", {98}); }, statusIs ("tempo", 98.0)},
	    {"locate", [&] { osc.send ("/bw3/locate", "f", {8.0}); }, statusIs ("beats", 8.0)},
	    {"play", [&] { osc.send ("/bw3/play"); }, statusIs ("playing", 1)},
	    {"stop", [&] { osc.send ("/bw3/stop"); }, statusIs ("playing", 0)},
	    {"param by id", [&] { osc.send ("/bw3/param/26", "f", {0.75}); }, valueIs ("26", "0.750000")},
	    {"param by name", [&] { osc.send ("/bw3/param/Loop1_dry_wet", "f", {0.25}); }, valueIs ("28", "0.250000")},
	    {"param by a one-word title", [&] { osc.send ("/bw3/param/Loop2", "f", {1.0}); }, valueIs ("1", "1.000000")},
	    {"learn", [&] { osc.send ("/bw3/learn", "i", {29}); },
	     printed ("learn: move a MIDI controller for parameter 29")},
	    {"save", [&] { osc.send ("/bw3/save"); }, printed ("brindlewave3-live: saved " + session)},
	    {"record", [&] { osc.send ("/bw3/record", "s", {}, {recording}); },
	     printed ("record: recording to " + recording)},
	    {"record stop", [&] { osc.send ("/bw3/record", "s", {}, {"stop"}); }, printed ("record: wrote ")},
	    {"tap",
	     [&] {
		     // Two taps 300ms apart mean 60000 / 300 = 200 bpm; the check only asks for more than
		     // the 98 left by the integer case and at most 999, since timing varies.
		     osc.send ("/bw3/tap");
		     std::this_thread::sleep_for (300ms);
		     osc.send ("/bw3/tap");
	     },
	     [&] {
		     const double tempo = status (live)["tempo"];
		     return tempo > 98.5 && tempo <= 999.0;
	     }},
	};
	for (const Case& c : cases)
	{
		// The trace names the case in any failure reported inside the loop.
		SCOPED_TRACE (c.name);
		c.send ();
		EXPECT_TRUE (eventually (c.holds));
	}

	// stop ran earlier, so the single string reply must begin with "status playing=0 ".
	osc.send ("/bw3/status");
	const auto reply = osc.next ("/bw3/status");
	ASSERT_TRUE (reply);
	ASSERT_EQ (reply->types, "s");
	EXPECT_EQ (reply->texts[0].rfind ("status playing=0 ", 0), 0u) << reply->texts[0];
	// None of the addresses above may have produced an error reply.
	EXPECT_FALSE (osc.next ("/bw3/error", 200ms)) << "no address above was refused";
	EXPECT_EQ (live.quit (), 0) << live.errors ();
	// The take started by /bw3/record and ended by "record stop" must be on disk and readable
	// after quitting.
	EXPECT_EQ (::access (recording.c_str (), R_OK), 0);
}

TEST_F (Osc, BadMessagesGetAnErrorAndChangeNothing)
{
	LiveProcess live (liveCommand ({"--osc-port", "0", "--tempo", "100"}));
	const int port = startWithOsc (live);
	ASSERT_GT (port, 0) << live.errors ();
	OscClient osc (port);
	// Set from the keyboard, so the end of the test can show that no bad message moved it.
	live.send ("set 26 0.5");
	ASSERT_EQ (value (live, "26"), "value 26 0.500000");

	struct Case
	{
		const char* path;
		std::string types;
		std::vector<double> numbers;
		std::vector<std::string> texts;
		const char* reason;
	};
	// Each reason is only a substring that the error text must contain; ids run from 0 to 66, so
	// 999 is refused.
	const std::vector<Case> cases = {
	    {"/bw3/tempo", "s", {}, {"fast"}, "wants one number"},
	    {"/bw3/tempo", "", {}, {}, "wants one number"},
	    {"/bw3/tempo", "ff", {90, 91}, {}, "wants one number"},
	    {"/bw3/tempo", "f", {5000}, {}, "/bw3/tempo: tempo: tempo 5000 is outside 1-999 bpm"},
	    {"/bw3/tempo", "f", {0}, {}, "outside 1-999 bpm"},
	    {"/bw3/locate", "f", {-4}, {}, "position -4 is outside 0-"},
	    {"/bw3/play", "i", {1}, {}, "takes no arguments"},
	    {"/bw3/nothing", "f", {1}, {}, "unknown address"},
	    {"/elsewhere", "", {}, {}, "they begin with /bw3/"},
	    {"/bw3/param/26", "f", {1.5}, {}, "value 1.5 is outside 0-1"},
	    {"/bw3/param/26", "s", {}, {"half"}, "wants one number from 0 to 1"},
	    {"/bw3/param/999", "f", {0.5}, {}, "parameter id 999 is outside 0-66"},
	    {"/bw3/param/NoSuchName", "f", {0.5}, {}, "no parameter with this id or name"},
	    {"/bw3/learn", "s", {}, {"26"}, "wants a parameter id"},
	    {"/bw3/learn", "f", {26.5}, {}, "not a whole number"},
	    {"/bw3/record", "s", {}, {"two words.wav"}, "without blanks"},
	    {"/bw3/record", "f", {1}, {}, "wants one string"},
	    {"/bw3/export", "s", {}, {temporaryPath ("nothing.wav")}, "no loop plays"},
	    {"/bw3/register", "s", {}, {"osc.tcp://127.0.0.1:9/"}, "numeric address"},
	    {"/bw3/register", "s", {}, {"osc.udp://localhost:9/"}, "numeric address"},
	    {"/bw3/register", "s", {}, {"osc.udp://"}, "numeric address"},
	    {"/bw3/register", "s", {}, {"osc.udp://127.0.0.1/"}, "numeric address"},
	    {"/bw3/register", "s", {}, {"osc.udp://127.0.0.1:" + std::to_string (port) + "/"}, "the looper's own address"},
	    {"/bw3/unregister", "s", {}, {"osc.udp://127.0.0.1:9/"}, "not registered"},
	};
	// The same checks as typed commands, with the same words.
	for (const auto& c : cases)
	{
		SCOPED_TRACE (std::string (c.path) + " " + c.types);
		osc.send (c.path, c.types, c.numbers, c.texts);
		// Every bad message must get an /bw3/error reply; without one the test stops here rather
		// than read texts[0] of nothing.
		const auto reply = osc.next ("/bw3/error");
		ASSERT_TRUE (reply);
		ASSERT_EQ (reply->types, "s");
		EXPECT_NE (reply->texts[0].find (c.reason), std::string::npos) << reply->texts[0];
	}
	// An error is never answered: two loopers would answer each other's for ever.
	osc.send ("/bw3/error", "s", {}, {"/bw3/beat: unknown address"});
	// No /bw3/error may come back within 300ms.
	EXPECT_FALSE (osc.next ("/bw3/error", 300ms));

	// After all refused messages the state is still what the command line and the keyboard set:
	// tempo 100, position 0, stopped, 26 at 0.5, 1 at 0.
	const auto after = status (live);
	EXPECT_EQ (after.at ("tempo"), 100.0);
	EXPECT_EQ (after.at ("beats"), 0.0);
	EXPECT_EQ (after.at ("playing"), 0.0);
	EXPECT_EQ (value (live, "26"), "value 26 0.500000");
	EXPECT_EQ (value (live, "1"), "value 1 0.000000");
	EXPECT_EQ (live.quit (), 0) << live.errors ();
}

TEST_F (Osc, ARegisteredAddressFollowsParametersTransportAndPositionAtMost30TimesASecond)
{
	LiveProcess live (liveCommand ({"--osc-port", "0", "--tempo", "120"}));
	const int port = startWithOsc (live);
	ASSERT_GT (port, 0) << live.errors ();
	OscClient follower (port);
	// The follower registers its own URL, so feedback goes back to the same client.
	follower.send ("/bw3/register", "s", {}, {follower.url ()});

	// At first the whole state.
	const auto& first = follower.collect (500ms);
	// The first dump counts only /bw3/param/ messages carrying one float; there must be one per
	// parameter.
	int parameters = 0;
	for (const auto& message : first)
		parameters += message.path.rfind ("/bw3/param/", 0) == 0 && message.types == "f";
	EXPECT_EQ (parameters, bw3::kParamCount);
	// The dump also carries the transport: playing as the integer 0 and the tempo 120 given on the
	// command line.
	const auto playing = follower.next ("/bw3/playing", 0ms);
	ASSERT_TRUE (playing);
	EXPECT_EQ (playing->types, "i");
	EXPECT_EQ (playing->numbers[0], 0);
	const auto tempo = follower.next ("/bw3/tempo", 0ms);
	ASSERT_TRUE (tempo);
	EXPECT_EQ (tempo->numbers[0], 120.0);
	// After forget(), the checks below look at what arrives from here on.
	follower.forget ();

	// Then what changes, whoever changed it.
	live.send ("set 26 0.25");
	const auto changed = follower.next ("/bw3/param/26");
	ASSERT_TRUE (changed);
	EXPECT_FLOAT_EQ (static_cast<float> (changed->numbers[0]), 0.25f);
	// A second client that never registered changes the tempo: the follower hears of it, the
	// sender itself does not.
	OscClient controller (port);
	controller.send ("/bw3/tempo", "f", {90});
	const auto newTempo = follower.next ("/bw3/tempo");
	ASSERT_TRUE (newTempo);
	EXPECT_EQ (newTempo->numbers[0], 90.0);
	EXPECT_FALSE (controller.next ("/bw3/tempo", 200ms)) << "only registered addresses get feedback";

	live.send ("play");
	const auto started = follower.next ("/bw3/playing");
	ASSERT_TRUE (started);
	EXPECT_EQ (started->numbers[0], 1);
	follower.forget ();
	// Over 2 seconds at 30 a second there are at most 60 beat messages; 61 allows one more at the
	// window's edge, and 20 is the floor.
	const auto& rolling = follower.collect (2000ms);
	std::vector<double> beats;
	for (const auto& message : rolling)
		if (message.path == "/bw3/beat")
			beats.push_back (message.numbers[0]);
	EXPECT_GE (beats.size (), 20u) << "the position is sent while it moves";
	EXPECT_LE (beats.size (), 61u) << "at most 30 a second";
	// The position only moves forward while rolling, so the beats arrive in order.
	EXPECT_TRUE (std::is_sorted (beats.begin (), beats.end ()));
	EXPECT_FALSE (std::count_if (rolling.begin (), rolling.end (), [] (const auto& m) {
		return m.path.rfind ("/bw3/param/", 0) == 0;
	})) << "unchanged parameters are not sent again";

	// The number of registered addresses is bounded.
	std::vector<std::unique_ptr<OscClient>> others;
	// Seven more clients join the follower, making 8 registered; the ninth must be refused.
	for (size_t i = 1; i < 8; ++i)
	{
		others.push_back (std::make_unique<OscClient> (port));
		others.back ()->send ("/bw3/register", "s", {}, {others.back ()->url ()});
	}
	OscClient ninth (port);
	ninth.send ("/bw3/register", "s", {}, {ninth.url ()});
	const auto refused = ninth.next ("/bw3/error");
	ASSERT_TRUE (refused);
	EXPECT_NE (refused->texts[0].find ("8 addresses are registered already"), std::string::npos);
	// Unregistering the follower frees one place, and the ninth's next registration gets the state
	// dump with its tempo.
	follower.send ("/bw3/unregister", "s", {}, {follower.url ()});
	ninth.send ("/bw3/register", "s", {}, {ninth.url ()});
	EXPECT_TRUE (ninth.next ("/bw3/tempo")) << "a freed place is taken";
	EXPECT_EQ (live.quit (), 0) << live.errors ();
}

// The socket's local address in the kernel's table: "0100007F:PORT" is 127.0.0.1.
std::string boundAddress (int port)
{
	// Each row of /proc/net/udp starts with a slot number and the local address as hex IP, a colon
	// and a hex port.
	std::ifstream table ("/proc/net/udp");
	std::string line;
	char wanted[8];
	// Port 57120 gives ":DF20", 5 characters, which fits the 8-byte buffer with its terminator.
	std::snprintf (wanted, sizeof wanted, ":%04X", port);
	while (std::getline (table, line))
	{
		std::istringstream fields (line);
		std::string slot;
		std::string local;
		fields >> slot >> local;
		// Only the last 5 characters are matched; the header row's "local_address" never matches,
		// and the part before the colon is returned.
		if (local.size () > 5 && local.substr (local.size () - 5) == wanted)
			return local.substr (0, local.size () - 5);
	}
	// An empty string means no UDP socket with that port was found.
	return {};
}

TEST_F (Osc, ListensOnThisMachineOnlyUnlessAnAddressIsGiven)
{
	LiveProcess live (liveCommand ({"--osc-port", "0"}));
	const int port = startWithOsc (live);
	ASSERT_GT (port, 0) << live.errors ();
	EXPECT_EQ (boundAddress (port), "0100007F");
	EXPECT_EQ (live.quit (), 0) << live.errors ();

	LiveProcess everywhere (liveCommand ({"--osc-port", "0", "--osc-bind", "0.0.0.0"}));
	const auto line = everywhere.waitFor ("brindlewave3-live: OSC on 0.0.0.0 port ");
	ASSERT_TRUE (line) << everywhere.errors ();
	EXPECT_EQ (boundAddress (std::stoi (line->substr (line->rfind (' ') + 1))), "00000000");
	EXPECT_EQ (everywhere.quit (), 0) << everywhere.errors ();

	LiveProcess named (liveCommand ({"--osc-port", "0", "--osc-bind", "localhost"}));
	// A host name is refused: the process ends with exit code 1 and says why on its error stream.
	EXPECT_EQ (named.wait (), 1);
	EXPECT_NE (named.errors ().find ("'localhost' is not a numeric IP address"), std::string::npos) << named.errors ();
}

TEST_F (Osc, TheCommandLineToolsOfLibloReachIt)
{
	LiveProcess live (liveCommand ({"--osc-port", "0"}));
	const int port = startWithOsc (live);
	ASSERT_GT (port, 0) << live.errors ();
	const std::string command = "oscsend 127.0.0.1 " + std::to_string (port) + " /bw3/tempo f 133.25";
	// oscsend is liblo's command line tool; std::system returns 0 when it succeeded.
	ASSERT_EQ (std::system (command.c_str ()), 0) << command;
	// 133.25 is exact in both float and double, so an exact comparison is enough.
	EXPECT_TRUE (eventually ([&] { return status (live)["tempo"] == 133.25; }));
	EXPECT_EQ (live.quit (), 0) << live.errors ();
}

} // namespace
