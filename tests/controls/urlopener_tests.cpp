// The desktop opener is started without a shell, with the address as its one argument.
#include "ui/controls/urlopener.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

class ScratchFolder
{
public:
	ScratchFolder ()
	{
		std::string pattern = (fs::temp_directory_path () / "bw3-urlopener-XXXXXX").string ();
		path = mkdtemp (pattern.data ()) ? fs::path (pattern) : fs::path ();
	}
	~ScratchFolder ()
	{
		std::error_code ignored;
		fs::remove_all (path, ignored);
	}
	ScratchFolder (const ScratchFolder&) = delete;
	ScratchFolder& operator= (const ScratchFolder&) = delete;

	fs::path path;
};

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
		out << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << output.string () << ".part'\nmv '"
		    << output.string () << ".part' '" << output.string () << "'\n";
	}
	fs::permissions (script, fs::perms::owner_all);

	const std::string trap = (folder.path / "injected").string ();
	const std::string url = "https://example.com/a b?x=1&y=2;touch " + trap + "|$(touch " + trap + ")`touch " + trap + "`";
	ASSERT_TRUE (UrlOpener::launchDetached (script.string (), url));
	EXPECT_EQ (readWhenComplete (output), "1\n" + url + "\n");
	EXPECT_FALSE (fs::exists (trap)) << "the address reached a shell";
}

TEST (UrlOpener, MissingProgramIsReported)
{
	EXPECT_FALSE (UrlOpener::launchDetached ("bw3-no-such-opener-program", "https://example.com"));
}

TEST (UrlOpener, RefusesEmptyAndOptionLikeAddresses)
{
	int calls = 0;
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
