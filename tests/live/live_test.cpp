// brindlewave3-live against a real JACK server (dummy driver) and a JACK client of the test's own.

#include "livefixture.h"
#include "loopcheck.h"

#include "app/filereplacer.h"
#include "app/session.h"
#include "host/commands.h"
#include "host/wav.h"
#include "paramids.h"
#include "support/x11driver.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;
using bw3test::fields;
using bw3test::JackServer;
using bw3test::kBar;
using bw3test::kBeat;
using bw3test::kFade;
using bw3test::kRate;
using bw3test::Live;
using bw3test::liveCommand;
using bw3test::LiveProcess;
using bw3test::readSession;
using bw3test::temporaryPath;
using bw3test::TestClient;

// Periods of 1024 frames: on a loaded machine 64-frame periods come back late now and then, and
// the engine answers the skipped cycle with a resync, which is not what this test is about.
class LiveCapture : public ::testing::Test
{
protected:
	// A fatal failure in SetUp keeps the test body from running, so no test talks to a server that
	// did not start.
	void SetUp () override { ASSERT_TRUE (server.ready ()) << "jackd -d dummy did not start"; }

	// No extra server arguments and 1024-frame periods; the same period is passed as 1024 to the
	// loop check below.
	JackServer server {{}, 1024};
};

TEST_F (LiveCapture, TheLoopCapturesThroughJackAsInTheEngine)
{
	TestClient::Options options;
	options.timebaseMaster = true;
	// Room for six bars of returned samples; recording stops at five.
	options.recordCapacity = static_cast<size_t> (6 * kBar);
	TestClient client ("counter", options);
	ASSERT_TRUE (client.isOpen ());
	LiveProcess live (liveCommand ({"--name", "looper"}));
	ASSERT_TRUE (live.started ()) << live.errors ();
	ASSERT_TRUE (client.connectTo ("looper"));
	// Loop size value 0 chooses one bar, the length that checkRecordedOneBarLoop is asked to find.
	live.send ("set " + std::to_string (bw3::kLoopSize) + " 0"); // one bar

	client.startRecording ();
	jack_transport_start (client.client ());
	// Switched on a third of the way into the second bar, so the loop must start on a later beat,
	// after more than one bar of input.
	ASSERT_TRUE (client.waitForFrame (kBar + kBar / 3));
	live.send ("set " + std::to_string (bw3::kLoopOn) + " 1");
	ASSERT_TRUE (client.waitForFrame (5 * kBar));
	client.stopRecording ();
	EXPECT_EQ (live.quit (), 0) << live.errors ();

	// The output comes back `latency` frames later than the plug-in made it: the period that the
	// feedback connection through the application costs, as the server reports for our input.
	const auto& frames = client.frames ();
	const auto& left = client.left ();
	// Before the loop plays (frames below kBar) the output is the counter coming back, and a
	// counter value v stands for frame v - 1. Each sample gives its frame minus that, e.g. frame
	// 3072 bringing back 2049 gives 1024; the most frequent difference is taken, so a few late
	// periods do not move it.
	std::map<std::int64_t, int> latencies;
	for (size_t i = 0; i < client.recorded (); ++i)
		if (frames[i] >= 0 && left[i] >= 1.f && frames[i] < kBar)
			++latencies[frames[i] - (std::lround (left[i]) - 1)];
	ASSERT_FALSE (latencies.empty ());
	const auto usual = std::max_element (latencies.begin (), latencies.end (),
	                                     [] (const auto& a, const auto& b) { return a.second < b.second; });
	const std::int64_t latency = usual->first;
	jack_latency_range_t reported {};
	// The capture latency that the server reports for the client's own input port, the third
	// accepted answer.
	jack_port_get_latency_range (jack_port_by_name (client.client (), "counter:in_1"), JackCaptureLatency, &reported);
	// Accepted: no delay, one period, or what the server reports.
	EXPECT_TRUE (latency == 0 || latency == 1024 || latency == static_cast<std::int64_t> (reported.max))
	    << "latency " << latency << ", reported " << reported.max;

	// Given the measured latency, the period and the beat, bar and crossfade lengths; the fields
	// it returns are checked below.
	const bw3test::RecordedLoop loop =
	    bw3test::checkRecordedOneBarLoop (frames, left, client.recorded (), latency, 1024, {kBeat, kBar, kFade});
	EXPECT_GT (loop.start, kBar) << "the loop starts on a beat after a bar of input";
	EXPECT_EQ (loop.start % kBeat, 0);
	// At least two bars of loop playback, less one beat of slack, lie in the recording.
	EXPECT_GE (loop.lastPosition, loop.start + 2 * kBar - kBeat) << "two bars of the loop recorded";
	// On failure the message shows the first unexplained sample's frame and value, with -1 and 0
	// when there is none.
	EXPECT_EQ (loop.unexplained, 0)
	    << client.xruns () << " xruns; loop from " << loop.start << ", first at recorded sample "
	    << loop.firstUnexplained << " (frame "
	    << (loop.firstUnexplained >= 0 ? frames[static_cast<size_t> (loop.firstUnexplained)] : -1) << ", value "
	    << (loop.firstUnexplained >= 0 ? left[static_cast<size_t> (loop.firstUnexplained)] : 0.f) << ")";
	// Periods that the machine delivered late (xruns) are few, or the check would say little.
	EXPECT_LT (loop.late * 50, loop.checked) << loop.late << " of " << loop.checked << " samples came back late";
}

