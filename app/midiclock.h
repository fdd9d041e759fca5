#pragma once
// MIDI clock at 24 pulses per quarter note: the tempo read from incoming pulses, and the clock,
// Start/Stop/Continue and Song Position Pointer that a period of this application's transport sends.
// Both run on the audio thread: fixed storage, no allocation.

#include <array>
#include <cstddef>
#include <cstdint>

namespace bw3live {

constexpr int kPulsesPerBeat = 24;
constexpr std::uint8_t kMidiClock = 0xf8;
constexpr std::uint8_t kSongPositionPointer = 0xf2;
constexpr std::uint8_t kMidiStart = 0xfa;
constexpr std::uint8_t kMidiContinue = 0xfb;
constexpr std::uint8_t kMidiStop = 0xfc;

// The tempo of a clock whose pulses arrive with jitter: the slope of a least-squares line through
// the times of the last pulses (two beats), which averages the jitter of every pulse out instead
// of reading it twice as a difference of neighbours.
class MidiClockTempo
{
public:
	static constexpr size_t kWindow = 2 * kPulsesPerBeat;
	static constexpr size_t kFewest = 6;
	// A pulse more than this after the last (below 5 bpm) starts a new clock.
	static constexpr double kGapSeconds = 0.5;

	// A pulse at `seconds` on any steady time line.
	void pulse (double seconds);
	void reset () { count_ = 0; }
	bool known () const { return count_ >= kFewest; }
	double tempo () const { return tempo_; }

private:
	void estimate ();

	std::array<double, kWindow> times_ {};
	size_t next_ = 0;  // where the next pulse goes
	size_t count_ = 0; // pulses in the window
	double tempo_ = 0.0;
};

// One MIDI message of the clock output, `offset` frames into the period.
struct ClockMessage
{
	std::uint32_t offset = 0;
	std::array<std::uint8_t, 3> bytes {};
	std::uint8_t size = 0;
};

// What the transport does in one period: the quarter note at its first frame and the tempo.
struct ClockPeriod
{
	double beats = 0.0;
	double tempo = 120.0;
	bool playing = false;
	std::int32_t frames = 0;
	double sampleRate = 48000.0;
};

// The clock output of the transport, period by period: a pulse at every 24th of a quarter note of
// the song position, at the frame where it falls; Start when playing begins at the song's start,
// Song Position Pointer and Continue when it begins elsewhere or jumps, Stop when it stops. While
// stopped the pulses go on at the tempo from where they were, so that a receiver keeps the tempo.
class MidiClockPulses
{
public:
	static constexpr size_t kMaxMessages = 256;

	// The messages of this period, in time order (valid until the next call).
	const ClockMessage* period (const ClockPeriod& period, size_t& count);
	// The output stops (someone else keeps time); the next period starts afresh.
	void reset () { started_ = false; }

private:
	void add (std::uint32_t offset, std::uint8_t status);
	void addStartOrContinue (double beats);

	std::array<ClockMessage, kMaxMessages> messages_ {};
	size_t count_ = 0;
	bool started_ = false;
	bool playing_ = false;
	double expected_ = 0.0;      // where the song position should be at the next period
	double free_ = 0.0;          // the pulses' own beat count while stopped
	std::int64_t nextPulse_ = 0; // in 24ths of a quarter note on the line in use
};

} // namespace bw3live
