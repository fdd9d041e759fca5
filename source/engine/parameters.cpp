// Parameter changes (from the host, and from the state restore) applied to the loop engine.

#include "engine/listindex.h"
#include "engine/loopengine.h"
#include "normalizedvalue.h"

#include <cmath>

namespace bw3 {

namespace {
bool isOn (float value) { return value >= 0.5f; }
} // namespace

void LoopEngine::applyParameterPoints (std::int32_t sample)
{
	for (; nextParameterPoint != parameterPointsEnd && nextParameterPoint->offset <= sample; ++nextParameterPoint)
		setParameter (nextParameterPoint->id, nextParameterPoint->value);
}

void LoopEngine::setParameter (std::int32_t id, double value)
{
	if (id < 0 || id >= static_cast<std::int32_t> (kParamCount) || !takeNormalized (value))
		return;
	settingsChanged = true;
	const auto single = static_cast<float> (value);
	if (id < static_cast<std::int32_t> (kSeqLoopSelect))
	{
		switch (id & ~(kNumLoops - 1))
		{
			case kLoopOn: handleLoop (id, single); break;
			case kLoopSize: handleValue (id, value); break;
			case kLoopPitch: handlePitch (id, single); break;
			case kLoopReverse: handleReverse (id, single); break;
			case kLoopFxOn: handleFxOn (id, single); break;
			case kLoopFxType: handleFxType (id, value); break;
			case kLoopFxParam: handleParam (id, value); break;
			case kLoopDryWet: handleDryWet (id, value); break;
			case kLoopFreePitch: handleFreePitch (id, value); break;
			default: break;
		}
		return;
	}
	switch (id)
	{
		case kSeqLoopSelect:
			seqLoopIndex = shownIndex (single);
			seqLoopSelect = single;
			seqDisplayDirty = true;
			break;
		case kSeqParamSelect:
			seqParamSelect = single;
			seqDisplayDirty = true;
			break;
		case kSeqSpeedSelect:
		case kSeqStep: seqDisplayDirty = true; break;
		case kViewSize: viewSize = single; break;
		case kRecall: handleRecall (value); break;
		case kTabSelect: tabSelect = single; break;
		case kButtonMode: buttonMode = single; break;
		case kScopeSpeed: scopeSpeed = single; break;
		case kSeqFollow: handleSeqFollow (value); break;
		case kBypass: bypass = value != 0; break;
		default: break; // the other step ids, the remembered targets and the program
	}
}

void LoopEngine::overrideAutomation (const Loop& slot, std::int32_t track)
{
	StepTrack* stepTrack = sequencers[slot.index].getStepTrack (track);
	// The first value a host sends back after a restore must not switch the restored automation off.
	if (!stepTrack->getIgnoreNextChange ())
		stepTrack->setActive (false);
	stepTrack->setIgnoreNextChange (false);
	seqDisplayDirty = true;
}

void LoopEngine::handleLoop (std::int32_t id, float value)
{
	Loop& slot = loops[id % kNumLoops];
	if (isOn (value) == slot.on)
		return;
	if (tempoChanged)
		adjustLoopSize ();
	if (slot.on)
		switchLoopOff (slot);
	else
		switchLoopOn (slot);
}

void LoopEngine::switchLoopOff (Loop& slot)
{
	const std::int32_t order = slot.order;
	slot.order = 0;
	slot.on = false;
	std::int32_t stillOn = 0;
	Loop* latest = nullptr;
	for (Loop& other : loops)
	{
		if (!other.on)
			continue;
		if (other.order > order)
			--other.order;
		++stillOn;
		if (!latest || other.order > latest->order)
			latest = &other;
	}
	if (stillOn == 0)
	{
		startPending = false;
		if (hostPlaying)
		{
			// The loop plays on until the next beat.
			stopPending = true;
			stopAtBeat = true;
		}
		else
		{
			stopPending = false;
			stopAtBeat = false;
			looping = false;
		}
	}
	else
	{
		if (currentLoop != &slot)
			return;
		currentLoop = latest;
		loopLength = latest->length;
		changePending = true;
		fadeOnChange = true;
	}
	seqDisplayDirty = true;
	followPending = true;
}

void LoopEngine::switchLoopOn (Loop& slot)
{
	std::int32_t alreadyOn = 0;
	for (const Loop& other : loops)
		alreadyOn += other.on ? 1 : 0;
	slot.on = true;
	slot.order = alreadyOn + 1;
	loopLength = slot.length;
	playRate = slot.rate;
	currentLoop = &slot;
	// A loop shorter than the wrap fade would be nothing but fade.
	const double fadeLength = wrapFade.getSize ();
	if (loopLength > 0)
	{
		while (loopLength < fadeLength)
			loopLength *= 2;
	}
	if (alreadyOn > 0)
	{
		changePending = true;
		fadeOnChange = true;
	}
	else if (stopPending && looping)
	{
		// The last slot went off and the stop has not happened yet: take over without a new capture.
		startPending = false;
		stopAtBeat = false;
		stopPending = false;
		changePending = true;
		fadeOnChange = true;
	}
	else
		startPending = true;
	seqDisplayDirty = true;
	followPending = true;
}

void LoopEngine::handleValue (std::int32_t id, double value)
{
	Loop& slot = loops[id % kNumLoops];
	const double oldLength = slot.length;
	// Another entry of the list is what the user changed; at a known tempo that is exactly a
	// change of the length, and it does not depend on whether a block has told the tempo yet.
	const bool entryChanged = syncIndex (static_cast<float> (value)) != syncIndex (slot.syncValue);
	slot.syncValue = static_cast<float> (value);
	// The entry in force, sent again (hosts resend automated values every block): nothing changes.
	if (!entryChanged)
		return;
	setSyncValue (&slot, value);
	if (currentLoop == &slot)
	{
		loopLength = slot.length;
		if (slot.length != oldLength && looping)
			changePending = true;
	}
	overrideAutomation (slot, kLoopSizeTrack);
}

void LoopEngine::handlePitch (std::int32_t id, float value)
{
	Loop& slot = loops[id % kNumLoops];
	if (value == slot.pitchValue)
		return;
	slot.pitchValue = value;
	slot.rate = std::exp2f ((value - 0.5f) * 2.f * 12.f / 12.f);
	if (currentLoop == &slot)
		playRate = slot.rate;
	overrideAutomation (slot, kPitchTrack);
}

void LoopEngine::handleParam (std::int32_t id, double value) { setTrackValue (id, &Loop::param, value, kParamTrack); }

void LoopEngine::handleDryWet (std::int32_t id, double value)
{
	setTrackValue (id, &Loop::dryWet, value, kDryWetTrack);
}

void LoopEngine::setTrackValue (std::int32_t id, float Loop::*field, double value, std::int32_t track)
{
	Loop& slot = loops[id % kNumLoops];
	const auto single = static_cast<float> (value);
	// The value in force, sent again: the sequencer's automation of it stays on.
	if (single == slot.*field)
		return;
	slot.*field = single;
	overrideAutomation (slot, track);
}

void LoopEngine::handleReverse (std::int32_t id, float value)
{
	Loop& slot = loops[id % kNumLoops];
	const bool reverse = isOn (value);
	if (reverse == slot.reverse)
		return;
	slot.reverse = reverse;
	if (currentLoop == &slot)
		changePending = true;
}

void LoopEngine::handleFxOn (std::int32_t id, float value)
{
	Loop& slot = loops[id % kNumLoops];
	const bool fxOn = isOn (value);
	if (fxOn == slot.fxOn)
		return;
	slot.fxOn = fxOn;
	if (currentLoop == &slot)
	{
		changePending = true;
		fadeOnChange = true;
	}
}

void LoopEngine::handleFxType (std::int32_t id, double value)
{
	Loop& slot = loops[id % kNumLoops];
	const auto single = static_cast<float> (value);
	slot.fxTypeValue = single;
	const std::int32_t fxType = fxTypeIndex (single);
	// The effect in force, sent again: no change, so no fade and no re-slice at the next beat.
	if (fxType == slot.fxType)
		return;
	slot.fxType = fxType;
	if (currentLoop == &slot)
	{
		changePending = true;
		fadeOnChange = true;
	}
}

void LoopEngine::handleFreePitch (std::int32_t id, double value)
{
	loops[id % kNumLoops].freePitch = static_cast<float> (value);
}

void LoopEngine::handleSeqFollow (double value)
{
	if (value >= 0.5)
		seqFollow = 1.0;
	else
	{
		seqFollow = 0.0;
		followPending = false;
	}
}

void LoopEngine::handleRecall (double value)
{
	if (value == 0)
	{
		for (StepSequencer& sequencer : sequencers)
		{
			for (std::int32_t track = 0; track < kNumSeqTracks; ++track)
			{
				StepTrack* stepTrack = sequencer.getStepTrack (track);
				if (!stepTrack->isEmpty ())
					stepTrack->setActive (true);
			}
		}
	}
	seqDisplayDirty = true;
}

} // namespace bw3
