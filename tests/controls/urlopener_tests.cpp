// The desktop opener is started without a shell, with the address as its one argument.
#include "ui/controls/urlopener.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

using namespace bw3;

namespace {

namespace fs = std::filesystem;

class ScratchFolder
{
public:
	ScratchFolder ()
	{
		std::string pattern = (fs::temp_directory_path () / "bw3-urlopener-XXXXXX").string ();
		// mkdtemp fills in the XXXXXX of pattern in place, so the path is built from pattern after
		// the call; on failure the path stays empty and each test stops at its ASSERT.
		path = mkdtemp (pattern.data ()) ? fs::path (pattern) : fs::path ();
	}
	~ScratchFolder ()
	{
		std::error_code ignored;
		// The error_code form lets the destructor ignore removal failures instead of throwing.
		fs::remove_all (path, ignored);
	}
	ScratchFolder (const ScratchFolder&) = delete;
	ScratchFolder& operator= (const ScratchFolder&) = delete;

	fs::path path;
};

// Polls up to 500 times at 10 ms, about five seconds, then reads whatever is there, so a missing
// file shows up as a failed comparison.
std::string readWhenComplete (const fs::path& file)
{
	// The opener runs detached; give it time to finish writing (it renames when done).
	for (int attempt = 0; attempt < 500 && !fs::exists (file); ++attempt)
		std::this_thread::sleep_for (std::chrono::milliseconds (10));
	std::ifstream in (file);
	std::stringstream content;
	content << in.rdbuf ();
	return content.str ();
}

TEST (UrlOpener, PassesTheAddressAsOneArgumentWithoutAShell)
{
	ScratchFolder folder;
	ASSERT_FALSE (folder.path.empty ());
	const fs::path script = folder.path / "fake-opener";
	const fs::path output = folder.path / "arguments";
	{
		std::ofstream out (script);
		// The script writes its argument count and first argument, one per line, so a single
		// intact argument yields "1\n" + url + "\n".
		out << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << output.string () << ".part'\nmv '" << output.string ()
		    << ".part' '" << output.string () << "'\n";
	}
	// owner_all includes the execute bit, which the script needs to be run.
	fs::permissions (script, fs::perms::owner_all);

	const std::string trap = (folder.path / "injected").string ();
	// The address holds a space, &, ;, a pipe, $( ) and backticks. A shell would split it or run
	// touch on trap, so both the exact echo and the missing trap file are checked.
	const std::string url =
	    "https://example.com/a b?x=1&y=2;touch " + trap + "|$(touch " + trap + ")`touch " + trap + "`";
	ASSERT_TRUE (UrlOpener::launchDetached (script.string (), url));
	EXPECT_EQ (readWhenComplete (output), "1\n" + url + "\n");
	EXPECT_FALSE (fs::exists (trap)) << "the address reached a shell";
}

// Descriptors of the host, open without close-on-exec as a careless library would leave them.
class InheritableDescriptors
{
public:
	// One file and a pipe give three descriptors; the test requires all three to be at 3 or above,
	// so they are not stdin, stdout or stderr.
	explicit InheritableDescriptors (const fs::path& file)
	{
		fds.push_back (::open (file.c_str (), O_CREAT | O_WRONLY, 0600));
		int ends[2];
		if (::pipe (ends) == 0)
			fds.insert (fds.end (), {ends[0], ends[1]});
	}
	~InheritableDescriptors ()
	{
		for (const int fd : fds)
			::close (fd);
	}
	InheritableDescriptors (const InheritableDescriptors&) = delete;
	InheritableDescriptors& operator= (const InheritableDescriptors&) = delete;

	std::vector<int> fds;
};

TEST (UrlOpener, TheProgramInheritsNoDescriptorOfTheHost)
{
	ScratchFolder folder;
	ASSERT_FALSE (folder.path.empty ());
	InheritableDescriptors host (folder.path / "host-file");
	ASSERT_EQ (host.fds.size (), 3u);
	for (const int fd : host.fds)
		ASSERT_GE (fd, 3);

	const fs::path listing = folder.path / "descriptors";
	// The listing expected from this program has descriptors 0 to 2 on /dev/null and no others, so
	// none of the host's three reached the child.
	ASSERT_TRUE (UrlOpener::launchDetached (BW3_FD_LISTER, listing.string ()));
	EXPECT_EQ (readWhenComplete (listing), "0 /dev/null\n1 /dev/null\n2 /dev/null\n");
}

TEST (UrlOpener, AProgramThatCannotBeExecutedIsReported)
{
	ScratchFolder folder;
	ASSERT_FALSE (folder.path.empty ());
	const fs::path notAProgram = folder.path / "not-a-program";
	// The file is executable by permission but its contents cannot be run, and launchDetached must
	// return false for it.
	std::ofstream (notAProgram) << "\x7f"
	                            << "ELF but not really";
	fs::permissions (notAProgram, fs::perms::owner_all);
	EXPECT_FALSE (UrlOpener::launchDetached (notAProgram.string (), "https://example.com"));
}

TEST (UrlOpener, MissingProgramIsReported)
{
	EXPECT_FALSE (UrlOpener::launchDetached ("bw3-no-such-opener-program", "https://example.com"));
}

TEST (UrlOpener, RefusesEmptyAndOptionLikeAddresses)
{
	int calls = 0;
	// replace returns the opener that was active, which is put back at the end. The empty and
	// "--help" addresses are refused before the replacement runs, so only the valid one counts.
	const auto previous = UrlOpener::replace ([&calls] (const std::string&) {
		++calls;
		return true;
	});
	EXPECT_FALSE (UrlOpener::open (""));
	EXPECT_FALSE (UrlOpener::open ("--help"));
	EXPECT_TRUE (UrlOpener::open ("https://example.com"));
	EXPECT_EQ (calls, 1);
	UrlOpener::replace (previous);
}

} // namespace
