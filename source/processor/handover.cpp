// Changes that the main thread makes while process() may run (state restores, preset loads, step
// edits, speed changes, clears) go to the audio thread through a fixed queue and are applied at the
// start of the next block; the audio thread publishes the settings it ends each block with. While
// no block can run, the main thread applies and publishes itself. Nothing here locks or waits, and
// the audio thread never allocates.

#include "brindlewave3.h"
#include "engine/listindex.h"
#include "engine/restorerules.h"

#include <algorithm>
#include <iterator>
#include <thread>

namespace bw3 {

using Steinberg::kResultOk;
using Steinberg::owned;

namespace {
float flag (float value) { return value >= 0.5f ? 1.f : 0.f; }

void clearTrack (TrackImage& track)
{
	track.hasData = false;
	track.active = false;
	std::fill (std::begin (track.steps), std::end (track.steps), track.defaultValue);
}

// A manual change of an automated value, as the engine's parameter handlers treat it.
void overrideTrack (TrackImage& track)
{
	if (!track.ignoreNextChange)
		track.active = false;
	track.ignoreNextChange = false;
}

// What a restore changes in the settings alone: the same as the engine's parameter handlers and
// sequencers do to them.
class ImageRestorer
{
public:
	explicit ImageRestorer (StateImage& settings)
	: target (settings)
	{}

	void slotValue (int32 slot, SlotField field, float value)
	{
		float& current = target.slot (slot, field);
		TrackImage* tracks = target.sequencers[slot].tracks;
		switch (field)
		{
			case SlotField::kOn:
			case SlotField::kReverse:
			case SlotField::kFxOn: value = flag (value); break;
			case SlotField::kSize:
				if (syncIndex (value) != syncIndex (current))
					overrideTrack (tracks[kLoopSizeTrack]);
				break;
			case SlotField::kPitch:
				if (value != current)
					overrideTrack (tracks[kPitchTrack]);
				break;
			case SlotField::kDryWet:
				if (value != current)
					overrideTrack (tracks[kDryWetTrack]);
				break;
			case SlotField::kParam:
				if (value != current)
					overrideTrack (tracks[kParamTrack]);
				break;
			default: break;
		}
		current = value;
	}
	void clearSequencer (int32 sequencer)
	{
		for (TrackImage& track : target.sequencers[sequencer].tracks)
			clearTrack (track);
	}
	void restoreTrack (int32 sequencer, int32 index, const TrackImage& stored)
	{
		TrackImage& track = target.sequencers[sequencer].tracks[index];
		track.hasData = stored.hasData;
		track.active = stored.active;
		track.speed = stored.speed;
	}
	void forgiveNextChange (int32 sequencer, int32 index)
	{
		target.sequencers[sequencer].tracks[index].ignoreNextChange = true;
	}
	void stepValue (int32 sequencer, int32 index, int32 step, double value)
	{
		target.sequencers[sequencer].tracks[index].steps[step] = value;
	}
	void selection (Selection which, float value) { target.selection (which) = value; }
	void bypass (bool value) { target.bypass = value; }
	void seqFollow (double value) { target.seqFollow = value >= 0.5 ? 1.0 : 0.0; }

private:
	StateImage& target;
};

struct ImageCommandApplier
{
	StateImage& image;

