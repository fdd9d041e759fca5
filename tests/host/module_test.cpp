/*
 * Tests for Module: binaryPath maps a .vst3 bundle directory to its Linux binary, and load returns
 * null with a readable reason for each kind of broken input.
 */
#include "host/module.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

namespace bw3host {
namespace {

const std::string kOutput = BW3_HOST_TEST_OUTPUT_DIR;

TEST (HostModule, BundlePathsResolveToTheLinuxBinary)
{
	const std::string bundle = kOutput + "/Resolve.vst3";
	::mkdir (bundle.c_str (), 0755);
	EXPECT_EQ (Module::binaryPath (bundle), bundle + "/Contents/x86_64-linux/Resolve.so");
	// Trailing slashes are dropped before the stem "Resolve" is taken from the bundle name.
	EXPECT_EQ (Module::binaryPath (bundle + "//"), bundle + "/Contents/x86_64-linux/Resolve.so");
	EXPECT_EQ (Module::binaryPath (BW3_FIXTURE_NO_ENTRY), BW3_FIXTURE_NO_ENTRY) << "a plain file is the binary itself";
	// A path that does not exist gives an empty string.
	EXPECT_EQ (Module::binaryPath (kOutput + "/missing.vst3"), "");
}

TEST (HostModule, LoadFailuresAreReportedNotCrashed)
{
	const std::string emptyBundle = kOutput + "/Empty.vst3";
	::mkdir (emptyBundle.c_str (), 0755);
	const std::string notAModule = kOutput + "/notamodule.so";
	std::ofstream (notAModule) << "plain text";

	struct Case
	{
		std::string path;
		std::string reason;
	};
	// Each reason is matched as a substring of the error, so the message may carry more text
	// around it.
	const Case cases[] = {
	    {"/nonexistent/Brindlewave3.vst3", "no bundle or module at '/nonexistent/Brindlewave3.vst3'"},
	    {emptyBundle, "has no binary '" + emptyBundle + "/Contents/x86_64-linux/Empty.so'"},
	    {notAModule, "cannot load '" + notAModule + "'"},
	    {BW3_FIXTURE_NO_ENTRY, "does not export ModuleEntry"},
	    {BW3_FIXTURE_ENTRY_FAILS, "ModuleEntry of"},
	    {BW3_FIXTURE_NO_FACTORY, "returned no factory"},
	};
	for (const Case& c : cases)
	{
		std::string error;
		EXPECT_EQ (Module::load (c.path, error), nullptr) << c.path;
		EXPECT_NE (error.find (c.reason), std::string::npos) << c.path << ": " << error;
	}
}

} // namespace
} // namespace bw3host
