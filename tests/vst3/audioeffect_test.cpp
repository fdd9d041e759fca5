// The audio-effect base: buses and the processing setup.

#include "audioeffect.h"

#include <gtest/gtest.h>

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

TEST (AudioEffect, KeepsBusesAndTheirArrangements)
{
	// One stereo input and one mono output. Any index outside a list, -1 included, gives nullptr.
	IPtr<AudioEffect> effect = owned (new AudioEffect);
	effect->addAudioInput (u"In", SpeakerArr::kStereo);
	effect->addAudioOutput (u"Out", SpeakerArr::kMono);
	EXPECT_EQ (effect->getBusCount (kAudio, kInput), 1);
	EXPECT_EQ (effect->getAudioOutput (0)->getArrangement (), SpeakerArr::kMono);
	EXPECT_EQ (effect->getAudioInput (1), nullptr);
	EXPECT_EQ (effect->getAudioInput (-1), nullptr);

	SpeakerArrangement arrangement = 0;
	ASSERT_EQ (effect->getBusArrangement (kInput, 0, arrangement), kResultTrue);
	EXPECT_EQ (arrangement, SpeakerArr::kStereo);
	// There is no output bus 3, so the call returns kInvalidArgument.
	EXPECT_EQ (effect->getBusArrangement (kOutput, 3, arrangement), kInvalidArgument);

	SpeakerArrangement mono = SpeakerArr::kMono;
	// Arrangements are applied bus by bus; here the stereo input becomes mono. Passing two input
	// arrangements for one input bus is refused as an invalid argument.
	EXPECT_EQ (effect->setBusArrangements (&mono, 1, &mono, 1), kResultTrue);
	EXPECT_EQ (effect->getAudioInput (0)->getArrangement (), SpeakerArr::kMono);
	EXPECT_EQ (effect->setBusArrangements (&mono, 2, &mono, 1), kInvalidArgument);
}

TEST (AudioEffect, RefusesASetupWithASampleSizeItCannotProcess)
{
	IPtr<AudioEffect> effect = owned (new AudioEffect);
	// A realtime setup of 256 samples at 48 kHz. The 64-bit sample size is refused and the 32-bit
	// one is accepted.
	ProcessSetup setup {kRealtime, kSample64, 256, 48000.0};
	EXPECT_EQ (effect->setupProcessing (setup), kResultFalse);
	setup.symbolicSampleSize = kSample32;
	EXPECT_EQ (effect->setupProcessing (setup), kResultOk);
}

} // namespace