TEST_F (Live, RendersOfflineThroughTheSameEngine)
{
	bw3host::Audio input;
	input.sampleRate = kRate;
	// Four bars of a counter: left carries n + 1 at frame n and right its negative, so each output
	// sample shows which input frame it came from.
	input.channels.assign (2, std::vector<float> (static_cast<size_t> (4 * kBar)));
	for (size_t n = 0; n < input.frames (); ++n)
	{
		input.channels[0][n] = static_cast<float> (n + 1);
		input.channels[1][n] = -static_cast<float> (n + 1);
	}
	const std::string in = temporaryPath ("counter.wav");
	const std::string out = temporaryPath ("rendered.wav");
	const std::string timeline = temporaryPath ("render.timeline");
	std::string error;
	ASSERT_TRUE (bw3host::writeWav (in, input, error)) << error;
	// The temporary stream writes and closes the file before the render starts. Parameter 0, loop
	// 1's switch, goes to 1 at 5.5, and the loop is expected to begin at 6 * kBeat.
	std::ofstream (timeline) << "0 param 4 0\n5.5 param 0 1\n";

	// --no-jack renders the file offline; the fixture's server is not used.
	std::vector<std::string> command = liveCommand ({"--no-jack", "--render", in, out, "--timeline", timeline}, false);
	LiveProcess live (command);
	ASSERT_EQ (live.wait (), 0) << live.errors ();
	bw3host::Audio output;
	ASSERT_TRUE (bw3host::readWav (out, output, error)) << error;
	// The render keeps the input's length.
	ASSERT_EQ (output.frames (), input.frames ());
	EXPECT_EQ (bw3test::expectOneBarLoop (output.channels[0], 0, {kBeat, kBar, kFade}), 6 * kBeat);
}

// The looper's own --tempo 90 gives way to the master's 140 as soon as it follows, even before the
// transport rolls.
TEST_F (Live, FollowsTheTimebaseMasterThroughStartStopAndRelocation)
{
	TestClient::Options options;
	options.timebaseMaster = true;
	options.tempo = 140.0;
	TestClient master ("master", options);
	ASSERT_TRUE (master.isOpen ());
	LiveProcess live (liveCommand ({"--tempo", "90"}));
	ASSERT_TRUE (live.started ()) << live.errors ();

	auto stopped = status (live);
	EXPECT_EQ (stopped["following"], 1);
	EXPECT_EQ (stopped["playing"], 0);
	EXPECT_DOUBLE_EQ (stopped["tempo"], 140.0);

	jack_transport_start (master.client ());
	ASSERT_TRUE (master.waitForFrame (kRate / 4));
	EXPECT_TRUE (eventually ([&] {
		auto rolling = status (live);
		// samples beyond a quarter second show that the looper's position moves with the master's.
		return rolling["playing"] == 1 && rolling["samples"] > kRate / 4;
	}));

	jack_transport_stop (master.client ());
	const std::int64_t target = 10 * kRate; // 10 s: beat 23⅓ at 140 bpm
	// Stopped first, so that the located position stays put and can be compared exactly.
	jack_transport_locate (master.client (), static_cast<jack_nframes_t> (target));
	std::map<std::string, double> located;
	EXPECT_TRUE (eventually ([&] {
		located = status (live);
		// Equality on samples is exact because the transport stands at the located frame.
		return located["playing"] == 0 && located["samples"] == target;
	}));
	EXPECT_NEAR (located["beats"], 10.0 * 140.0 / 60.0, 1e-3);
	EXPECT_EQ (located["bar"], 6); // beat 23⅓ lies in bar 6 (beats 20-24)

	EXPECT_EQ (live.quit (), 0) << live.errors ();
}

// With --master the looper gives other clients its tempo, and its p command starts the JACK
// transport.
TEST_F (Live, AsTimebaseMasterItGivesOthersItsTempoAndStarts)
{
	LiveProcess live (liveCommand ({"--master", "--tempo", "90"}));
	ASSERT_TRUE (live.started ()) << live.errors ();
	TestClient follower ("follower", {});
	ASSERT_TRUE (follower.isOpen ());
	live.send ("p");
	// Up to 10 s for the follower to see a tenth of a second of frames.
	ASSERT_TRUE (follower.waitForFrame (kRate / 10, 10s));
	jack_position_t position {};
	EXPECT_EQ (jack_transport_query (follower.client (), &position), JackTransportRolling);
	ASSERT_TRUE (position.valid & JackPositionBBT);
	EXPECT_DOUBLE_EQ (position.beats_per_minute, 90.0);
	// following is 1 even as master: the looper reads its own position back from the transport.
	EXPECT_EQ (status (live)["following"], 1) << "its own position comes back through the JACK transport";
	EXPECT_EQ (live.quit (), 0) << live.errors ();
}

