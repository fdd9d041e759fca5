// Values that are not numbers, from a host that sends them for any parameter: the processor and the
// controller keep what they had, so a playing loop sounds exactly as without them.

#include "enginefixture.h"

#include <cstring>
#include <limits>

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace bw3;
using bw3test::EngineTest;
using bw3test::kSwitchAt;

constexpr double kHostileValues[] = {std::numeric_limits<double>::quiet_NaN (),
                                     std::numeric_limits<double>::infinity (),
                                     -std::numeric_limits<double>::infinity ()};
constexpr int kBlock = 512;
// Hostile values arrive from here on, one parameter per block, all 67 three times over.
constexpr int kFirstHostileBlock = 230;
constexpr int kBlocks = kFirstHostileBlock + 3 * kParamCount;

class EngineHostileValues : public EngineTest
{
protected:
	struct Render
	{
		std::vector<float> left;
		std::vector<float> right;
		bw3host::Bytes state;
	};

	// Slot 1 loops a beat through Autopan, slot 2 waits with the Bit Reducer, both effects reading
	// their parameter each sample; `hostile` is sent for parameter `id` in the block given for it.
	Render render (const double* hostile)
	{
		restart ();
		transport ().setPlaying (true);
		setLoopSize (0, 3);
		setEffect (0, 2, 0.35);
		setEffect (1, 1, 0.6);
		setParam (kLoopPitch + 0, 0.75);
		for (int block = 0; block < kBlocks; ++block)
		{
			if (block * kBlock == kSwitchAt)
				switchLoop (0, true);
			if (hostile && block >= kFirstHostileBlock)
				instance->inputChanges ().addAnyValue (
				    static_cast<ParamID> ((block - kFirstHostileBlock) % kParamCount), 0, *hostile);
			run (kBlock);
		}
		Render result {outLeft, outRight, {}};
		EXPECT_TRUE (instance->getProcessorState (result.state));
		return result;
	}

	// The first sample where the two differ in any bit, or -1.
	static int64_t firstDifference (const std::vector<float>& a, const std::vector<float>& b)
	{
		for (size_t i = 0; i < a.size () && i < b.size (); ++i)
			if (std::memcmp (&a[i], &b[i], sizeof (float)) != 0)
				return static_cast<int64_t> (i);
		return a.size () == b.size () ? -1 : static_cast<int64_t> (std::min (a.size (), b.size ()));
	}
};

TEST_F (EngineHostileValues, EveryParameterIgnoresValuesThatAreNotNumbers)
{
	const Render reference = render (nullptr);
	ASSERT_EQ (reference.left.size (), static_cast<size_t> (kBlocks * kBlock));
	for (const double hostile : kHostileValues)
	{
		SCOPED_TRACE (hostile);
		const Render played = render (&hostile);
		for (const auto& channel :
		     {std::make_pair (&played.left, &reference.left), std::make_pair (&played.right, &reference.right)})
		{
			const int64_t at = firstDifference (*channel.first, *channel.second);
			const int64_t block = at / kBlock;
			EXPECT_EQ (at, -1) << "output differs from sample " << at << " on; parameters up to "
			                   << (block - kFirstHostileBlock) % kParamCount << " had the value by then";
		}
		EXPECT_EQ (played.state, reference.state);
	}
}

TEST_F (EngineHostileValues, TheControllerKeepsItsValuesAndTexts)
{
	for (ParamID id = 0; id < kParamCount; ++id)
	{
		const ParamValue before = instance->normalized (id);
		const std::string text = instance->parameterString (id, before);
		for (const double hostile : kHostileValues)
		{
			EXPECT_NE (instance->setNormalized (id, hostile), kResultOk) << id << " " << hostile;
			EXPECT_EQ (instance->normalized (id), before) << id << " " << hostile;
			EXPECT_EQ (instance->parameterString (id, instance->normalized (id)), text) << id;
			String128 shown {};
			EXPECT_NE (instance->controller ()->getParamStringByValue (id, hostile, shown), kResultOk) << id;
		}
	}
}

} // namespace
