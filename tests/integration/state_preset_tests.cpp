// VST 3 preset files written and read by the offline host with the SDK's PresetFile.

#include "state_fixture.h"

#include "host/preset.h"
#include "paramids.h"

#include <cstdio>
#include <fstream>
#include <unistd.h>

namespace bw3test {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace bw3;

class StatePresetTest : public PluginFixture
{
protected:
	// Removes the preset file after each test, whether or not it was written.
	void TearDown () override { std::remove (path.c_str ()); }

	// A per-process name in gtest's temp directory, so concurrent test runs do not share one file.
	const std::string path = ::testing::TempDir () + "bw3_state_preset_" + std::to_string (::getpid ()) + ".vstpreset";
};

TEST_F (StatePresetTest, SavedPresetRestoresProcessorAndController)
{
	// The changes go through queued parameter changes and one processed block, so they reach the
	// processor state that the preset saves.
	startProcessing ();
	setParam (kLoopPitch + 2, 0.8);
	setParam (kLoopOn + 3, 1.0);
	setParam (kSeqFollow, 1.0);
	processBlock (64);
	// Set on the controller only, so its restored value can only come from the controller's own
	// chunk of the preset.
	ASSERT_EQ (instance->setNormalized (kLoopSeqParam + 2, 1.0), kResultOk);
	std::string error;
	ASSERT_TRUE (bw3host::savePreset (*instance, path, error)) << error;
	const Bytes saved = state ();

	auto second = createInstance ();
	ASSERT_TRUE (bw3host::loadPreset (*second, path, error)) << error;
	// The loaded processor state must match the saved one byte for byte.
	EXPECT_EQ (firstDifference (stateOf (*second), saved), -1);
	EXPECT_FLOAT_EQ (static_cast<float> (second->normalized (kLoopPitch + 2)), 0.8f);
	EXPECT_EQ (second->normalized (kLoopOn + 3), 1.0);
	EXPECT_EQ (second->normalized (kSeqFollow), 1.0);
	EXPECT_EQ (second->normalized (kLoopSeqParam + 2), 1.0) << "from the controller's own chunk";
}

TEST_F (StatePresetTest, FileThatIsNoPresetChangesNothing)
{
	// Plain text instead of a preset; loading must fail and leave the processor state untouched.
	std::ofstream (path) << "not a preset";
	const Bytes before = state ();
	std::string error;
	EXPECT_FALSE (bw3host::loadPreset (*instance, path, error));
	EXPECT_EQ (firstDifference (state (), before), -1);
}

} // namespace
} // namespace bw3test
