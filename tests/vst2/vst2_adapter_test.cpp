// The adapter's pieces without the bundle: edits reported to the host, the hand-over of parameter
// values, the host's time record as a process context, and the chunk of both states.

#include "componenthandler.h"
#include "host.h"
#include "parameters.h"
#include "parametertransfer.h"
#include "state.h"
#include "timeinfo.h"

#include "pluginterfaces/base/ibstream.h"
#include "public.sdk/source/vst/vstcomponent.h"
#include "public.sdk/source/vst/vsteditcontroller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

// The host callback's calls, as opcode, index and opt.
struct Call
{
	int32_t opcode;
	int32_t index;
	float opt;
	// Compares opt exactly; the opt values the tests expect (0, 0.25, 0.75) are exact in a float,
	// so == on the converted edit values can match.
	bool operator== (const Call& other) const
	{
		return opcode == other.opcode && index == other.index && opt == other.opt;
	}
};
// A global because recordingHost is a plain function with no context to reach the fixture through;
// each Vst2Edits test clears it in SetUp so it starts empty.
std::vector<Call> calls;

// Keeps only opcode, index and opt of each call, drops the effect, value and pointer arguments,
// and answers 1 to every opcode.
intptr_t recordingHost (vst2::AEffect*, int32_t opcode, int32_t index, intptr_t, void*, float opt)
{
	calls.push_back ({opcode, index, opt});
	return 1;
}

// Parameters created out of id order, as a controller may.
class ThreeParameters : public EditController
{
public:
	ThreeParameters ()
	{
		// The ids arrive as 2, 0, 1, so IndexesFollowTheIds can show that Vst2Parameters numbers
		// them by ascending id rather than by creation order.
		for (const ParamID id : {2u, 0u, 1u})
			parameters.addParameter (u"p", nullptr, 0, 0, ParameterInfo::kCanAutomate, id);
	}
};

// Members are built in declaration order: parameters reads controller, transfer takes
// parameters.count (), and handler takes host, parameters and transfer. Moving a declaration above
// one it uses would hand it an unbuilt member.
class Vst2Edits : public ::testing::Test
{
protected:
	void SetUp () override { calls.clear (); }

	IPtr<ThreeParameters> controller = owned (new ThreeParameters);
	Vst2Host host {recordingHost, nullptr};
	Vst2Parameters parameters {controller};
	Vst2ParameterTransfer transfer {parameters.count ()};
	int restarts = 0;
	// The last argument is the restart callback; each call adds one to restarts.
	Vst2ComponentHandler handler {host, parameters, transfer, [this] (int32) { ++restarts; }};
};

TEST_F (Vst2Edits, IndexesFollowTheIds)
{
	ASSERT_EQ (parameters.count (), 3);
	for (int32 index = 0; index < 3; ++index)
	{
		EXPECT_EQ (parameters.id (index), static_cast<ParamID> (index));
		EXPECT_EQ (parameters.indexOf (static_cast<ParamID> (index)), index);
	}
	// An id the controller never created, such as 7, maps to no index.
	EXPECT_EQ (parameters.indexOf (7), Vst2Parameters::kNone);
}

TEST_F (Vst2Edits, AGestureIsReportedToTheHostAndReachesTheProcessorOnce)
{
	// With ids sorted, id 2 is index 2, so the host calls below carry index 2.
	EXPECT_EQ (handler.beginEdit (2), kResultOk);
	EXPECT_EQ (handler.performEdit (2, 0.25), kResultOk);
	EXPECT_EQ (handler.performEdit (2, 0.75), kResultOk);
	EXPECT_EQ (handler.endEdit (2), kResultOk);
	// Begin and end carry opt 0; each performEdit becomes one audioMasterAutomate whose opt is the
	// value as a float.
	const std::vector<Call> expected = {{vst2::audioMasterBeginEdit, 2, 0.f},
	                                    {vst2::audioMasterAutomate, 2, 0.25f},
	                                    {vst2::audioMasterAutomate, 2, 0.75f},
	                                    {vst2::audioMasterEndEdit, 2, 0.f}};
	EXPECT_EQ (calls, expected);

	// Room for the three parameters of ThreeParameters.
	Vst2BlockChanges block (3);
	// The two performEdits on id 2 reach the processor as a single point at offset 0 holding the
	// later value, 0.75.
	transfer.collectForProcessor (block, parameters.ids ());
	ASSERT_EQ (block.getParameterCount (), 1);
	IParamValueQueue* queue = block.getParameterData (0);
	EXPECT_EQ (queue->getParameterId (), 2u);
	ASSERT_EQ (queue->getPointCount (), 1);
	int32 offset = -1;
	ParamValue value = 0;
	EXPECT_EQ (queue->getPoint (0, offset, value), kResultOk);
	EXPECT_EQ (offset, 0);
	EXPECT_EQ (value, 0.75) << "the latest value of the block";
	// The first collect emptied the pending change, so a second one finds nothing.
	transfer.collectForProcessor (block, parameters.ids ());
	EXPECT_EQ (block.getParameterCount (), 0) << "delivered once";

	int controllerCalls = 0;
	transfer.collectForController ([&] (int32, ParamValue) { ++controllerCalls; });
	EXPECT_EQ (controllerCalls, 0) << "the controller made the edit itself";
}