TEST_F (Live, MidiLearnMapsAControllerToAParameterTheSessionKeepsItAndMidiStartsTheClock)
{
	const std::string session = temporaryPath ("learn.bw3live");
	std::remove (session.c_str ());
	// The parameter id as text, used both in the commands and in the looper's answers.
	const auto dryWet = std::to_string (bw3::kLoopDryWet + 1);
	TestClient client ("midi", {});
	ASSERT_TRUE (client.isOpen ());
	{
		LiveProcess live (liveCommand ({"--name", "looper", "--session", session}));
		ASSERT_TRUE (live.started ()) << live.errors ();
		ASSERT_TRUE (client.connectTo ("looper"));
		live.send ("learn " + dryWet);
		ASSERT_TRUE (live.waitFor ("learn:"));
		// The channel argument counts from 0: channel 2 here is reported as channel 3, while the
		// session stores 2. The value 10 of the learning message is not checked.
		client.sendControlChange (2, 21, 10);
		EXPECT_TRUE (live.waitFor ("learned channel 3 cc 21 -> parameter " + dryWet));
		client.sendControlChange (2, 21, 127);
		// CC value 127 is the top of the range and must give exactly 1; values print with six
		// decimals.
		EXPECT_TRUE (eventually ([&] { return value (live, dryWet) == "value " + dryWet + " 1.000000"; }));
		EXPECT_EQ (live.quit (), 0) << live.errors ();
	}
	const bw3live::Session saved = readSession (session);
	ASSERT_EQ (saved.midiAssignments.size (), 1u);
	// The assignment holds the 0-based channel, the controller number and the parameter id.
	EXPECT_EQ (saved.midiAssignments[0],
	           (bw3live::MidiAssignment {2, 21, static_cast<std::uint32_t> (std::stoi (dryWet))}));

	LiveProcess again (liveCommand ({"--name", "looper", "--session", session}));
	ASSERT_TRUE (again.started ()) << again.errors ();
	// The new process has new ports, so the test client connects again; the controller then works
	// without learning anew.
	ASSERT_TRUE (client.connectTo ("looper"));
	client.sendControlChange (2, 21, 0);
	EXPECT_TRUE (eventually ([&] { return value (again, dryWet) == "value " + dryWet + " 0.000000"; }));

	// MIDI start and stop run the own clock.
	client.sendRealtime (0xfa);
	EXPECT_TRUE (eventually ([&] { return status (again)["playing"] == 1; }));
	client.sendRealtime (0xfc);
	EXPECT_TRUE (eventually ([&] { return status (again)["playing"] == 0; }));
	EXPECT_EQ (again.quit (), 0) << again.errors ();
}

TEST_F (Live, ASessionSavedAndLoadedGivesTheSameStateBytes)
{
	const std::string path = temporaryPath ("roundtrip.bw3live");
	std::remove (path.c_str ());
	TestClient other ("other", {});
	ASSERT_TRUE (other.isOpen ());
	{
		LiveProcess live (liveCommand ({"--name", "looper", "--session", path, "--tempo", "97"}));
		ASSERT_TRUE (live.started ()) << live.errors ();
		ASSERT_TRUE (other.connectTo ("looper"));
		// Three edits before quit; parameter 26 is read back after the reload.
		live.send ("set 5 0.3");
		live.send ("set 26 0.75");
		live.send ("set 57 1");
		ASSERT_EQ (live.quit (), 0) << live.errors ();
	}
	const bw3live::Session first = readSession (path);
	EXPECT_EQ (first.tempo, 97.0);
	EXPECT_EQ (first.connections.size (), 5u) << "four audio connections and the MIDI one";

	// The edits are in the state: a fresh session's differs.
	const std::string freshPath = temporaryPath ("fresh.bw3live");
	std::remove (freshPath.c_str ());
	LiveProcess fresh (liveCommand ({"--name", "fresh", "--session", freshPath}));
	ASSERT_TRUE (fresh.started ());
	ASSERT_EQ (fresh.quit (), 0);
	// A session saved without edits must differ, or the equal states below would prove nothing.
	EXPECT_NE (readSession (freshPath).processorState, first.processorState);

	// No --tempo this time: the 97 in the second save can only come from the loaded session.
	LiveProcess live (liveCommand ({"--name", "looper", "--session", path}));
	ASSERT_TRUE (live.waitFor ("brindlewave3-live: restored")) << live.errors ();
	ASSERT_TRUE (live.started ()) << live.errors ();
	live.send ("get 26");
	EXPECT_EQ (value (live, "26"), "value 26 0.750000");
	ASSERT_EQ (live.quit (), 0) << live.errors ();
	const bw3live::Session second = readSession (path);
	// Loading and saving again must give the same state bytes, not just the same parameter values.
	EXPECT_EQ (second.processorState, first.processorState);
	EXPECT_EQ (second.controllerState, first.controllerState);
	EXPECT_EQ (second.connections, first.connections) << "the connections are restored";
	EXPECT_EQ (second.tempo, 97.0);
}

