// Any bytes as a live session file: no crash, no sanitizer report; what the decoder accepts is a
// session whose own encoding gives back exactly those bytes, and every value in it is in range.

#include "app/session.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

void require (bool condition, const char* what)
{
	if (condition)
		return;
	std::fprintf (stderr, "broken: %s\n", what);
	__builtin_trap ();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
	const bw3live::Bytes bytes (data, data + size);
	bw3live::Session session;
	std::string error;
	if (!bw3live::decodeSession (bytes, session, error))
	{
		require (!error.empty (), "a refusal gives its reason");
		return 0;
	}
	require (std::isfinite (session.tempo) && session.tempo >= 1.0 && session.tempo <= 999.0, "tempo in range");
	for (const bw3live::MidiAssignment& assignment : session.midiAssignments)
		require (assignment.channel < 16 && assignment.controller < 128, "MIDI assignment in range");
	require (bw3live::encodeSession (session) == bytes, "the encoding gives back the accepted bytes");
	return 0;
}
