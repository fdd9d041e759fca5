// Recordings and loop exports of brindlewave3-live through a JACK server, checked against what a
// client of the server received from the application's outputs.

#include "jackfixture.h"
#include "livefixture.h"

#include "host/wav.h"
#include "paramids.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace {

using namespace std::chrono_literals;
using bw3test::JackServer;
using bw3test::kBar;
using bw3test::kBeat;
using bw3test::kFade;
using bw3test::liveCommand;
using bw3test::LiveProcess;
using bw3test::temporaryPath;
using bw3test::TestClient;

// Periods of 1024 frames, as in the capture test: 64-frame periods come back late on a loaded machine.
class LiveRecording : public ::testing::Test
{
protected:
	void SetUp () override
	{
		ASSERT_TRUE (server.ready ()) << "jackd -d dummy did not start";
		TestClient::Options options;
		options.timebaseMaster = true;
		options.recordCapacity = static_cast<size_t> (8 * kBar);
		client = std::make_unique<TestClient> ("counter", options);
		ASSERT_TRUE (client->isOpen ());
	}

	// What the client got back from the application at each transport frame (rolling only).
	std::map<std::int64_t, float> returned () const
	{
		std::map<std::int64_t, float> result;
		for (size_t i = 0; i < client->recorded (); ++i)
			if (client->frames ()[i] >= 0)
				result[client->frames ()[i]] = client->left ()[i];
		return result;
	}

	// The frames by which the output comes back later than the input went in: the usual difference
	// between a frame and the counter value it brought back.
	std::int64_t measuredLatency () const
	{
		std::map<std::int64_t, int> latencies;
		for (const auto& [frame, value] : returned ())
			if (value >= 1.f)
				++latencies[frame - (std::lround (value) - 1)];
		const auto usual = std::max_element (latencies.begin (), latencies.end (),
		                                     [] (const auto& a, const auto& b) { return a.second < b.second; });
		return usual == latencies.end () ? -1 : usual->first;
	}

	JackServer server {{}, 1024};
	std::unique_ptr<TestClient> client;
};

bw3host::Audio readTake (const std::string& path)
{
	bw3host::Audio audio;
	std::string error;
	EXPECT_TRUE (bw3host::readWav (path, audio, error)) << error;
	return audio;
}

TEST_F (LiveRecording, ARecordingEqualsTheOutputSampleForSampleAfterTheMeasuredLatency)
{
	const std::string path = temporaryPath ("recording.wav");
	std::remove (path.c_str ());
	LiveProcess live (liveCommand ({"--name", "looper", "--record-input"}));
	ASSERT_TRUE (live.started ()) << live.errors ();
	ASSERT_TRUE (client->connectTo ("looper"));
	client->startRecording ();
	jack_transport_start (client->client ());
	ASSERT_TRUE (client->waitForFrame (kBar / 2));
	live.send ("record " + path);
	ASSERT_TRUE (live.waitFor ("record: recording to " + path + " (output and input)"));
	ASSERT_TRUE (client->waitForFrame (3 * kBar));
	live.send ("record stop");
	const auto wrote = live.waitFor ("record: wrote ");
	ASSERT_TRUE (wrote) << live.errors ();
	ASSERT_TRUE (client->waitForFrame (4 * kBar));
	client->stopRecording ();
	EXPECT_EQ (live.quit (), 0) << live.errors ();

	const bw3host::Audio take = readTake (path);
	ASSERT_EQ (take.channels.size (), 4u) << "output left and right, then input left and right";
	ASSERT_GT (take.frames (), static_cast<size_t> (kBar));
	EXPECT_EQ (*wrote, "record: wrote " + std::to_string (take.frames ()) + " frames to " + path + ", 0 dropped");
	const std::int64_t latency = measuredLatency ();
	ASSERT_GE (latency, 0);
	const auto back = returned ();
	// A period that the loaded machine delivered late (an xrun) reaches the client some periods
	// later or not at all: counted apart, not taken for a difference.
	constexpr int kLatePeriods = 4;
	const auto late = [&] (size_t i, float value) {
		if (value == 0.f)
			return true;
		for (size_t k = 1; k <= kLatePeriods; ++k)
			if (i >= k * 1024 && value == take.channels[0][i - k * 1024])
				return true;
		return false;
	};
	std::int64_t compared = 0;
	std::int64_t delayed = 0;
	std::int64_t different = 0;
	for (size_t i = 0; i < take.frames (); ++i)
	{
		// The recorded input counts the frames: none is missing or repeated.
		const auto frame = std::lround (take.channels[2][i]) - 1;
		ASSERT_EQ (frame, std::lround (take.channels[2][0]) - 1 + static_cast<long> (i)) << "at " << i;
		EXPECT_EQ (take.channels[3][i], -take.channels[2][i]);
		const auto at = back.find (frame + latency);
		if (at == back.end ())
			continue;
		++compared;
		if (at->second != take.channels[0][i])
			++(late (i, at->second) ? delayed : different);
	}
	EXPECT_GT (compared, take.frames () * 9 / 10);
	EXPECT_EQ (different, 0) << "latency " << latency << ", " << client->xruns () << " xruns";
	EXPECT_LT (delayed * 50, compared) << delayed << " samples came back late";
}