TEST_F (Live, ADamagedOrForeignSessionIsRefusedAndLeftAsItIs)
{
	const std::string path = temporaryPath ("damaged.bw3live");
	std::remove (path.c_str ());
	{
		LiveProcess live (liveCommand ({"--session", path}));
		ASSERT_TRUE (live.started ()) << live.errors ();
		ASSERT_EQ (live.quit (), 0);
	}
	// The file as the looper wrote it, the base of the damaged variants.
	bw3live::Bytes good;
	std::string error;
	ASSERT_TRUE (bw3live::readFile (path, good, error));
	bw3live::Session session = readSession (path);
	// Flipping the first byte of the class id and encoding again gives a well-formed file for a
	// different plug-in, so only the class check can refuse it.
	session.processorClass[0] ^= 0xff;
	const bw3live::Bytes otherPlugin = bw3live::encodeSession (session);
	// Read again so that this variant keeps the right class and differs only in a state of seven
	// 0x55 bytes.
	session = readSession (path);
	session.processorState.assign (7, 0x55);
	const bw3live::Bytes badState = bw3live::encodeSession (session);

	struct Case
	{
		const char* name;
		bw3live::Bytes bytes;
		const char* reason;
	};
	bw3live::Bytes flipped = good;
	// One bit in the middle byte: the layout stays intact and only the checksum can catch it.
	flipped[flipped.size () / 2] ^= 0x10;
	// The last three bytes dropped; good must be at least that long.
	const bw3live::Bytes cut (good.begin (), good.begin () + static_cast<long> (good.size () - 3));
	const std::string text = "<project>not a session</project>\n";
	const std::vector<Case> cases = {
	    {"one bit flipped", flipped, "checksum"},
	    {"cut short", cut, "cut short"},
	    {"foreign file", bw3live::Bytes (text.begin (), text.end ()), "not a Brindlewave3 Live session"},
	    {"another plug-in", otherPlugin, "another plug-in"},
	    {"a state the plug-in refuses", badState, "does not accept"},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE (c.name);
		// Each case is written atomically, so every run meets a whole file.
		ASSERT_TRUE (bw3live::writeFileAtomically (path, c.bytes, error)) << error;
		LiveProcess live (liveCommand ({"--session", path}));
		EXPECT_EQ (live.wait (), 1);
		EXPECT_NE (live.errors ().find (c.reason), std::string::npos) << live.errors ();
		EXPECT_NE (live.errors ().find ("left as it is"), std::string::npos) << live.errors ();
		bw3live::Bytes after;
		ASSERT_TRUE (bw3live::readFile (path, after, error));
		// The refused file must be byte for byte what was written: the looper neither repairs nor
		// replaces it.
		EXPECT_EQ (after, c.bytes) << "the file was overwritten";
	}
}

// SIGTERM ends the process like quit: exit 0 and a session from which parameter 29's change is
// restored.
TEST_F (Live, SigtermWhilePlayingLeavesAValidSession)
{
	const std::string path = temporaryPath ("sigterm.bw3live");
	std::remove (path.c_str ());
	LiveProcess live (liveCommand ({"--session", path}));
	ASSERT_TRUE (live.started ()) << live.errors ();
	live.send ("p");
	live.send ("set 0 1");
	live.send ("set 29 0.25");
	EXPECT_TRUE (eventually ([&] { return status (live)["playing"] == 1; }));
	EXPECT_EQ (value (live, "29"), "value 29 0.250000");
	live.signal (SIGTERM);
	EXPECT_EQ (live.wait (), 0) << live.errors ();
	const bw3live::Session saved = readSession (path);
	EXPECT_FALSE (saved.processorState.empty ());

	LiveProcess again (liveCommand ({"--session", path}));
	ASSERT_TRUE (again.waitFor ("brindlewave3-live: restored")) << again.errors ();
	EXPECT_EQ (value (again, "29"), "value 29 0.250000");
	EXPECT_EQ (again.quit (), 0);
}

// Another client changes the server's period to 256 frames while the looper runs.
TEST_F (Live, FollowsAChangeOfThePeriodSize)
{
	LiveProcess live (liveCommand ({"--name", "looper"}));
	ASSERT_TRUE (live.started ()) << live.errors ();
	TestClient client ("resizer", {});
	ASSERT_TRUE (client.isOpen ());
	ASSERT_EQ (jack_set_buffer_size (client.client (), 256), 0);
	EXPECT_TRUE (live.waitFor ("brindlewave3-live: now 48000 Hz, periods of 256 frames"));
	// The silent count right after the change; starting the transport must not raise it.
	const double silentAfterChange = status (live)["silent"];
	live.send ("p");
	std::map<std::string, double> after;
	EXPECT_TRUE (eventually ([&] { return (after = status (live))["samples"] > 0; }));
	EXPECT_EQ (after["silent"], silentAfterChange) << "every period after the change reaches the plug-in";
	EXPECT_EQ (live.quit (), 0) << live.errors ();
}

