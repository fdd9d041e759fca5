/*
 * Integration tests get a loaded module and an instance from this fixture. SetUp must run before
 * createInstance, which builds from the module that SetUp stored. Every instance is created with
 * this fixture's runLoop, and load or create failures print the loader's error text.
 */
#pragma once
// Loads the built bundle once per test and creates one processor/controller pair from it.

#include "host/module.h"
#include "host/plugininstance.h"
#include "host/runloop.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace bw3test {

inline std::shared_ptr<bw3host::Module> loadBundle ()
{
	std::string error;
	auto module = bw3host::Module::load (BW3_BUNDLE_PATH, error);
	// EXPECT rather than ASSERT lets the helper return a null pointer, and each caller then stops
	// itself with ASSERT_TRUE.
	EXPECT_TRUE (module) << error;
	return module;
}

class PluginTest : public ::testing::Test
{
protected:
	void SetUp () override
	{
		module = loadBundle ();
		ASSERT_TRUE (module);
		instance = createInstance ();
		ASSERT_TRUE (instance);
	}

	std::unique_ptr<bw3host::PluginInstance> createInstance (const std::string& hostName = "bw3-test")
	{
		std::string error;
		bw3host::InstanceOptions options;
		options.hostName = hostName;
		auto created = bw3host::PluginInstance::create (module, runLoop, error, options);
		EXPECT_TRUE (created) << error;
		return created;
	}

	// Members are destroyed in reverse order, so instance goes first, then module, and runLoop
	// outlives both.
	bw3host::RunLoop runLoop;
	std::shared_ptr<bw3host::Module> module;
	std::unique_ptr<bw3host::PluginInstance> instance;
};

} // namespace bw3test