TEST_F (LiveRecording, AFullDiskEndsTheRecordingWithAMessageAndACompleteFile)
{
	// The file size limit of the process stands for a full disk: writes beyond it fail.
	const std::string path = temporaryPath ("full_disk.wav");
	std::remove (path.c_str ());
	constexpr long kLimit = 200000;
	std::vector<std::string> command = liveCommand ({"--name", "looper"});
	command.insert (command.begin (), {"/usr/bin/prlimit", "--fsize=" + std::to_string (kLimit), "--"});
	LiveProcess live (command);
	ASSERT_TRUE (live.started ()) << live.errors ();
	ASSERT_TRUE (client->connectTo ("looper"));
	jack_transport_start (client->client ());
	live.send ("record " + path);
	const auto ended = live.waitFor ("error: record: " + path + ": File too large; the file ends there, wrote ");
	ASSERT_TRUE (ended) << live.errors ();
	live.send ("status");
	EXPECT_TRUE (live.waitFor ("status ")) << "the looper goes on";
	EXPECT_EQ (live.quit (), 0) << live.errors ();

	const bw3host::Audio take = readTake (path);
	const size_t frames = (kLimit - 44) / 8;
	EXPECT_EQ (take.frames (), frames);
	EXPECT_NE (ended->find ("wrote " + std::to_string (frames) + " frames"), std::string::npos) << *ended;
}

TEST_F (LiveRecording, AnExportOfAQuarterLoopIsOneBeatOfTheLoopFromItsStart)
{
	const std::string path = temporaryPath ("loop.wav");
	std::remove (path.c_str ());
	LiveProcess live (liveCommand ({"--name", "looper"}));
	ASSERT_TRUE (live.started ()) << live.errors ();
	ASSERT_TRUE (client->connectTo ("looper"));
	live.send ("set " + std::to_string (bw3::kLoopSize) + " " + std::to_string (3.0 / 11.0)); // "1/4 "
	live.send ("export " + path);
	EXPECT_TRUE (live.waitFor ("error: export: no loop plays"));

	client->startRecording ();
	jack_transport_start (client->client ());
	ASSERT_TRUE (client->waitForFrame (kBar + kBar / 3));
	live.send ("set " + std::to_string (bw3::kLoopOn) + " 1");
	ASSERT_TRUE (client->waitForFrame (2 * kBar));
	live.send ("export " + path);
	ASSERT_TRUE (live.waitFor ("export: 24000 frames of loop 1 from its next start to " + path));
	EXPECT_TRUE (live.waitFor ("export: wrote 24000 frames to " + path + ", 0 dropped"));
	ASSERT_TRUE (client->waitForFrame (4 * kBar));
	// A loop switched off before its next start leaves no file.
	const std::string stopped = temporaryPath ("stopped_loop.wav");
	std::remove (stopped.c_str ());
	live.send ("set " + std::to_string (bw3::kLoopOn) + " 0\nexport " + stopped);
	EXPECT_TRUE (live.waitFor ("error: export: " + stopped + ": the loop stopped before its next start"));
	EXPECT_NE (::access (stopped.c_str (), F_OK), 0);
	client->stopRecording ();
	EXPECT_EQ (live.quit (), 0) << live.errors ();

	const bw3host::Audio loop = readTake (path);
	ASSERT_EQ (loop.channels.size (), 2u);
	ASSERT_EQ (loop.frames (), 24000u) << "a quarter note at 120 bpm and 48 kHz";
	// After the wrap's crossfade the loop's own samples follow one another: the input from a beat
	// before the capture, from its first sample on.
	const auto& left = loop.channels[0];
	const long first = std::lround (left[kFade]) - kFade;
	EXPECT_EQ ((first - 1) % kBeat, 0) << "the file starts where the loop starts";
	long wrong = 0;
	for (size_t i = kFade; i < loop.frames (); ++i)
		wrong += std::lround (left[i]) != first + static_cast<long> (i) || loop.channels[1][i] != -left[i];
	EXPECT_EQ (wrong, 0);
	// The crossfade from the loop's end (decaying) into its start, as the looper plays every wrap.
	for (size_t i = 0; i < kFade; ++i)
		EXPECT_TRUE (left[i] > 0.f && left[i] < first + kBeat) << i << ": " << left[i];

	// And the file is what the outputs played: some stretch of the returned audio is the same.
	std::vector<float> played;
	for (const auto& [frame, value] : returned ())
		played.push_back (value);
	EXPECT_NE (std::search (played.begin (), played.end (), left.begin (), left.end ()), played.end ());
}

} // namespace
