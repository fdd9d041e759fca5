#pragma once
// What the tests of the application as a process share: paths for their files, the session and
// status lines they read, and a fixture with a JACK server of the test's own.

#include "jackfixture.h"

#include "app/session.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>

namespace bw3test {

using namespace std::chrono_literals;

constexpr std::int64_t kBeat = kRate / 2; // 120 bpm
constexpr std::int64_t kBar = 4 * kBeat;
constexpr std::int64_t kFade = kRate / 100;

inline std::string temporaryPath (const std::string& name)
{
	return std::string (BW3_TEST_OUTPUT_DIR) + "/" + std::to_string (::getpid ()) + "_" + name;
}

inline bw3live::Session readSession (const std::string& path)
{
	bw3live::Bytes bytes;
	bw3live::Session session;
	std::string error;
	EXPECT_TRUE (bw3live::readFile (path, bytes, error)) << error;
	EXPECT_TRUE (bw3live::decodeSession (bytes, session, error)) << error;
	return session;
}

// A status line's fields: "status playing=1 tempo=120.000 ..." → {"playing": 1, "tempo": 120, ...}.
inline std::map<std::string, double> fields (const std::string& line)
{
	std::map<std::string, double> result;
	size_t at = line.find (' ');
	while (at != std::string::npos)
	{
		const size_t equals = line.find ('=', at);
		const size_t end = line.find (' ', at + 1);
		if (equals != std::string::npos && equals < end)
			result[line.substr (at + 1, equals - at - 1)] =
			    std::atof (line.substr (equals + 1, end - equals - 1).c_str ());
		at = end;
	}
	return result;
}

class Live : public ::testing::Test
{
protected:
	void SetUp () override { ASSERT_TRUE (server.ready ()) << "jackd -d dummy did not start"; }

	std::map<std::string, double> status (LiveProcess& live)
	{
		live.send ("status");
		const auto line = live.waitFor ("status ");
		EXPECT_TRUE (line);
		return line ? fields (*line) : std::map<std::string, double> {};
	}

	// "value ID 0.250000" cut to six decimals, or "" when no answer came.
	static std::string value (LiveProcess& live, const std::string& id)
	{
		live.send ("get " + id);
		return live.waitFor ("value " + id + " ").value_or ("").substr (0, 15 + id.size ());
	}

	// Keyboard lines, MIDI and transport reach the engine some periods later, on a loaded machine
	// much later: ask again until the answer holds.
	template <typename Holds>
	static bool eventually (Holds holds)
	{
		const auto deadline = std::chrono::steady_clock::now () + 10s;
		while (!holds ())
		{
			if (std::chrono::steady_clock::now () > deadline)
				return false;
			std::this_thread::sleep_for (20ms);
		}
		return true;
	}

	JackServer server;
};

} // namespace bw3test
