#pragma once
// The processor state stream read from and written to the host's streams, in the order that
// visitStateStream walks.

#include "engine/stateimage.h"

#include "base/source/fstreamer.h"
#include "pluginterfaces/base/ftypes.h"

#include <cmath>

namespace bw3 {

using Steinberg::IBStreamer;
using Steinberg::int16;
using Steinberg::int32;
using Steinberg::int64;
using Steinberg::uint64;

constexpr int64 kStateSizeVersion1 = 2434;
constexpr int64 kStateSize = 2450;

// Writes the stream, version 3, from an image; stops at the first write the stream refuses.
class StateWriter
{
public:
	explicit StateWriter (IBStreamer& out)
	: streamer (out)
	{}

	bool version (std::uint64_t) { return streamer.writeInt64u (kStateVersion); }
	bool slotValue (int32, SlotField, float value) { return streamer.writeFloat (value); }
	bool trackCount (int32, int32) { return streamer.writeInt32 (kNumSeqTracks); }
	bool trackHeader (int32, int32, const TrackImage& track)
	{
		return writeBool (track.hasData) && writeBool (track.active) && streamer.writeDouble (track.speed);
	}
	bool stepValue (int32, int32, int32, double value) { return streamer.writeDouble (value); }
	bool selection (Selection, float value) { return streamer.writeFloat (value); }
	bool bypass (bool value) { return writeBool (value); }
	bool seqFollow (double value) { return streamer.writeDouble (value); }
	bool programValue (double value) { return streamer.writeDouble (value); }

private:
	bool writeBool (bool value) { return streamer.writeInt16 (value ? 1 : 0); }

	IBStreamer& streamer;
};

// Reads a stream into an image and counts the fields it got, so that a restore can apply exactly
// those. Values a host could never have stored (not finite, or a version other than 1-3) count as
// unreadable; normalized values are kept within 0-1 and speeds within the sequencer's 1/4-1.
class StateReader
{
public:
	explicit StateReader (IBStreamer& in)
	: streamer (in)
	{}

	int32 fieldsRead () const { return count; }

	bool version (std::uint64_t& value)
	{
		uint64 stored = 0;
		if (!streamer.readInt64u (stored))
			return false;
		value = stored;
		return value >= 1 && value <= kStateVersion && counted ();
	}
	bool slotValue (int32, SlotField, float& value) { return readNormalized (value) && counted (); }
	bool trackCount (int32, int32& value) { return streamer.readInt32 (value) && counted (); }
	bool trackHeader (int32, int32, TrackImage& track)
	{
		return readBool (track.hasData) && readBool (track.active) && readDouble (track.speed, kMinSpeed, 1.0) &&
		       counted ();
	}
	bool stepValue (int32, int32, int32, double& value) { return readDouble (value, 0.0, 1.0) && counted (); }
	bool selection (Selection, float& value) { return readNormalized (value) && counted (); }
	bool bypass (bool& value) { return readBool (value) && counted (); }
	bool seqFollow (double& value) { return readDouble (value, 0.0, 1.0) && counted (); }
	bool programValue (double& value) { return readDouble (value, 0.0, 1.0) && counted (); }

	static constexpr double kMinSpeed = 0.25;

private:
	bool counted () { return ++count, true; }

	bool readBool (bool& value)
	{
		int16 raw = 0;
		if (!streamer.readInt16 (raw))
			return false;
		value = raw != 0;
		return true;
	}
	bool readNormalized (float& value)
	{
		if (!streamer.readFloat (value) || !std::isfinite (value))
			return false;
		value = value < 0.f ? 0.f : (value > 1.f ? 1.f : value);
		return true;
	}
	bool readDouble (double& value, double low, double high)
	{
		if (!streamer.readDouble (value) || !std::isfinite (value))
			return false;
		value = value < low ? low : (value > high ? high : value);
		return true;
	}

	IBStreamer& streamer;
	int32 count = 0;
};

} // namespace bw3