	void operator() (const StateRestore& restore) const
	{
		ImageRestorer settings (image);
		RestoreRules<ImageRestorer> rules (settings, restore.fieldsRead);
		visitStateStream (restore.image, rules);
	}
	void operator() (const StepEdit& edit) const
	{
		TrackImage& track = image.sequencers[edit.loop].tracks[edit.track];
		track.steps[edit.step] = edit.value;
		track.active = true;
		track.hasData = true;
	}
	void operator() (const SpeedEdit& edit) const { image.sequencers[edit.loop].tracks[edit.track].speed = edit.speed; }
	void operator() (const ClearRequest& request) const
	{
		if (!request.allTracks)
		{
			const int32 loop = shownIndex (image.selection (Selection::kSeqLoop));
			clearTrack (image.sequencers[loop].tracks[shownIndex (image.selection (Selection::kSeqParam))]);
			return;
		}
		for (SequencerImage& sequencer : image.sequencers)
			for (TrackImage& track : sequencer.tracks)
				clearTrack (track);
	}
};
} // namespace

void applyToImage (StateImage& image, const MainThreadCommand& command)
{
	std::visit (ImageCommandApplier {image}, command);
}

//------------------------------------------------------------------------------------------------
Brindlewave3::AudioBlockScope::AudioBlockScope (Brindlewave3& owner, int32 blockSamples)
: processor (owner)
, owns (!owner.engineBusy.exchange (true, std::memory_order_acquire))
, samples (blockSamples > 0 ? blockSamples : 0)
{
	if (!owns)
		return;
	processor.applyDeferredParameters ();
	processor.applyMainThreadCommands ();
}

Brindlewave3::AudioBlockScope::~AudioBlockScope ()
{
	if (!owns)
		return;
	// A bypassed block without parameter changes passes its input through and leaves all that the
	// display shows as it was: it brings the next publish no closer.
	if (!processor.bypassedAtPublish || !processor.parameterPoints.empty ())
		processor.samplesSincePublish += samples;
	if (processor.snapshotDue ())
		processor.publishSnapshot ();
	processor.engineBusy.store (false, std::memory_order_release);
}

Brindlewave3::MainThreadEngineHold::MainThreadEngineHold (Brindlewave3& owner)
: processor (owner)
{
	// A block holds the engine for its length only; the main thread may wait that long.
	while (processor.engineBusy.exchange (true, std::memory_order_acquire))
		std::this_thread::yield ();
}

Brindlewave3::MainThreadEngineHold::~MainThreadEngineHold ()
{
	processor.engineBusy.store (false, std::memory_order_release);
}

void Brindlewave3::startMainThreadHandOver ()
{
	publishSnapshot ();
	timer = owned (Timer::create (this, kTimerIntervalMs, getRunLoop ()));
}

void Brindlewave3::stopMainThreadHandOver ()
{
	// The run loop may still hold the timer; it must not call back into a destroyed processor.
	if (timer)
		timer->stop ();
	timer = nullptr;
}

void Brindlewave3::setAudioMayRun (bool mayRun)
{
	if (mayRun)
		applyPendingWhenIdle ();
	audioMayRun.store (mayRun, std::memory_order_release);
	if (!mayRun)
		applyPendingWhenIdle ();
}

tresult PLUGIN_API Brindlewave3::setProcessing (TBool state)
{
	setAudioMayRun (state && componentActive.load (std::memory_order_acquire));
	return kResultOk;
}

void Brindlewave3::onActiveChanged (bool active)
{
	componentActive.store (active, std::memory_order_release);
	setAudioMayRun (active);
}

void Brindlewave3::handOver (const MainThreadCommand& command)
{
	const EngineSnapshot& latest = latestSnapshot ();
	if (latest.commandsApplied == commandsHandedOver)
		pendingSettings = latest.state;
	applyToImage (pendingSettings, command);
	++commandsHandedOver;
	waitingCommands.push_back (command);
	deliverWaitingCommands ();
}

// Moves waiting commands into the queue as far as it has room, and applies them at once while no
// block can run. Called on every hand-over and timer tick, so nothing waits longer than it must.
void Brindlewave3::deliverWaitingCommands ()
{
	bool moved = true;
	while (moved)
	{
		moved = false;
		while (!waitingCommands.empty () && mainThreadCommands.push (waitingCommands.front ()))
		{
			waitingCommands.pop_front ();
			moved = true;
		}
		applyPendingWhenIdle ();
		moved = moved && !waitingCommands.empty ();
	}
}

void Brindlewave3::applyPendingWhenIdle ()
{
	if (audioMayRun.load (std::memory_order_acquire))
		return;
	if (engineBusy.exchange (true, std::memory_order_acquire))
		return;
	applyDeferredParameters ();
	applyMainThreadCommands ();
	publishSnapshot ();
	engineBusy.store (false, std::memory_order_release);
}

void Brindlewave3::applyMainThreadCommands ()
{
	while (mainThreadCommands.consume ([this] (const MainThreadCommand& command) {
		std::visit ([this] (const auto& change) { applyCommand (change); }, command);
	}))
	{
		++commandsApplied;
		settingsChanged = true;
	}
}

void Brindlewave3::applyCommand (const StepEdit& edit)
{
	engine.editStep (edit.loop, edit.track, edit.step, edit.value);
}

void Brindlewave3::applyCommand (const SpeedEdit& edit) { engine.setTrackSpeed (edit.loop, edit.track, edit.speed); }

void Brindlewave3::applyCommand (const ClearRequest& request) { engine.clearAutomation (request.allTracks); }

// Copying the settings and the display record costs as much as a few dozen samples, so a block
// publishes only when something changed or the display would otherwise fall behind the timer. When
// the display is due and no track has moved to another step, this block's snapshot would equal the
// last one: that one stands for it. The copy reads every step of every track, scattered over the
// sequencers, and a block that finds them out of the caches pays for each.
bool Brindlewave3::snapshotDue ()
{
	constexpr double kDisplayLagSeconds = 0.002;
	if (settingsChanged || engine.hasNews ())
		return true;
	if (samplesSincePublish < kDisplayLagSeconds * processSetup.sampleRate)
		return false;
	if (engine.trackSteps () != publishedSteps)
		return true;
	samplesSincePublish = 0;
	return false;
}

void Brindlewave3::publishSnapshot ()
{
	samplesSincePublish = 0;
	const DisplayNews news = engine.takeNews ();
	// Anything but steps moving may have changed what state and display show. Otherwise a buffer
	// filled since the last change needs only the steps: a sixteenth note then reads 16 track
	// positions instead of every step of every track.
	if (settingsChanged || news.settings || news.refresh || news.follow)
		++contentsChanges;
	settingsChanged = false;
	EngineSnapshot& snapshot = snapshots.back ();
	if (snapshot.contents == contentsChanges)
		engine.fillSequencerSteps (snapshot.display);
	else
	{
		engine.captureState (snapshot.state);
		engine.fillSequencerRecord (snapshot.display);
		snapshot.contents = contentsChanges;
	}
	publishedSteps = engine.trackSteps ();
	if (news.stepTick)
		++displayRequestsMade.stepTicks;
	if (news.refresh)
		++displayRequestsMade.refreshes;
	if (news.follow)
		++displayRequestsMade.follows;
	snapshot.requests = displayRequestsMade;
	snapshot.commandsApplied = commandsApplied;
	bypassedAtPublish = snapshot.state.bypass;
	snapshots.publish ();
}

const EngineSnapshot& Brindlewave3::latestSnapshot () { return snapshots.latest (); }

const StateImage& Brindlewave3::currentSettings ()
{
	applyPendingWhenIdle ();
	const EngineSnapshot& latest = latestSnapshot ();
	return latest.commandsApplied < commandsHandedOver ? pendingSettings : latest.state;
}

} // namespace bw3