// Id 9 has no index, so each call returns kInvalidArgument before anything reaches the host
// callback.
TEST_F (Vst2Edits, UnknownParametersAreRefused)
{
	EXPECT_EQ (handler.beginEdit (9), kInvalidArgument);
	EXPECT_EQ (handler.performEdit (9, 0.5), kInvalidArgument);
	EXPECT_EQ (handler.endEdit (9), kInvalidArgument);
	EXPECT_TRUE (calls.empty ());
}

TEST_F (Vst2Edits, HostValuesReachBothSidesAndStateRestoresCancelThem)
{
	transfer.fromHost (0, 0.5);
	transfer.fromHost (1, 0.1);
	std::vector<int32> toController;
	// Host values on indexes 0 and 1 are handed to the controller in index order.
	transfer.collectForController ([&] (int32 index, ParamValue) { toController.push_back (index); });
	EXPECT_EQ (toController, (std::vector<int32> {0, 1}));

	// After this, the processor block holds only index 0's change, and value (1) reads the
	// controller's 0.9 instead of the host's 0.1.
	transfer.fromController (1, 0.9); // a restored state decides
	Vst2BlockChanges block (3);
	transfer.collectForProcessor (block, parameters.ids ());
	ASSERT_EQ (block.getParameterCount (), 1);
	EXPECT_EQ (block.getParameterData (0)->getParameterId (), 0u);
	EXPECT_EQ (transfer.value (1), 0.9);
}

TEST (Vst2TimeInfo, EveryFieldTheHostMarksValidReachesTheContext)
{
	vst2::VstTimeInfo info {};
	info.samplePos = 96000.0;
	info.sampleRate = 48000.0;
	info.nanoSeconds = 5e9;
	info.ppqPos = 4.5;
	info.tempo = 90.0;
	info.barStartPos = 4.0;
	info.cycleStartPos = 2.0;
	info.cycleEndPos = 10.0;
	info.timeSigNumerator = 7;
	info.timeSigDenominator = 8;
	info.samplesToNextClock = 12;
	// With kVst2TimeInfoRequest in the flags, every field set above must reach the context and
	// every valid bit checked below must be set.
	info.flags = vst2::kVstTransportPlaying | vst2::kVstTransportCycleActive | kVst2TimeInfoRequest;

	ProcessContext context {};
	// The host's 48000 overrides the fallback rate of 44100, and 777 becomes continousTimeSamples
	// whatever the host says.
	fillProcessContext (&info, 44100.0, 777, context);
	EXPECT_EQ (context.state & ProcessContext::kPlaying, ProcessContext::kPlaying);
	EXPECT_EQ (context.state & ProcessContext::kCycleActive, ProcessContext::kCycleActive);
	EXPECT_EQ (context.sampleRate, 48000.0);
	EXPECT_EQ (context.projectTimeSamples, 96000);
	EXPECT_EQ (context.continousTimeSamples, 777);
	EXPECT_EQ (context.systemTime, 5000000000);
	EXPECT_EQ (context.projectTimeMusic, 4.5);
	EXPECT_EQ (context.tempo, 90.0);
	EXPECT_EQ (context.barPositionMusic, 4.0);
	EXPECT_EQ (context.cycleStartMusic, 2.0);
	EXPECT_EQ (context.cycleEndMusic, 10.0);
	EXPECT_EQ (context.timeSigNumerator, 7);
	EXPECT_EQ (context.timeSigDenominator, 8);
	EXPECT_EQ (context.samplesToNextClock, 12);
	const uint32 valid = ProcessContext::kSystemTimeValid | ProcessContext::kContTimeValid |
	                     ProcessContext::kProjectTimeMusicValid | ProcessContext::kBarPositionValid |
	                     ProcessContext::kCycleValid | ProcessContext::kTempoValid | ProcessContext::kTimeSigValid |
	                     ProcessContext::kClockValid;
	EXPECT_EQ (context.state & valid, valid);

	// A host that marks nothing valid: its numbers are not believed.
	info.flags = 0;
	fillProcessContext (&info, 44100.0, 0, context);
	// With no flags, only kContTimeValid is left and the flagged numbers, such as tempo 90 and
	// ppqPos 4.5, are zeroed.
	EXPECT_EQ (context.state, ProcessContext::kContTimeValid);
	EXPECT_EQ (context.tempo, 0.0);
	EXPECT_EQ (context.projectTimeMusic, 0.0);

	// With no time record at all, the fallback rate and the continuous count given are all the
	// context holds.
	fillProcessContext (nullptr, 44100.0, 512, context);
	EXPECT_EQ (context.state, ProcessContext::kContTimeValid);
	EXPECT_EQ (context.sampleRate, 44100.0);
	EXPECT_EQ (context.continousTimeSamples, 512);
}

