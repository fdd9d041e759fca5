// The controller's own 48-byte state.

#include "pluginfixture.h"

#include <cstring>
#include <limits>

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

// Builds the 48-byte layout: an 8-byte version followed by five doubles, copied in the machine's
// own representation.
bw3host::Bytes controllerState (uint64 version, const double values[5])
{
	bw3host::Bytes bytes (8 + 5 * 8);
	std::memcpy (bytes.data (), &version, 8);
	std::memcpy (bytes.data () + 8, values, 5 * 8);
	return bytes;
}

class ShellControllerState : public bw3test::PluginTest
{};

TEST_F (ShellControllerState, WritesVersionTargetsAndBypass)
{
	instance->setNormalized (61, 1 / 3.);
	instance->setNormalized (64, 1.0);
	instance->setNormalized (66, 1.0);
	bw3host::Bytes state;
	ASSERT_TRUE (instance->getControllerState (state));
	// Slots 0 to 3 hold parameters 61 to 64 and slot 4 holds parameter 66. The slots for 62 and 63
	// were never set, so they are written as 0.
	const double values[5] = {1 / 3., 0, 0, 1.0, 1.0};
	EXPECT_EQ (state, controllerState (3, values));
}

TEST_F (ShellControllerState, RestoresTheTargetsButNotBypass)
{
	const double values[5] = {1 / 3., 2 / 3., 1.0, 0.0, 1.0};
	ASSERT_TRUE (instance->setControllerState (controllerState (3, values)));
	for (ParamID id = 61; id <= 64; ++id)
		EXPECT_DOUBLE_EQ (instance->normalized (id), values[id - 61]) << id;
	// The state carries a bypass value of 1.0, but parameter 66 stays at 0 after the restore.
	EXPECT_DOUBLE_EQ (instance->normalized (66), 0.0);

	// A state written by one instance must restore the same targets in a new instance.
	auto second = createInstance ();
	bw3host::Bytes state;
	ASSERT_TRUE (instance->getControllerState (state));
	ASSERT_TRUE (second->setControllerState (state));
	for (ParamID id = 61; id <= 64; ++id)
		EXPECT_DOUBLE_EQ (second->normalized (id), values[id - 61]) << id;
}

TEST_F (ShellControllerState, RefusesOtherVersionsWithoutChangingAnything)
{
	const double values[5] = {1.0, 1.0, 1.0, 1.0, 1.0};
	// Only version 3 is accepted. Versions 2 and 4 check both neighbours, and 0 checks an unset
	// version.
	for (uint64 version : {0ull, 2ull, 4ull})
	{
		EXPECT_FALSE (instance->setControllerState (controllerState (version, values))) << version;
		for (ParamID id = 61; id <= 64; ++id)
			EXPECT_DOUBLE_EQ (instance->normalized (id), 0.0) << id;
	}
}

TEST_F (ShellControllerState, TruncatedStateKeepsWhatWasRead)
{
	const double values[5] = {1.0, 2 / 3., 1.0, 1.0, 0.0};
	bw3host::Bytes state = controllerState (3, values);
	// Cut to 27 bytes: the version, two whole doubles and three bytes of the third. Parameters 61
	// and 62 are applied, 63 keeps 0, and the call still reports failure.
	state.resize (8 + 2 * 8 + 3);
	EXPECT_FALSE (instance->setControllerState (state));
	EXPECT_DOUBLE_EQ (instance->normalized (61), 1.0);
	EXPECT_DOUBLE_EQ (instance->normalized (62), 2 / 3.);
	EXPECT_DOUBLE_EQ (instance->normalized (63), 0.0);
}

TEST_F (ShellControllerState, RefusesValuesNoParameterCanHaveWithoutChangingAnything)
{
	const double stored[5] = {1 / 3., 2 / 3., 1.0, 0.0, 1.0};
	ASSERT_TRUE (instance->setControllerState (controllerState (3, stored)));
	const double hostile[] = {std::numeric_limits<double>::quiet_NaN (), std::numeric_limits<double>::infinity (),
	                          -std::numeric_limits<double>::infinity (), -0.25, 1.5};
	for (int position = 0; position < 5; ++position)
	{
		for (const double value : hostile)
		{
			// The base row is valid. Each case puts one non-finite or out-of-range value into one
			// slot, the bypass slot included, and the whole state must be refused with 61 to 64
			// left as stored.
			double values[5] = {0, 0, 1.0, 1.0, 0};
			values[position] = value;
			EXPECT_FALSE (instance->setControllerState (controllerState (3, values))) << position << " " << value;
			for (ParamID id = 61; id <= 64; ++id)
				EXPECT_DOUBLE_EQ (instance->normalized (id), stored[id - 61]) << position << " " << value;
		}
	}
}

} // namespace