TEST_F (Live, TheWindowShowsTheEditor)
{
	bw3test::PrivateXServer display;
	ASSERT_TRUE (display.ready ()) << "Xvfb did not start";
	const std::string picture = std::string (BW3_TEST_OUTPUT_DIR) + "/live_window.png";
	std::remove (picture.c_str ());
	LiveProcess live (liveCommand ({"--tempo", "128"}, false));
	ASSERT_TRUE (live.started ()) << live.errors ();
	EXPECT_EQ (status (live)["playing"], 0);
	// A click on the transport bar starts the transport (no window manager: the window is at 0, 0).
	// The server is ours alone, so the pointer moves no other test's window.
	bw3test::X11Driver driver;
	// The editor is 712 pixels high and the transport bar 24 below it, so y = 724 is the middle of
	// the bar.
	driver.fakeMotion (100, 712 + 12);
	driver.press ();
	driver.release ();
	EXPECT_TRUE (eventually ([&] { return status (live)["playing"] == 1; }));

	// The editor's own size setting resizes the window, the bar staying below the view.
	const std::string larger = std::string (BW3_TEST_OUTPUT_DIR) + "/live_window_150.png";
	// At 150 % the window is 504 by 1068 plus the bar, 1.5 times the 336 by 712 editor, while the
	// 24-pixel bar keeps its height.
	live.send ("set " + std::to_string (bw3::kViewSize) + " " + std::to_string (bw3host::viewSizeValue (150)));
	// The pause lets the window take the new size before the screenshot.
	std::this_thread::sleep_for (300ms);
	live.send ("screenshot " + larger);
	// value_or turns a missing answer into an empty string, so a timeout fails the comparison
	// instead of throwing.
	ASSERT_EQ (live.waitFor ("screenshot").value_or (""), "screenshot " + larger);
	cairo_surface_t* zoomed = cairo_image_surface_create_from_png (larger.c_str ());
	EXPECT_EQ (cairo_image_surface_get_width (zoomed), 504);
	EXPECT_EQ (cairo_image_surface_get_height (zoomed), 1068 + 24);
	cairo_surface_destroy (zoomed);
	// Back to 100 % for the main picture.
	live.send ("set " + std::to_string (bw3::kViewSize) + " " + std::to_string (bw3host::viewSizeValue (100)));
	std::this_thread::sleep_for (300ms);

	live.send ("screenshot " + picture);
	EXPECT_EQ (live.waitFor ("screenshot").value_or (""), "screenshot " + picture);
	EXPECT_EQ (live.quit (), 0) << live.errors ();
	cairo_surface_t* image = cairo_image_surface_create_from_png (picture.c_str ());
	ASSERT_EQ (cairo_surface_status (image), CAIRO_STATUS_SUCCESS);
	const int width = cairo_image_surface_get_width (image);
	const int height = cairo_image_surface_get_height (image);
	EXPECT_EQ (width, 336) << "the editor at 100 %";
	EXPECT_EQ (height, 712 + 24) << "the editor and the transport bar below it";
	// The bar's light is green while the transport plays.
	const auto* pixels = cairo_image_surface_get_data (image);
	// Row height - 12 is the middle of the bar and column 12 its light; cairo's 32-bit pixels take
	// 4 bytes each.
	const auto* light = pixels + (height - 12) * cairo_image_surface_get_stride (image) + 12 * 4; // B, G, R, A
	EXPECT_GT (light[1], 150);
	EXPECT_LT (light[2], 120);
	cairo_surface_destroy (image);
}

// A second looper asking for the role is turned down, a client that takes the role unconditionally
// does win it, and the first looper takes it back once the role is released.
TEST_F (Live, AsTimebaseMasterItKnowsWhenAnotherClientHoldsTheRoleAndTakesItBack)
{
	LiveProcess live (liveCommand ({"--master", "--tempo", "90"}));
	ASSERT_TRUE (live.started ()) << live.errors ();
	EXPECT_EQ (status (live)["master"], 1);
	{
		// A second instance that asks for the role does not take it, and says so.
		LiveProcess second (liveCommand ({"--master", "--name", "second"}));
		EXPECT_TRUE (second.waitFor ("brindlewave3-live: another JACK client is the timebase master"));
		ASSERT_TRUE (second.started ()) << second.errors ();
		EXPECT_EQ (status (second)["master"], 0);
		EXPECT_EQ (status (live)["master"], 1);
		EXPECT_EQ (second.quit (), 0) << second.errors ();
	}

	// A client that takes the role unconditionally (as jack_transport's `master` does)...
	TestClient::Options options;
	options.timebaseMaster = true;
	options.tempo = 140.0;
	// Once this client holds the role, the looper must report both the loss of the role and the
	// other master's tempo of 140.
	auto other = std::make_unique<TestClient> ("other", options);
	ASSERT_TRUE (other->isOpen ());
	EXPECT_TRUE (live.waitFor ("brindlewave3-live: another JACK client is the timebase master"));
	EXPECT_TRUE (eventually ([&] {
		auto held = status (live);
		return held["master"] == 0 && held["tempo"] == 140.0;
	}));
	// ...and lets it go: the looper is the master again, and play and stop work.
	other->releaseTimebase ();
	EXPECT_TRUE (live.waitFor ("brindlewave3-live: timebase master"));
	live.send ("play");
	EXPECT_TRUE (eventually ([&] {
		auto playing = status (live);
		return playing["master"] == 1 && playing["following"] == 1 && playing["playing"] == 1;
	}));
	live.send ("stop");
	EXPECT_TRUE (eventually ([&] { return status (live)["playing"] == 0; }));
	EXPECT_EQ (live.quit (), 0) << live.errors ();
}