TEST (Vst2TimeInfo, AHostBlockInPiecesMovesTheContextOn)
{
	vst2::VstTimeInfo info {};
	info.samplePos = 1000.0;
	info.ppqPos = 1.0;
	info.tempo = 120.0;
	info.flags = vst2::kVstTransportPlaying | vst2::kVstPpqPosValid | vst2::kVstTempoValid;
	ProcessContext context {};
	fillProcessContext (&info, 44100.0, 0, context);
	// 22050 samples at 44100 Hz is half a second; at 120 bpm that is one beat, so ppq goes from 1
	// to 2 and project samples from 1000 to 23050.
	advanceProcessContext (context, 22050);
	EXPECT_EQ (context.projectTimeSamples, 23050);
	EXPECT_DOUBLE_EQ (context.projectTimeMusic, 2.0);
	EXPECT_EQ (context.continousTimeSamples, 22050);

	info.flags = vst2::kVstPpqPosValid | vst2::kVstTempoValid; // stopped
	// Without kVstTransportPlaying, advancing moves only the continuous time: project samples stay
	// at 1000 and ppq at 1.
	fillProcessContext (&info, 44100.0, 0, context);
	advanceProcessContext (context, 512);
	EXPECT_EQ (context.projectTimeSamples, 1000);
	EXPECT_EQ (context.projectTimeMusic, 1.0);
}

TEST (Vst2TimeInfo, NumbersAHostCannotMeanCountAsNotGiven)
{
	constexpr double kHostile[] = {std::numeric_limits<double>::quiet_NaN (), std::numeric_limits<double>::infinity (),
	                               -std::numeric_limits<double>::infinity (), 1e300};
	struct Field
	{
		const char* name;
		double vst2::VstTimeInfo::*value;
		uint32 lostFlag; // 0: the field has no flag of its own
		bool count;      // converted to a 64-bit integer: too large a number is not one either
	};
	const Field fields[] = {
	    {"samplePos", &vst2::VstTimeInfo::samplePos, 0, true},
	    {"sampleRate", &vst2::VstTimeInfo::sampleRate, 0, false},
	    {"nanoSeconds", &vst2::VstTimeInfo::nanoSeconds, ProcessContext::kSystemTimeValid, true},
	    {"ppqPos", &vst2::VstTimeInfo::ppqPos, ProcessContext::kProjectTimeMusicValid, false},
	    {"tempo", &vst2::VstTimeInfo::tempo, ProcessContext::kTempoValid, false},
	    {"barStartPos", &vst2::VstTimeInfo::barStartPos, ProcessContext::kBarPositionValid, false},
	    {"cycleStartPos", &vst2::VstTimeInfo::cycleStartPos, ProcessContext::kCycleValid, false},
	    {"cycleEndPos", &vst2::VstTimeInfo::cycleEndPos, ProcessContext::kCycleValid, false},
	};
	vst2::VstTimeInfo good {};
	good.samplePos = 96000.0;
	good.sampleRate = 48000.0;
	good.nanoSeconds = 5e9;
	good.ppqPos = 4.0;
	good.tempo = 120.0;
	good.barStartPos = 4.0;
	good.cycleStartPos = 0.0;
	good.cycleEndPos = 8.0;
	good.flags = vst2::kVstTransportPlaying | kVst2TimeInfoRequest;
	ProcessContext expected {};
	fillProcessContext (&good, 44100.0, 0, expected);

	for (const Field& field : fields)
	{
		for (const double hostile : kHostile)
		{
			if (hostile == 1e300 && !field.count)
				continue; // finite: the processor judges its range
			SCOPED_TRACE (std::string (field.name) + " = " + std::to_string (hostile));
			vst2::VstTimeInfo info = good;
			// The member pointer replaces one field of the good record at a time.
			info.*field.value = hostile;
			ProcessContext context {};
			fillProcessContext (&info, 44100.0, 0, context);
			// Only the spoiled field's flag is lost; samplePos and sampleRate have lostFlag 0, so
			// their cases keep the good state whole.
			EXPECT_EQ (context.state, expected.state & ~field.lostFlag);
			EXPECT_TRUE (std::isfinite (context.tempo) && std::isfinite (context.projectTimeMusic) &&
			             std::isfinite (context.sampleRate) && std::isfinite (context.barPositionMusic) &&
			             std::isfinite (context.cycleStartMusic) && std::isfinite (context.cycleEndMusic));
			// A spoiled sampleRate falls back to the 44100 passed in, and a spoiled samplePos
			// leaves project time at 0.
			EXPECT_EQ (context.sampleRate, field.value == &vst2::VstTimeInfo::sampleRate ? 44100.0 : 48000.0);
			EXPECT_EQ (context.projectTimeSamples, field.value == &vst2::VstTimeInfo::samplePos ? 0 : 96000);
			// Advancing after a rejected field, such as tempo, must still leave the music position
			// finite.
			advanceProcessContext (context, 512);
			EXPECT_TRUE (std::isfinite (context.projectTimeMusic));
		}
	}
}

