#pragma once
// Audio processing for a VST 2 host: the processing setup and its life cycle mapped to
// setupProcessing/setActive/setProcessing, and each host block run through the VST 3 process call
// with the host's time and the parameter changes since the last block. Everything the audio
// thread uses is made before the first block.

#include "host.h"
#include "parametertransfer.h"

#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"

#include <cmath>
#include <type_traits>

namespace Steinberg {
namespace Vst {

class Vst2Processing
{
public:
	static constexpr int32 kChannels = 2;

	Vst2Processing (IComponent* component, IAudioProcessor* processor, const Vst2Host& host,
	                Vst2ParameterTransfer& transfer, const ParamID* ids);
	~Vst2Processing ();
	Vst2Processing (const Vst2Processing&) = delete;
	Vst2Processing& operator= (const Vst2Processing&) = delete;

	// Taken at the next resume; nonsense from the host is ignored.
	void setSampleRate (double rate)
	{
		if (rate > 0 && std::isfinite (rate))
			sampleRate = rate;
	}
	void setBlockSize (int32 size)
	{
		if (size > 0)
			maxBlockSize = size;
	}
	bool setDoublePrecision (bool useDouble);

	// effMainsChanged: setupProcessing, setActive(true), setProcessing(true), and back.
	bool resume ();
	void suspend ();
	bool isRunning () const { return running; }

	// A host block; silence while suspended or when the host calls the other precision.
	void process (float** inputs, float** outputs, int32 frames);
	void process (double** inputs, double** outputs, int32 frames);

private:
	template <typename Sample>
	void processBlock (Sample** inputs, Sample** outputs, int32 frames, int32 symbolicSize);
	template <typename Sample>
	void processPiece (Sample** inputs, Sample** outputs, int32 offset, int32 frames);

	IComponent* component;
	IAudioProcessor* processor;
	const Vst2Host& host;
	Vst2ParameterTransfer& transfer;
	const ParamID* ids;

	double sampleRate = 44100.0;
	int32 maxBlockSize = 1024;
	// The block size of the running setup; a new one is only taken at the next resume.
	int32 runningBlockSize = 1024;
	bool doublePrecision = false;
	bool running = false;
	int64 continuousSamples = 0;

	Vst2BlockChanges changes;
	ProcessContext context {};
	template <typename Sample>
	struct Pointers
	{
		Sample* inputs[kChannels] {};
		Sample* outputs[kChannels] {};
	};
	template <typename Sample>
	Pointers<Sample>& selectPointers ()
	{
		if constexpr (std::is_same<Sample, Sample64>::value)
			return pointers64;
		else
			return pointers32;
	}

	Pointers<Sample32> pointers32;
	Pointers<Sample64> pointers64;
	AudioBusBuffers inputBus {};
	AudioBusBuffers outputBus {};
	ProcessData data {};
};

} // namespace Vst
} // namespace Steinberg
