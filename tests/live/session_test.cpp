// The session file without a JACK server: the decoder on truncated, foreign and damaged bytes, the
// file replacement (links, modes, leftovers), the session lock, and saves that wait for the edits.

#include "app/filereplacer.h"
#include "app/liveengine.h"
#include "app/session.h"
#include "app/sessionlock.h"

#include "host/module.h"
#include "host/runloop.h"

#include "pluginterfaces/vst/vstspeaker.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <thread>

namespace {

using bw3live::Bytes;
using bw3live::FileReplacer;
using bw3live::Session;

Session sampleSession ()
{
	// Every field gets a value of its own and no processorClass byte is zero (i * 7 + 1), so a
	// round trip shows each field came through.
	Session session;
	for (size_t i = 0; i < session.processorClass.size (); ++i)
		session.processorClass[i] = static_cast<std::uint8_t> (i * 7 + 1);
	session.processorState = Bytes (300, 0x5a);
	session.controllerState = {1, 2, 3};
	session.midiAssignments = {{2, 21, 29}, {15, 127, 0}};
	session.connections = {{"in_1", "system:capture_1"}, {"midi_in", "keys:midi_out"}};
	session.tempo = 97.5;
	return session;
}

bool sameSession (const Session& a, const Session& b)
{
	// Tempo is compared exactly: the test expects the encoding to give back the same double.
	return a.processorClass == b.processorClass && a.processorState == b.processorState &&
	       a.controllerState == b.controllerState && a.midiAssignments == b.midiAssignments &&
	       a.connections == b.connections && a.tempo == b.tempo;
}

// Decodes into a session that holds something else first: a refusal must leave it as it was.
bool refused (const Bytes& bytes, std::string& error)
{
	Session target;
	// 42 is a value the decoder cannot produce from these bytes, so any change to it exposes a
	// partial decode.
	target.tempo = 42.0;
	const bool decoded = bw3live::decodeSession (bytes, target, error);
	EXPECT_EQ (target.tempo, 42.0) << "a refused session changed the target";
	return !decoded && !error.empty ();
}

TEST (SessionDecoder, GivesBackWhatWasEncoded)
{
	const Session session = sampleSession ();
	Session decoded;
	std::string error;
	ASSERT_TRUE (bw3live::decodeSession (bw3live::encodeSession (session), decoded, error)) << error;
	EXPECT_TRUE (sameSession (decoded, session));
}

TEST (SessionDecoder, RefusesEveryTruncation)
{
	const Bytes good = bw3live::encodeSession (sampleSession ());
	// Prefixes shorter than the magic may be taken for a foreign file, so only longer ones must
	// say truncated.
	constexpr size_t kMagicSize = 8;
	for (size_t size = 0; size < good.size (); ++size)
	{
		std::string error;
		EXPECT_TRUE (refused (Bytes (good.begin (), good.begin () + static_cast<long> (size)), error))
		    << size << " bytes";
		// Past the magic it is a session cut short, not another version or a damaged one.
		if (size >= kMagicSize)
		{
			EXPECT_NE (error.find ("the session is truncated"), std::string::npos) << size << " bytes: " << error;
		}
	}
}

TEST (SessionDecoder, RefusesEveryDamagedByteAndExtraBytes)
{
	const Bytes good = bw3live::encodeSession (sampleSession ());
	for (size_t at = 0; at < good.size (); ++at)
	{
		Bytes damaged = good;
		// Flipping the lowest bit of each byte in turn; each damaged copy must be refused, whether
		// in the magic, the version, the checksum or the contents.
		damaged[at] ^= 0x01;
		std::string error;
		EXPECT_TRUE (refused (damaged, error)) << "byte " << at;
	}
	Bytes longer = good;
	longer.push_back (0);
	std::string error;
	EXPECT_TRUE (refused (longer, error));
	EXPECT_NE (error.find ("extra bytes"), std::string::npos) << error;
}

TEST (SessionDecoder, RefusesForeignFilesWithTheirReason)
{
	const auto bytesOf = [] (const std::string& text) { return Bytes (text.begin (), text.end ()); };
	Bytes otherVersion = bw3live::encodeSession (sampleSession ());
	// Byte 8 comes right after the 8-byte magic; a version of 2 there must be named by its number.
	otherVersion[8] = 2;
	struct Case
	{
		const char* name;
		Bytes bytes;
		const char* reason;
	};
	const std::vector<Case> cases = {
	    {"empty", {}, "not a Brindlewave3 Live session"},
	    {"text", bytesOf ("<project>not a session</project>\n"), "not a Brindlewave3 Live session"},
	    {"a WAV file", bytesOf ("RIFF\x24\0\0\0WAVEfmt "), "not a Brindlewave3 Live session"},
	    {"another format version", otherVersion, "another format version (2)"},
	};
	for (const Case& c : cases)
	{
		std::string error;
		EXPECT_TRUE (refused (c.bytes, error)) << c.name;
		EXPECT_NE (error.find (c.reason), std::string::npos) << c.name << ": " << error;
	}
}

// Contents that the checksum vouches for but that no session holds.
TEST (SessionDecoder, RefusesMalformedContentsUnderAValidChecksum)
{
	// Five copies, each broken in one field; the encoder writes a valid checksum for each, so only
	// the decoder's range checks on channel, controller and tempo can refuse them.
	std::vector<Session> cases (5, sampleSession ());
	cases[0].midiAssignments[0].channel = 16;
	cases[1].midiAssignments[0].controller = 128;
	cases[2].tempo = std::numeric_limits<double>::quiet_NaN ();
	cases[3].tempo = 0.5;
	cases[4].tempo = 1000.0;
	for (size_t i = 0; i < cases.size (); ++i)
	{
		std::string error;
		EXPECT_TRUE (refused (bw3live::encodeSession (cases[i]), error)) << "case " << i;
		EXPECT_NE (error.find ("malformed"), std::string::npos) << error;
	}
}

class SessionFiles : public ::testing::Test
{
protected:
	void SetUp () override
	{
		// mkdtemp fills in the X's, so each test gets a fresh folder; TearDown removes it with
		// everything in it.
		char pattern[] = "/tmp/bw3sessionXXXXXX";
		ASSERT_NE (::mkdtemp (pattern), nullptr);
		folder = pattern;
	}
	void TearDown () override { std::system (("rm -rf '" + folder + "'").c_str ()); }