TEST (Vst2ParameterTransfer, AHostValueThatIsNoNumberLeavesTheParameterAsItIs)
{
	Vst2ParameterTransfer transfer (2);
	transfer.fromHost (1, 0.25);
	Vst2BlockChanges block (2);
	const ParamID ids[] = {0, 1};
	// Draining both sides first means any change seen inside the loop comes from the hostile value
	// alone.
	transfer.collectForProcessor (block, ids);
	transfer.collectForController ([] (int32, ParamValue) {});
	for (const double hostile : {std::numeric_limits<double>::quiet_NaN (), std::numeric_limits<double>::infinity (),
	                             -std::numeric_limits<double>::infinity ()})
	{
		// NaN and both infinities are dropped: the value stays 0.25 and neither side gets a
		// change.
		transfer.fromHost (1, hostile);
		EXPECT_EQ (transfer.value (1), 0.25);
		transfer.collectForProcessor (block, ids);
		EXPECT_EQ (block.getParameterCount (), 0);
		int controllerChanges = 0;
		transfer.collectForController ([&] (int32, ParamValue) { ++controllerChanges; });
		EXPECT_EQ (controllerChanges, 0);
	}
}

// A side whose getState writes `size` bytes and answers `result`.
template <typename Base>
class StateSaver : public Base
{
public:
	StateSaver (int32 stateSize, tresult answer)
	: size (stateSize)
	, result (answer)
	{}

	tresult PLUGIN_API getState (IBStream* state) override
	{
		// Writes size 'x' bytes and returns result whether or not the stream took them all.
		std::vector<char> bytes (static_cast<size_t> (size), 'x');
		int32 written = 0;
		state->write (bytes.data (), size, &written);
		return result;
	}

private:
	int32 size;
	tresult result;
};

TEST (Vst2StateChunk, NothingIsStoredWhenEitherSideCannotSaveWhole)
{
	struct Case
	{
		tresult processorAnswer;
		tresult controllerAnswer;
		size_t chunkSize;
	};
	// A whole chunk is 24 bytes more than the two states, 24 + 2450 + 48 = 2522. A failing side
	// still writes bytes (100 or 40), so any part of a failed state that got into the chunk would
	// show as a non-zero size.
	const Case cases[] = {
	    {kResultOk, kResultOk, 24 + 2450 + 48},
	    {kResultFalse, kResultOk, 0},
	    {kResultOk, kResultFalse, 0},
	    {kResultFalse, kResultFalse, 0},
	};
	for (const Case& c : cases)
	{
		StateSaver<Component> processor (c.processorAnswer == kResultOk ? 2450 : 100, c.processorAnswer);
		StateSaver<EditController> controller (c.controllerAnswer == kResultOk ? 48 : 40, c.controllerAnswer);
		EXPECT_EQ (Vst2State (&processor, &controller).save ().size (), c.chunkSize)
		    << c.processorAnswer << " " << c.controllerAnswer;
	}
}

} // namespace
