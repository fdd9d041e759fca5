// The JACK process callback never allocates, never takes a lock and never faults memory in: heap
// calls, mutex locks and page faults are counted on the audio thread while the engine handles a
// period, through every state the live application goes through (stopped, rolling, capture,
// looping, effects, MIDI, relocation, Link, MIDI clock in and out), the plug-in's own calls included (support/heapcounter; the
// lock counter works the same way).

#include "jackfixture.h"

#include "paramids.h"
#include "privatenetwork.h"
#include "support/heapcounter.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/resource.h>

#include <atomic>
#include <cstdio>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>

extern "C" {
// The C library's own lock, under the old version name that it still exports.
int realMutexLock (pthread_mutex_t* mutex);
__asm__(".symver realMutexLock, __pthread_mutex_lock@GLIBC_2.2.5");
}

namespace {
thread_local bool auditing = false;
std::atomic<long> locks {0};
std::atomic<long> auditedPeriods {0};
std::atomic<long> pageFaults {0};
thread_local long faultsBefore = 0;

long threadPageFaults ()
{
	rusage usage {};
	getrusage (RUSAGE_THREAD, &usage);
	return usage.ru_minflt + usage.ru_majflt;
}

bool auditingNow () { return auditing; }

void audit (bool entering)
{
	auditing = entering;
	if (entering)
	{
		auditedPeriods.fetch_add (1, std::memory_order_relaxed);
		faultsBefore = threadPageFaults ();
	}
	else
		pageFaults.fetch_add (threadPageFaults () - faultsBefore, std::memory_order_relaxed);
}
} // namespace

extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex)
{
	if (auditing)
		locks.fetch_add (1, std::memory_order_relaxed);
	return realMutexLock (mutex);
}

namespace {

using namespace std::chrono_literals;
using namespace Steinberg::Vst;
using namespace bw3;

TEST (LiveAllocation, TheProcessCallbackNeitherAllocatesLocksNorFaults)
{
	// The counters see what they are for.
	bw3test::countHeapCallsWhen (&auditingNow);
	audit (true);
	void* volatile memory = std::malloc (8);
	std::mutex mutex;
	mutex.lock ();
	mutex.unlock ();
	audit (false);
	std::free (memory);
	ASSERT_EQ (bw3test::heapCalls (), 1);
	bw3test::resetHeapCalls ();
	ASSERT_EQ (locks.exchange (0), 1);
	pageFaults.store (0);

	// Link's discovery stays inside the test's own network.
	const bw3test::PrivateNetwork network;
	bw3test::JackServer server;
	ASSERT_TRUE (server.ready ());
	bw3test::InProcessLive live;
	std::string error;
	ASSERT_TRUE (live.start (error, true)) << error;
	bw3test::TestClient::Options options;
	options.timebaseMaster = true;
	bw3test::TestClient client ("counter", options);
	ASSERT_TRUE (client.isOpen ());
	ASSERT_TRUE (client.connectTo (bw3test::InProcessLive::kClientName));
	live.midiMap ().assign ({0, 7, kLoopDryWet});
	live.engine ().setProcessObserver (&audit);

	struct Phase
	{
		const char* name;
		std::function<void ()> act;
	};
	const std::vector<Phase> phases = {
	    {"stopped", [] {}},
	    {"rolling", [&] { jack_transport_start (client.client ()); }},
	    {"capture and looping",
	     [&] {
		     live.engine ().postEdit (kLoopSize, 0.0);
		     live.engine ().postEdit (kLoopOn, 1.0);
	     }},
	    {"effect",
	     [&] {
		     live.engine ().postEdit (kLoopFxOn, 1.0);
		     live.engine ().postEdit (kLoopFxType, 4.0 / 5.0);
	     }},
	    {"mapped controllers",
	     [&] {
		     for (std::uint8_t value = 0; value < 40; ++value)
			     client.sendControlChange (0, 7, value);
		     client.sendControlChange (0, 8, 3);
	     }},
	    {"another slot", [&] { live.engine ().postEdit (kLoopOn + 2, 1.0); }},
	    {"recording and export",
	     [&] {
		     const std::string take = std::string (BW3_TEST_OUTPUT_DIR) + "/allocation_take.wav";
		     const std::string loop = std::string (BW3_TEST_OUTPUT_DIR) + "/allocation_loop.wav";
		     std::remove (take.c_str ());
		     std::remove (loop.c_str ());
		     ASSERT_TRUE (live.recordings ().startRecording (take, bw3test::kRate, error)) << error;
		     ASSERT_TRUE (live.recordings ().startExport (loop, bw3test::kRate, bw3test::kRate / 8, error)) << error;
	     }},
	    {"relocation", [&] { jack_transport_locate (client.client (), 3 * bw3test::kRate); }},
	    {"Link following the timebase master",
	     [&] {
		     if (network.problem ().empty ())
			     live.engine ().link ().enable (120.0, true);
		     else
			     std::printf ("no Link session: %s\n", network.problem ().c_str ());
	     }},
	    {"own clock with Link and clock out",
	     [&] {
		     // The timebase master leaves: the engine's own clock takes over.
		     client.releaseTimebase ();
		     live.engine ().postPlay (true);
	     }},
	    {"MIDI clock in",
	     [&] {
		     live.engine ().setMidiClockIn (true);
		     for (int pulse = 0; pulse < 48; ++pulse)
			     client.sendRealtime (0xf8);
	     }},
	};
	for (const Phase& phase : phases)
	{
		SCOPED_TRACE (phase.name);
		const long periodsBefore = auditedPeriods.load ();
		phase.act ();
		live.serve (600ms);
		EXPECT_GT (auditedPeriods.load () - periodsBefore, 100) << "the engine did not run";
		EXPECT_EQ (bw3test::heapCalls (), 0) << phase.name;
		EXPECT_EQ (locks.load (), 0) << phase.name;
		EXPECT_EQ (pageFaults.load (), 0) << phase.name;
	}
	live.engine ().setProcessObserver (nullptr);
	live.recordings ().stopAll ();
	int endings = 0;
	for (int i = 0; i < 200 && endings < 2; ++i)
	{
		live.serve (10ms, [&] {
			live.recordings ().takeEndings ([&] (const char*, const bw3live::Recorder::Ending& ending) {
				EXPECT_EQ (ending.error, "");
				EXPECT_GT (ending.frames, 0u) << "the audio thread fed the take";
				++endings;
			});
		});
	}
	EXPECT_EQ (endings, 2);
	EXPECT_EQ (live.instance ().normalized (kLoopDryWet), 39.0 / 127.0)
	    << "the mapped controller reached the controller";
}

} // namespace
