// The VST 2 entry points and the effect's identity, as a VST 2 host scans them.

#include "vst2fixture.h"

#include "host/module.h"

#include <algorithm>
#include <cmath>
#include <dlfcn.h>

namespace {

using bw3host::Vst2Effect;
using bw3host::Vst2Module;
using bw3test::Vst2Test;

// Both the current entry point and the legacy one (the `true` argument, as in the next test) must
// return null when the host callback is missing or reports VST version 0.
TEST (Vst2Entry, NullOrVersionZeroHostCallbackGivesNoEffect)
{
	std::string error;
	auto module = Vst2Module::load (BW3_BUNDLE_PATH, error);
	ASSERT_TRUE (module) << error;
	EXPECT_EQ (Vst2Effect::callEntry (*module, nullptr), nullptr);
	EXPECT_EQ (Vst2Effect::callEntry (*module, Vst2Effect::versionOnlyCallback (0)), nullptr);
	EXPECT_EQ (Vst2Effect::callEntry (*module, nullptr, true), nullptr);
	EXPECT_EQ (Vst2Effect::callEntry (*module, Vst2Effect::versionOnlyCallback (0), true), nullptr);
}

TEST (Vst2Entry, OldHostsFindMainToo)
{
	std::string error;
	auto module = Vst2Module::load (BW3_BUNDLE_PATH, error);
	ASSERT_TRUE (module) << error;
	ASSERT_NE (module->legacyEntry (), nullptr);
	// The callback answers 2400 to the version query, the same value the effect reports for
	// effGetVstVersion below.
	vst2::AEffect* effect = Vst2Effect::callEntry (*module, Vst2Effect::versionOnlyCallback (2400), true);
	ASSERT_NE (effect, nullptr);
	EXPECT_EQ (effect->magic, vst2::kEffectMagic);
	EXPECT_EQ (effect->uniqueID, 0x6C6F6F70);
	// No Vst2Effect owns this raw AEffect, so the test closes it itself through effClose.
	effect->dispatcher (effect, vst2::effClose, 0, 0, nullptr, 0.f);
}

TEST (Vst2Entry, LoadsAndUnloadsTwice)
{
	const std::string binary = bw3host::Module::binaryPath (BW3_BUNDLE_PATH);
	for (int round = 0; round < 2; ++round)
	{
		SCOPED_TRACE (round);
		std::string error;
		auto module = Vst2Module::load (BW3_BUNDLE_PATH, error);
		ASSERT_TRUE (module) << error;
		{
			// Both effects share the one module; the inner scope destroys them before the module
			// is reset, so nothing else holds the library.
			auto first = Vst2Effect::create (module, error);
			ASSERT_TRUE (first) << error;
			auto second = Vst2Effect::create (module, error);
			ASSERT_TRUE (second) << error;
			EXPECT_TRUE (first->resume (44100, 256));
			EXPECT_EQ (first->text (vst2::effGetParamName, 0), second->text (vst2::effGetParamName, 0));
		}
		module.reset ();
		// Gone from the process: nothing of it kept it mapped.
		EXPECT_EQ (dlopen (binary.c_str (), RTLD_NOW | RTLD_NOLOAD), nullptr);
	}
}

TEST_F (Vst2Test, EffectHasTheLoopIdTwoInputsTwoOutputsAndItsKindOfProcessing)
{
	EXPECT_EQ (aeffect ().magic, vst2::kEffectMagic);
	EXPECT_EQ (aeffect ().uniqueID, 0x6C6F6F70);
	EXPECT_EQ (aeffect ().numInputs, 2);
	EXPECT_EQ (aeffect ().numOutputs, 2);
	EXPECT_EQ (aeffect ().numParams, 67);
	EXPECT_EQ (aeffect ().numPrograms, 1);
	EXPECT_EQ (aeffect ().version, 1301);
	EXPECT_TRUE (aeffect ().flags & vst2::effFlagsCanReplacing);
	EXPECT_TRUE (aeffect ().flags & vst2::effFlagsCanDoubleReplacing);
	EXPECT_TRUE (aeffect ().flags & vst2::effFlagsProgramChunks);
	EXPECT_FALSE (aeffect ().flags & vst2::effFlagsIsSynth);
	EXPECT_NE (aeffect ().processReplacing, nullptr);
	EXPECT_NE (aeffect ().processDoubleReplacing, nullptr);
	EXPECT_EQ (aeffect ().user, effect.get ()) << "the host's field stays the host's";
}

TEST_F (Vst2Test, NonsenseSetupValuesAreIgnored)
{
	// A negative rate, NaN and both infinities each go through the full setup sequence together
	// with a block size of 0.
	for (const float rate : {-1.f, std::nanf (""), HUGE_VALF, -HUGE_VALF})
	{
		SCOPED_TRACE (rate);
		effect->dispatch (vst2::effSetSampleRate, 0, 0, nullptr, rate);
		effect->dispatch (vst2::effSetBlockSize, 0, 0);
		// Resuming still succeeds; the rejected values do not stop the effect from starting.
		ASSERT_EQ (effect->dispatch (vst2::effMainsChanged, 0, 1), 1);
		bw3host::AudioBuffers<float> buffers (2, 2, 3000);
		for (int i = 0; i < 3000; ++i)
		{
			buffers.input (0)[i] = static_cast<float> (i);
			buffers.input (1)[i] = static_cast<float> (-i);
		}
		effect->process (buffers.inputPointers (), buffers.outputPointers (), 3000);
		// The transport is not playing, so the input is copied through unchanged; the check
		// reaches the last of the 3000 samples and the second channel at another index, although a
		// block size of 0 was sent.
		EXPECT_EQ (buffers.output (0)[2999], 2999.f) << "stopped: the input passes";
		EXPECT_EQ (buffers.output (1)[1234], -1234.f);
		effect->dispatch (vst2::effMainsChanged, 0, 0);
	}
}

TEST_F (Vst2Test, SuspendedOrTheOtherPrecisionGivesSilence)
{
	bw3host::AudioBuffers<float> floats (2, 2, 64);
	bw3host::AudioBuffers<double> doubles (2, 2, 64);
	std::fill (floats.input (0), floats.input (0) + 64, 1.f);
	std::fill (floats.output (0), floats.output (0) + 64, 5.f);
	// Before resume the output is overwritten with zeros, not left at the 5.0 it was filled with.
	effect->process (floats.inputPointers (), floats.outputPointers (), 64);
	EXPECT_EQ (floats.output (0)[10], 0.f) << "suspended";

	ASSERT_TRUE (effect->resume (44100, 64));
	std::fill (doubles.input (0), doubles.input (0) + 64, 1.0);
	std::fill (doubles.output (0), doubles.output (0) + 64, 5.0);
	effect->process (doubles.inputPointers (), doubles.outputPointers (), 64);
	// The effect was resumed for 32-bit samples, so a 64-bit call also writes zeros.
	EXPECT_EQ (doubles.output (0)[10], 0.0) << "set up for 32 bits";
	// A change of precision is refused while the effect is resumed.
	EXPECT_EQ (effect->dispatch (vst2::effSetProcessPrecision, 0, vst2::kVstProcessPrecision64), 0)
	    << "not while running";
}

TEST_F (Vst2Test, NamesVendorVersionAndCategory)
{
	EXPECT_EQ (effect->text (vst2::effGetEffectName), "Brindlewave3");
	EXPECT_EQ (effect->text (vst2::effGetProductString), "Brindlewave3");
	EXPECT_EQ (effect->text (vst2::effGetVendorString), "Ferncastle");
	EXPECT_EQ (effect->dispatch (vst2::effGetVendorVersion), 1301);
	EXPECT_EQ (effect->dispatch (vst2::effGetVstVersion), 2400);
	EXPECT_EQ (effect->dispatch (vst2::effGetPlugCategory), vst2::kPlugCategEffect);
	EXPECT_EQ (effect->dispatch (vst2::effGetTailSize), 1) << "no tail";
}

TEST_F (Vst2Test, CanDoAnswers)
{
	struct Case
	{
		const char* what;
		intptr_t expected;
	};
	// The answers follow the VST 2 canDo convention: 1 for yes, -1 for no, and 0 for a question
	// the effect does not know.
	for (const Case c : {Case {"receiveVstTimeInfo", 1}, Case {"bypass", 1}, Case {"plugAsChannelInsert", 1},
	                     Case {"2in2out", 1}, Case {"receiveVstMidiEvent", -1}, Case {"sendVstMidiEvent", -1},
	                     Case {"receiveVstEvents", -1}, Case {"somethingNobodyAsks", 0}})
	{
		intptr_t answer = 0;
		effect->canDo (c.what, answer);
		EXPECT_EQ (answer, c.expected) << c.what;
	}
	// With no string given, canDo answers 0.
	EXPECT_EQ (effect->dispatch (vst2::effCanDo), 0) << "no text";
}

TEST_F (Vst2Test, PinsAreAStereoPair)
{
	for (const bool input : {true, false})
	{
		vst2::VstPinProperties pin {};
		const auto opcode = input ? vst2::effGetInputProperties : vst2::effGetOutputProperties;
		// Pin 1 is the right channel of the stereo pair; pin 2 lies outside the pair and is
		// refused with 0.
		EXPECT_EQ (effect->dispatch (opcode, 1, 0, &pin), 1);
		EXPECT_STREQ (pin.label, input ? "In R" : "Out R");
		EXPECT_EQ (pin.flags, vst2::kVstPinIsActive | vst2::kVstPinIsStereo);
		EXPECT_EQ (effect->dispatch (opcode, 2, 0, &pin), 0);
	}
}

TEST_F (Vst2Test, ProgramNamesComeFromTheProgramList)
{
	EXPECT_EQ (effect->text (vst2::effGetProgramNameIndexed, 0), "Brindlewave3");
	// There is only one program, so index 1 returns 0.
	EXPECT_EQ (effect->dispatch (vst2::effGetProgramNameIndexed, 1, 0, nullptr), 0);
	EXPECT_EQ (effect->text (vst2::effGetProgramName), "Brindlewave3");
	EXPECT_EQ (effect->dispatch (vst2::effSetProgram, 0, 0), 1);
	EXPECT_EQ (effect->dispatch (vst2::effGetProgram), 0);
	// Program 3 does not exist, so the request is refused and program 0 stays current.
	EXPECT_EQ (effect->dispatch (vst2::effSetProgram, 0, 3), 0);
	EXPECT_EQ (effect->dispatch (vst2::effGetProgram), 0);
}

} // namespace