TEST_F (Live, AsTimebaseMasterATempoChangeKeepsBarAndBeat)
{
	LiveProcess live (liveCommand ({"--master", "--tempo", "60"}));
	ASSERT_TRUE (live.started ()) << live.errors ();
	TestClient follower ("follower", {});
	ASSERT_TRUE (follower.isOpen ());
	live.send ("play");
	ASSERT_TRUE (follower.waitForFrame (2 * kRate)); // two beats at 60 bpm
	auto before = status (live);
	live.send ("tempo 240");
	std::map<std::string, double> after;
	EXPECT_TRUE (eventually ([&] { return (after = status (live))["tempo"] == 240.0; }));
	// Between the two the beat moved on at 60 to 240 bpm; it does not jump to the frame's beat at 240.
	const double seconds = (after["samples"] - before["samples"]) / kRate;
	EXPECT_GE (after["beats"], before["beats"] + seconds - 0.01) << before["beats"] << " " << seconds;
	EXPECT_LE (after["beats"], before["beats"] + 4.0 * seconds + 0.01) << before["beats"] << " " << seconds;

	// The other clients see the same position.
	jack_position_t position {};
	jack_transport_query (follower.client (), &position);
	ASSERT_TRUE (position.valid & JackPositionBBT);
	// The position in beats from BBT, counting four beats to a bar and bars and beats from 1.
	const double beats = (position.bar - 1) * 4.0 + (position.beat - 1) + position.tick / position.ticks_per_beat;
	const double frameAt240 = position.frame * 4.0 / kRate; // the frame's beat had it always been 240 bpm
	// E.g. after 2 s at 60 bpm the beat is near 2 while frameAt240 is 8; the real beat must be at
	// least one below it.
	EXPECT_LT (beats, frameAt240 - 1.0) << "bar " << position.bar << " beat " << position.beat;

	// Stopped, a locate lands on the beat asked for at the new tempo.
	live.send ("stop");
	live.send ("locate 6");
	std::map<std::string, double> located;
	EXPECT_TRUE (eventually ([&] {
		located = status (live);
		return located["playing"] == 0 && std::abs (located["beats"] - 6.0) < 1e-3;
	})) << located["beats"];
	// Beat 6 lies in bar 2, which holds beats 4 to 8.
	EXPECT_EQ (located["bar"], 2);
	EXPECT_EQ (live.quit (), 0) << live.errors ();
}

TEST_F (Live, WhenTheTimebaseMasterQuitsTheFollowerGoesOnFromItsTempoAndPosition)
{
	TestClient::Options options;
	options.timebaseMaster = true;
	options.tempo = 140.0;
	auto master = std::make_unique<TestClient> ("master", options);
	ASSERT_TRUE (master->isOpen ());
	LiveProcess live (liveCommand ({"--tempo", "120"}));
	ASSERT_TRUE (live.started ()) << live.errors ();
	jack_transport_start (master->client ());
	ASSERT_TRUE (master->waitForFrame (2 * kRate)); // beat 4⅔ at 140 bpm
	std::map<std::string, double> following;
	EXPECT_TRUE (eventually ([&] {
		following = status (live);
		return following["following"] == 1 && following["playing"] == 1 && following["beats"] > 4.0;
	}));

	// The master client is destroyed, so the looper loses the timebase it follows.
	master.reset ();
	EXPECT_TRUE (live.waitFor ("brindlewave3-live: the timebase master went away; the own clock goes on at 140 bpm"));
	auto own = status (live);
	EXPECT_EQ (own["following"], 0);
	EXPECT_EQ (own["playing"], 1);
	EXPECT_DOUBLE_EQ (own["tempo"], 140.0);
	// The own clock starts at least where following ended and less than ten beats later.
	EXPECT_GE (own["beats"], following["beats"]);
	EXPECT_LT (own["beats"], following["beats"] + 10.0);
	EXPECT_TRUE (eventually ([&] { return status (live)["beats"] > own["beats"]; })) << "the own clock goes on";
	EXPECT_EQ (live.quit (), 0) << live.errors ();
}

TEST_F (Live, MidiStartPlaysFromTheTopContinueFromWhereItStoppedSongPositionLocates)
{
	TestClient client ("midi", {});
	ASSERT_TRUE (client.isOpen ());
	LiveProcess live (liveCommand ({"--name", "looper"}));
	ASSERT_TRUE (live.started ()) << live.errors ();
	ASSERT_TRUE (client.connectTo ("looper"));
	std::map<std::string, double> stopped;
	// Sends MIDI Stop and waits for the looper to stop, keeping the stopped status for the checks
	// that follow.
	const auto stop = [&] {
		client.sendRealtime (0xfc);
		return eventually ([&] { return (stopped = status (live))["playing"] == 0; });
	};

	client.sendRealtime (0xfa);
	EXPECT_TRUE (eventually ([&] { return status (live)["beats"] > 4.0; }));
	EXPECT_TRUE (stop ());
	client.sendRealtime (0xfb); // continue: on from the stop
	EXPECT_TRUE (eventually ([&] {
		auto continued = status (live);
		return continued["playing"] == 1 && continued["beats"] > stopped["beats"];
	}));
	EXPECT_TRUE (stop ());
	client.sendRealtime (0xfa); // start: from bar 1
	EXPECT_TRUE (eventually ([&] {
		auto started = status (live);
		// Back at the top, the beat must be more than one beat below where it stopped.
		return started["playing"] == 1 && started["beats"] < stopped["beats"] - 1.0;
	})) << "stopped at beat "
	    << stopped["beats"];

	EXPECT_TRUE (stop ());
	client.sendSongPosition (50); // 50 sixteenths: beat 12.5, bar 4
	std::map<std::string, double> located;
	// 12.5 is exact in binary, so equality works here.
	EXPECT_TRUE (eventually ([&] { return (located = status (live))["beats"] == 12.5; })) << located["beats"];
	EXPECT_EQ (located["bar"], 4);
	EXPECT_EQ (located["playing"], 0);
	EXPECT_EQ (live.quit (), 0) << live.errors ();
}

