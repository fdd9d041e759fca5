#pragma once
// Loads the built bundle's .so as a VST 2 host does and makes one effect from it.

#include "host/vst2effect.h"
#include "host/vst2module.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace bw3test {

class Vst2Test : public ::testing::Test
{
protected:
	void SetUp () override
	{
		std::string error;
		module = bw3host::Vst2Module::load (BW3_BUNDLE_PATH, error);
		ASSERT_TRUE (module) << error;
		effect = createEffect ();
		ASSERT_TRUE (effect);
	}

	std::unique_ptr<bw3host::Vst2Effect> createEffect (const bw3host::Vst2HostOptions& options = {})
	{
		std::string error;
		auto created = bw3host::Vst2Effect::create (module, error, options);
		EXPECT_TRUE (created) << error;
		return created;
	}

	vst2::AEffect& aeffect () { return *effect->effect (); }

	std::shared_ptr<bw3host::Vst2Module> module;
	std::unique_ptr<bw3host::Vst2Effect> effect;
};

} // namespace bw3test
