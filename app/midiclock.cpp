#include "app/midiclock.h"

#include <algorithm>
#include <cmath>

namespace bw3live {

namespace {
constexpr int kSixteenthsPerBeat = 4;
constexpr int kLastSongPosition = 0x3fff;
// A song position that moves more than one pulse away from where it would be is a relocation.
constexpr double kJumpBeats = 1.0 / kPulsesPerBeat;
} // namespace

void MidiClockTempo::pulse (double seconds)
{
	if (count_ > 0 && seconds - times_[(next_ + kWindow - 1) % kWindow] > kGapSeconds)
		count_ = 0;
	times_[next_] = seconds;
	next_ = (next_ + 1) % kWindow;
	count_ = std::min (count_ + 1, kWindow);
	if (known ())
		estimate ();
}

void MidiClockTempo::estimate ()
{
	// Pulse number x against time y, times taken from the oldest so that sums stay small.
	const size_t first = (next_ + kWindow - count_) % kWindow;
	const double origin = times_[first];
	double sumY = 0.0;
	double sumXY = 0.0;
	for (size_t i = 0; i < count_; ++i)
	{
		const double y = times_[(first + i) % kWindow] - origin;
		sumY += y;
		sumXY += static_cast<double> (i) * y;
	}
	const auto n = static_cast<double> (count_);
	const double meanX = (n - 1.0) / 2.0;
	const double spreadX = n * (n * n - 1.0) / 12.0;
	const double secondsPerPulse = (sumXY - meanX * sumY) / spreadX;
	if (secondsPerPulse > 0.0)
		tempo_ = 60.0 / (secondsPerPulse * kPulsesPerBeat);
}

void MidiClockPulses::add (std::uint32_t offset, std::uint8_t status)
{
	if (count_ < messages_.size ())
		messages_[count_++] = {offset, {status, 0, 0}, 1};
}

void MidiClockPulses::addStartOrContinue (double beats)
{
	const int sixteenths =
	    std::clamp (static_cast<int> (std::floor (beats * kSixteenthsPerBeat)), 0, kLastSongPosition);
	if (sixteenths == 0)
	{
		add (0, kMidiStart);
		return;
	}
	if (count_ < messages_.size ())
		messages_[count_++] = {0,
		                       {kSongPositionPointer, static_cast<std::uint8_t> (sixteenths & 0x7f),
		                        static_cast<std::uint8_t> (sixteenths >> 7)},
		                       3};
	add (0, kMidiContinue);
}

const ClockMessage* MidiClockPulses::period (const ClockPeriod& period, size_t& count)
{
	count_ = 0;
	const double beatsPerFrame = period.tempo / (60.0 * period.sampleRate);
	const double end = period.beats + period.frames * beatsPerFrame;
	// A count-in (a position before the song's start) sends pulses as if stopped; Start comes with
	// the period that reaches the start.
	const bool rolling = period.playing && end > 0.0;
	if (!started_)
	{
		started_ = true;
		playing_ = false;
		free_ = 0.0;
		nextPulse_ = 0;
	}
	double line = free_;
	if (rolling)
	{
		const bool jumped = playing_ && std::abs (period.beats - expected_) > kJumpBeats;
		if (jumped)
			add (0, kMidiStop);
		if (!playing_ || jumped)
		{
			addStartOrContinue (period.beats);
			nextPulse_ = static_cast<std::int64_t> (std::ceil (period.beats * kPulsesPerBeat - 1e-9));
		}
		line = period.beats;
	}
	else if (playing_)
		add (0, kMidiStop); // the pulses go on from where the song stopped: `free_` is there
	playing_ = rolling;

	// Each pulse at the first frame at or after its time.
	while (count_ < messages_.size ())
	{
		const double at = static_cast<double> (nextPulse_) / kPulsesPerBeat;
		const double offset = std::max (0.0, std::ceil ((at - line) / beatsPerFrame - 1e-6));
		if (offset >= period.frames)
			break;
		add (static_cast<std::uint32_t> (offset), kMidiClock);
		++nextPulse_;
	}
	const double lineEnd = line + period.frames * beatsPerFrame;
	free_ = lineEnd;
	expected_ = lineEnd;
	count = count_;
	return messages_.data ();
}

} // namespace bw3live