	static Bytes contentsOf (const std::string& path)
	{
		Bytes bytes;
		std::string error;
		EXPECT_TRUE (bw3live::readFile (path, bytes, error)) << error;
		return bytes;
	}
	static void write (const std::string& path, const std::string& text) { std::ofstream (path) << text; }
	static bool exists (const std::string& path)
	{
		struct stat info
		{};
		// lstat reports a symbolic link itself rather than its target, which the link tests depend
		// on.
		return ::lstat (path.c_str (), &info) == 0;
	}
	static mode_t modeOf (const std::string& path)
	{
		struct stat info
		{};
		::lstat (path.c_str (), &info);
		return info.st_mode;
	}
	// The names in the folder, sorted.
	std::vector<std::string> entries () const
	{
		std::vector<std::string> names;
		DIR* listing = ::opendir (folder.c_str ());
		// The loop ends on a null entry, also when the folder could not be opened; names starting
		// with a dot are left out.
		while (const dirent* entry = listing ? ::readdir (listing) : nullptr)
			if (entry->d_name[0] != '.')
				names.push_back (entry->d_name);
		if (listing)
			::closedir (listing);
		std::sort (names.begin (), names.end ());
		return names;
	}

	std::string folder;
	const Bytes contents = {1, 2, 3, 4};
};

TEST_F (SessionFiles, ReplacingKeepsTheModeAndOwnerAndLeavesNoTemporaryFile)
{
	const std::string path = folder + "/s.bw3live";
	write (path, "old");
	::chmod (path.c_str (), 0640);
	// Only root can give a file to another user: then the session stays its owner's.
	const bool root = ::geteuid () == 0;
	// Only root can hand the file to the ids 4321 and 4322; without root the owner is the test's
	// own user.
	if (root)
	{
		ASSERT_EQ (::chown (path.c_str (), 4321, 4322), 0);
	}
	std::string error;
	ASSERT_TRUE (bw3live::writeFileAtomically (path, contents, error)) << error;
	EXPECT_EQ (contentsOf (path), contents);
	// Only the permission bits are compared; the file-type bits are masked off with 07777.
	EXPECT_EQ (modeOf (path) & 07777, 0640u);
	struct stat info
	{};
	::stat (path.c_str (), &info);
	EXPECT_EQ (info.st_uid, root ? 4321u : ::geteuid ());
	// The folder holding nothing but the session shows the temporary file was renamed or removed.
	EXPECT_EQ (entries (), std::vector<std::string> {"s.bw3live"});
}

TEST_F (SessionFiles, ASymlinkedSessionStaysALinkAndItsTargetIsWritten)
{
	::mkdir ((folder + "/real").c_str (), 0755);
	const std::string target = folder + "/real/s.bw3live";
	write (target, "old");
	const std::string link = folder + "/s.bw3live";
	// The relative link is resolved against the link's own folder, which target() has to give back
	// in full.
	ASSERT_EQ (::symlink ("real/s.bw3live", link.c_str ()), 0);
	const FileReplacer replacer (link);
	EXPECT_EQ (replacer.target (), folder + "/real/s.bw3live");
	std::string error;
	ASSERT_TRUE (replacer.replace (contents, error)) << error;
	// The link is still a link: the new contents went to its target, not over it.
	EXPECT_TRUE (S_ISLNK (modeOf (link)));
	EXPECT_EQ (contentsOf (target), contents);
}

TEST_F (SessionFiles, ATemporaryNameThatAnotherPlantedIsNeverFollowed)
{
	const std::string path = folder + "/s.bw3live";
	const std::string victim = folder + "/victim";
	write (victim, "keep");
	// The name a writer with a predictable name would use, planted as a link to another file.
	const std::string planted = path + ".tmp" + std::to_string (::getpid ());
	ASSERT_EQ (::symlink (victim.c_str (), planted.c_str ()), 0);
	std::string error;
	ASSERT_TRUE (bw3live::writeFileAtomically (path, contents, error)) << error;
	EXPECT_EQ (contentsOf (path), contents);
	const Bytes keep = {'k', 'e', 'e', 'p'};
	EXPECT_EQ (contentsOf (victim), keep);
	// The planted link is left as it was, and victim keeps "keep".
	EXPECT_TRUE (S_ISLNK (modeOf (planted)));
}

TEST_F (SessionFiles, LeftoversOfDeadWritersAreRemovedAtTheNextSave)
{
	// The child exits at once and is reaped, so its pid belongs to a process that is no longer
	// running.
	const pid_t dead = ::fork ();
	if (dead == 0)
		::_exit (0);
	::waitpid (dead, nullptr, 0);
	const std::string path = folder + "/s.bw3live";
	// The parent of the test process is running, so a temporary name with its pid must survive.
	const std::string alive = path + ".tmp" + std::to_string (::getppid ()) + "-7";
	// Both forms of a dead writer's name, with and without a dash suffix, must be removed by the
	// save.
	const std::vector<std::string> leftovers = {path + ".tmp" + std::to_string (dead),
	                                            path + ".tmp" + std::to_string (dead) + "-123"};
	// A number longer than any pid (it once threw out of the save) is somebody else's file.
	const std::vector<std::string> kept = {alive, path + ".tmpx", folder + "/other.bw3live.tmp" + std::to_string (dead),
	                                       path + ".tmp99999999999999999999"};
	for (const auto& name : leftovers)
		write (name, "half");
	for (const auto& name : kept)
		write (name, "someone's");
	std::string error;
	ASSERT_TRUE (bw3live::writeFileAtomically (path, contents, error)) << error;
	for (const auto& name : leftovers)
		EXPECT_FALSE (exists (name)) << name;
	for (const auto& name : kept)
		EXPECT_TRUE (exists (name)) << name;
}

TEST_F (SessionFiles, AFileThatCannotBeWrittenIsSaidAtOnce)
{
	write (folder + "/file", "x");
	struct Case
	{
		std::string path;
		const char* reason;
	};
	// A trailing slash, the folder itself, a missing parent and a parent that is a plain file,
	// each with the system's reason.
	std::vector<Case> cases = {
	    {folder + "/", "is a folder"},
	    {folder, "is a folder"},
	    {folder + "/missing/s.bw3live", "No such file or directory"},
	    {folder + "/file/s.bw3live", "Not a directory"},
	};
	// Permissions keep only others than root out.
	if (::geteuid () != 0)
	{
		::mkdir ((folder + "/readonly").c_str (), 0555);
		// Root passes permission checks, so the read-only folder is tried only for other users.
		cases.push_back ({folder + "/readonly/s.bw3live", "Permission denied"});
	}
	for (const Case& c : cases)
	{
		std::string error;
		EXPECT_FALSE (FileReplacer (c.path).checkWritable (error)) << c.path;
		EXPECT_NE (error.find (c.reason), std::string::npos) << c.path << ": " << error;
	}
	std::string error;
	const std::vector<std::string> before = entries ();
	// A writable path passes, and the folder listing before and after must match.
	EXPECT_TRUE (FileReplacer (folder + "/s.bw3live").checkWritable (error)) << error;
	EXPECT_EQ (entries (), before) << "the check leaves nothing behind";
}

TEST_F (SessionFiles, ALockKeepsASecondHolderOutAndNamesTheFirst)
{
	const std::string path = folder + "/s.bw3live";
	std::string error;
	// The holder's description is kept by the lock and quoted back to anyone refused.
	auto first = bw3live::SessionLock::take (path, "brindlewave3-live 'looper' (pid 12)", error);
	ASSERT_TRUE (first) << error;
	EXPECT_FALSE (bw3live::SessionLock::take (path, "second", error));
	EXPECT_NE (error.find ("in use by brindlewave3-live 'looper' (pid 12)"), std::string::npos) << error;
	// Releasing the first lock must remove its file; then a second holder gets in.
	first.reset ();
	EXPECT_TRUE (entries ().empty ()) << "the lock file goes with its holder";
	EXPECT_TRUE (bw3live::SessionLock::take (path, "second", error)) << error;
}

// The audio thread of a live engine, played by the test: a period every millisecond, and one
// period, once armed, that takes long after the plug-in has processed it.
std::atomic<bool> stallArmed {false};
// Globals, shared between the test and the observer handed to setProcessObserver as a plain
// function.
std::atomic<bool> stallFinished {false};

void stallAfterProcessing (bool entering)
{
	// exchange(false) lets only the first call after processing, once armed, stall; calls on
	// entering return at once.
	if (entering || !stallArmed.exchange (false))
		return;
	// The 100 ms stall ends by setting stallFinished, which the test reads after waitForCommands.
	std::this_thread::sleep_for (std::chrono::milliseconds (100));
	stallFinished.store (true);
}

TEST (LiveEngineSave, WaitsUntilThePeriodThatAppliedTheEditsHasEnded)
{
	std::string error;
	bw3host::RunLoop runLoop;
	const auto module = bw3host::Module::load (BW3_BUNDLE_PATH, error);
	ASSERT_TRUE (module) << error;
	bw3host::InstanceOptions options;
	options.forwardEditsToProcessor = false;
	auto instance = bw3host::PluginInstance::create (module, runLoop, error, options);
	ASSERT_TRUE (instance) << error;
	instance->setBusArrangements (Steinberg::Vst::SpeakerArr::kStereo, Steinberg::Vst::SpeakerArr::kStereo);
	bw3live::MidiMap midiMap;
	bw3live::LiveEngine engine (*instance, midiMap);
	ASSERT_TRUE (engine.configure (48000.0, 64, error)) << error;
	engine.setProcessObserver (&stallAfterProcessing);

	std::atomic<bool> running {true};
	std::thread audio ([&] {
		std::vector<float> buffers[4];
		for (auto& buffer : buffers)
			buffer.assign (64, 0.f);
		const float* inputs[] = {buffers[0].data (), buffers[1].data ()};
		float* outputs[] = {buffers[2].data (), buffers[3].data ()};
		bw3live::Block block;
		block.inputs = inputs;
		block.outputs = outputs;
		block.frames = 64;
		while (running.load ())
		{
			// Runs a 64-frame period about every millisecond until running is cleared.
			engine.process (block);
			std::this_thread::sleep_for (std::chrono::milliseconds (1));
		}
	});
	stallArmed.store (true);
	ASSERT_TRUE (engine.postEdit (29, 0.25));
	// waitForCommands must not return before the stalled period has ended, so stallFinished has to
	// be set by then; it gives up after 2 s.
	EXPECT_TRUE (engine.waitForCommands (std::chrono::seconds (2)));
	EXPECT_TRUE (stallFinished.load ()) << "the save went on while the period with the edit was still running";
	// The audio thread is stopped and joined before the engine and instance it uses go out of
	// scope.
	running.store (false);
	audio.join ();
}

} // namespace
