#pragma once
// The audio processor: owns the loop engine, its buffers, slots and the data sent to the editor.

#include "audioeffect.h"
#include "loop.h"
#include "paramids.h"

#include <atomic>
#include <memory>

namespace Steinberg {
namespace Vst {

class Brindlewave3 : public AudioEffect
{
public:
	Brindlewave3 ();
	~Brindlewave3 () override;

	static FUnknown* createInstance (void*) { return static_cast<IAudioProcessor*> (new Brindlewave3); }

	//---ComponentBase / IPluginBase
	tresult receiveText (const char8* text) SMTG_OVERRIDE;
	tresult PLUGIN_API initialize (FUnknown* context) SMTG_OVERRIDE;
	tresult PLUGIN_API terminate () SMTG_OVERRIDE;

	//---IComponent
	tresult PLUGIN_API setActive (TBool state) SMTG_OVERRIDE;

	//---IAudioProcessor
	tresult PLUGIN_API setBusArrangements (SpeakerArrangement* inputs, int32 numIns,
	                                       SpeakerArrangement* outputs, int32 numOuts) SMTG_OVERRIDE;
	tresult PLUGIN_API canProcessSampleSize (int32 symbolicSampleSize) SMTG_OVERRIDE;
	tresult PLUGIN_API setupProcessing (ProcessSetup& newSetup) SMTG_OVERRIDE;
	tresult PLUGIN_API process (ProcessData& data) SMTG_OVERRIDE;
	uint32 PLUGIN_API getProcessContextRequirements () SMTG_OVERRIDE;

	static constexpr int32 kBufferSamples = 8388608;
	static constexpr int32 kScopeRingSize = 16384;

private:
	void addStereoBuses ();

	std::unique_ptr<StereoBuffer> recordBuffer;
	int32 recordSize = 0;
	int32 recordPos = 0;
	std::unique_ptr<StereoBuffer> loopBuffer;
	double playPos = 0;
	double playRate = 1.0;
	bool hostPlaying = false;
	bool cycleActive = false;
	double tempo = 120.0;
	double samplesPerBeat = 0;
	double projectTimeMusic = 0;
	double cycleStart = 0;
	double cycleEnd = 0;
	bool looping = false;
	bool changePending = false;
	bool stopPending = false;
	double loopLength = 22050;
	double playLength = 0;
	bool capturing = false;
	int32 captureIndex = 0;
	Loop loops[kNumLoops];
	Loop* currentLoop = nullptr;
	bool adjustPending = true;
	bool playReverse = false;
	int32 direction = 1;
	bool startPending = false;
	bool stopAtBeat = false;
	int32 holdIndex = 0;
	double stretchCounter = 0;
	bool panSide = false;
	double panGain = 1.0;
	int32 panCounter = 0;
	double barSamplePos = 0;
	double stretchPos = 0;
	bool tempoChanged = false;
	bool bypass = false;
	int8 scopeRing[kScopeRingSize] = {};
	std::atomic<int32> scopeWrite {0};
	std::atomic<int32> scopeRead {0};
	float lastOutLeft = 0;
	float lastOutRight = 0;
	bool fadeOnChange = false;
	double seqValues[kNumSeqTracks] = {0, 1, 0.5, 0.5};
	std::atomic<bool> seqStepChanged {false};
	std::atomic<bool> seqDisplayDirty {false};
	int32 seqLoopIndex = 0;
	float seqLoopSelect = 0;
	float seqParamSelect = 0;
	float tabSelect = 1.0f;
	float viewSize = 0;
	float scopeSpeed = 0;
	float buttonMode = 0;
	double programValue = 0;
	double seqFollow = 0;
	std::atomic<bool> followPending {false};
	int64 lastProjectSample = 0;
	int32 lastBlockSize = 0;
};

} // namespace Vst
} // namespace Steinberg