TEST_F (Live, MidiChannelsCountFromOneEverywhere)
{
	TestClient client ("midi", {});
	ASSERT_TRUE (client.isOpen ());
	LiveProcess live (liveCommand ({"--name", "looper"}));
	ASSERT_TRUE (live.started ()) << live.errors ();
	ASSERT_TRUE (client.connectTo ("looper"));
	live.send ("learn 29");
	ASSERT_TRUE (live.waitFor ("learn:"));
	client.sendControlChange (15, 7, 64); // the last channel
	// The 0-based channel 15 shows as channel 16: every message counts channels from 1.
	EXPECT_TRUE (live.waitFor ("learned channel 16 cc 7 -> parameter 29"));
	live.send ("mappings");
	EXPECT_TRUE (live.waitFor ("mapping channel 16 cc 7 -> 29"));
	EXPECT_TRUE (live.waitFor ("mappings 1"));
	// forget takes a channel counted from 1 and a controller number; channel 0 is refused with the
	// allowed range.
	live.send ("forget 0 7");
	// waitFor with an empty string takes the next line, whatever it says.
	EXPECT_EQ (live.waitFor ("").value_or (""), "error: forget: MIDI channel 0 is outside 1-16");
	live.send ("forget 16 7");
	EXPECT_EQ (live.waitFor ("").value_or (""), "forgot");
	live.send ("mappings");
	EXPECT_TRUE (live.waitFor ("mappings 0"));
	EXPECT_EQ (live.quit (), 0) << live.errors ();
}

TEST_F (Live, TypedNumbersOutsideTheirRangeChangeNothingAndSayWhatIsAllowed)
{
	LiveProcess live (liveCommand ({"--tempo", "97"}));
	ASSERT_TRUE (live.started ()) << live.errors ();
	auto before = status (live);
	struct Case
	{
		const char* command;
		const char* answer;
	};
	// Each command's next line must be this exact answer. 4294967296 is 2^32, which would wrap to
	// 0 in a 32-bit id.
	const Case cases[] = {
	    {"tempo 0.5", "error: tempo: tempo 0.5 is outside 1-999 bpm"},
	    {"tempo nan", "error: tempo: tempo 'nan' is not a number (1-999 bpm)"},
	    {"tempo", "error: usage: tempo BPM (1-999 bpm)"},
	    {"locate 1e300", "error: locate: position 1e300 is outside 0-144656 beats"},
	    {"locate 1e15", "error: locate: position 1e15 is outside 0-144656 beats"},
	    {"locate -1", "error: locate: position -1 is outside 0-144656 beats"},
	    {"get 67", "error: get: parameter id 67 is outside 0-66"},
	    {"set 4294967296 1", "error: set: parameter id 4294967296 is outside 0-66"},
	    {"set -1 0.5", "error: set: parameter id -1 is outside 0-66"},
	    {"set 0 nan", "error: set: value 'nan' is not a number (0-1)"},
	    {"learn 1.5", "error: learn: parameter id '1.5' is not a whole number (0-66)"},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE (c.command);
		live.send (c.command);
		EXPECT_EQ (live.waitFor ("").value_or (""), c.answer);
	}
	auto after = status (live);
	EXPECT_EQ (after["tempo"], 97.0);
	// The transport never started, so any change of beats could only come from a refused locate.
	EXPECT_EQ (after["beats"], before["beats"]);
	// Loop 1 still off also shows that "set 0 nan" changed nothing.
	EXPECT_EQ (value (live, "0"), "value 0 0.000000") << "loop 1 stays off";
	EXPECT_EQ (live.quit (), 0) << live.errors ();
}

// A bad --tempo is a usage error with exit 2, and the tempo stored in the session stays at 97.
TEST_F (Live, ATempoOptionOutsideTheRangeIsRefusedAndTheSavedTempoStays)
{
	const std::string path = temporaryPath ("tempo.bw3live");
	std::remove (path.c_str ());
	{
		LiveProcess live (liveCommand ({"--session", path, "--tempo", "97"}));
		ASSERT_TRUE (live.started ()) << live.errors ();
		ASSERT_EQ (live.quit (), 0) << live.errors ();
	}
	// nan and inf are refused like numbers outside 1-999.
	for (const char* tempo : {"nan", "inf", "0.5", "1000"})
	{
		SCOPED_TRACE (tempo);
		LiveProcess live (liveCommand ({"--session", path, "--tempo", tempo}));
		EXPECT_EQ (live.wait (5s), 2);
		EXPECT_NE (live.errors ().find ("--tempo: tempo"), std::string::npos) << live.errors ();
		EXPECT_NE (live.errors ().find ("1-999 bpm"), std::string::npos) << live.errors ();
	}
	EXPECT_EQ (readSession (path).tempo, 97.0);
}

// No server here: these runs fail or render before JACK is needed.
class LiveErrors : public ::testing::Test
{};

// Rates the plug-in takes render whole; the ones it refuses (no audio rate) end at once with the
// rate named, instead of the render hanging.
TEST_F (LiveErrors, AnyRateTheWaveReaderTakesRendersOrIsRefusedClearly)
{
	struct Case
	{
		std::uint32_t rate;
		bool renders;
	};
	// Rates 1, 50 and 99 are refused with exit 1; 8000 and 22050 must render as many frames at the
	// same rate, every sample finite.
	for (const Case& c :
	     {Case {1u, false}, Case {50u, false}, Case {99u, false}, Case {8000u, true}, Case {22050u, true}})
	{
		SCOPED_TRACE (c.rate);
		bw3host::Audio input;
		input.sampleRate = c.rate;
		// Three seconds of a constant 0.25 at each rate, so only 3 frames at 1 Hz.
		input.channels.assign (2, std::vector<float> (3 * c.rate, 0.25f));
		const std::string in = temporaryPath ("rate.wav");
		const std::string out = temporaryPath ("rate_out.wav");
		const std::string timeline = temporaryPath ("rate.timeline");
		std::string error;
		ASSERT_TRUE (bw3host::writeWav (in, input, error)) << error;
		// Loop 1 on at 0, a tempo change at 1 and a jump at 2, so each render goes through these
		// events.
		std::ofstream (timeline) << "0 param 0 1\n1 tempo 200\n2 jump 0\n";
		LiveProcess live (liveCommand ({"--no-jack", "--render", in, out, "--timeline", timeline}, false));
		if (!c.renders)
		{
			// The 20 s bound makes a hanging render fail instead of blocking the test.
			EXPECT_EQ (live.wait (20s), 1);
			EXPECT_NE (live.errors ().find ("refused " + std::to_string (c.rate) + " Hz"), std::string::npos)
			    << live.errors ();
			continue;
		}
		ASSERT_EQ (live.wait (20s), 0) << live.errors ();
		bw3host::Audio output;
		ASSERT_TRUE (bw3host::readWav (out, output, error)) << error;
		EXPECT_EQ (output.sampleRate, c.rate);
		EXPECT_EQ (output.frames (), input.frames ());
		for (const auto& channel : output.channels)
			EXPECT_TRUE (std::all_of (channel.begin (), channel.end (), [] (float v) { return std::isfinite (v); }));
	}
}

TEST_F (LiveErrors, MessagesSayWhatIsWrong)
{
	{
		const std::string path = temporaryPath ("short.bw3live");
		bw3live::Session session;
		bw3live::Bytes bytes = bw3live::encodeSession (session);
		// A default session cut to 10 bytes must be reported as truncated.
		bytes.resize (10);
		std::string error;
		ASSERT_TRUE (bw3live::writeFileAtomically (path, bytes, error)) << error;
		LiveProcess live (liveCommand ({"--session", path}));
		EXPECT_EQ (live.wait (), 1);
		EXPECT_NE (live.errors ().find ("the session is truncated"), std::string::npos) << live.errors ();
	}
	{
		bw3host::Audio input;
		input.sampleRate = kRate;
		input.channels.assign (2, std::vector<float> (64));
		const std::string in = temporaryPath ("short.wav");
		std::string error;
		ASSERT_TRUE (bw3host::writeWav (in, input, error)) << error;
		// The output folder does not exist, so the message carries the system's text for ENOENT.
		LiveProcess live (liveCommand ({"--no-jack", "--render", in, "/nonexistent/o.wav"}, false));
		EXPECT_EQ (live.wait (), 1);
		EXPECT_NE (live.errors ().find ("cannot write '/nonexistent/o.wav': " + std::string (std::strerror (ENOENT))),
		           std::string::npos)
		    << live.errors ();
	}
	// An empty name and one with a colon, the separator in JACK's client:port names, are usage
	// errors with exit 2.
	for (const char* name : {"", "a:b"})
	{
		SCOPED_TRACE (name);
		LiveProcess live (liveCommand ({"--name", name}));
		EXPECT_EQ (live.wait (), 2);
		EXPECT_NE (live.errors ().find ("--name"), std::string::npos) << live.errors ();
	}
}

TEST_F (LiveErrors, ClearMessagesAndAFailureExitForWhatAUserMeets)
{
	{
		::setenv ("JACK_DEFAULT_SERVER", ("nowhere" + std::to_string (::getpid ())).c_str (), 1);
		// The setenv above names a server unique to this process, so none is running under that
		// name.
		LiveProcess live (liveCommand ({}));
		EXPECT_EQ (live.wait (), 1);
		EXPECT_NE (live.errors ().find ("no JACK server is running"), std::string::npos) << live.errors ();
	}
	{
		// Built without liveCommand, to give a bundle path that does not exist.
		LiveProcess live ({BW3_LIVE_PATH, "--bundle", "/nonexistent/Brindlewave3.vst3", "--headless"});
		EXPECT_EQ (live.wait (), 1);
		EXPECT_NE (live.errors ().find ("cannot load the plug-in /nonexistent/Brindlewave3.vst3"), std::string::npos)
		    << live.errors ();
	}
	{
		// A dummy server with no capture or playback ports, so --connect finds no system ports.
		JackServer withoutSystemPorts ({"-C", "0", "-P", "0"});
		ASSERT_TRUE (withoutSystemPorts.ready ());
		LiveProcess live (liveCommand ({"--connect"}));
		EXPECT_EQ (live.wait (), 1);
		EXPECT_NE (live.errors ().find ("cannot connect to the system ports"), std::string::npos) << live.errors ();
	}
	{
		// --render with only an input file is a usage error with exit 2.
		LiveProcess live ({BW3_LIVE_PATH, "--render", "in.wav"});
		EXPECT_EQ (live.wait (), 2);
		EXPECT_NE (live.errors ().find ("--render wants IN.wav OUT.wav"), std::string::npos) << live.errors ();
	}
}

} // namespace
