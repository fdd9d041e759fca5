// The module as a host finds it: entry points, factory, class identities.

#include "pluginfixture.h"

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"

#include <dlfcn.h>

#include <array>
#include <cstring>

namespace {

using namespace Steinberg;

// Expected class identities, compared byte for byte with what the factory reports.
constexpr std::array<uint8, 16> kProcessorId = {0x97, 0x01, 0x49, 0x08, 0x44, 0xD5, 0x49, 0x0D,
                                                0x8A, 0x61, 0xE1, 0x46, 0x89, 0xC5, 0xE8, 0xCC};
constexpr std::array<uint8, 16> kControllerId = {0xB8, 0xDE, 0x87, 0xBA, 0x2D, 0x9C, 0x4B, 0x5C,
                                                 0x8D, 0x58, 0x1D, 0x37, 0x63, 0xAE, 0x07, 0x9E};

// TUID is a raw 16-byte array, so it is copied into std::array to get a value that EXPECT_EQ can
// compare.
std::array<uint8, 16> bytesOf (const TUID id)
{
	std::array<uint8, 16> bytes {};
	std::memcpy (bytes.data (), id, bytes.size ());
	return bytes;
}

TEST (ShellFactory, ListsProcessorThenControllerWithTheirIdentities)
{
	auto module = bw3test::loadBundle ();
	ASSERT_TRUE (module);

	const bw3host::FactoryInfo info = module->factoryInfo ();
	EXPECT_EQ (info.vendor, "Ferncastle");
	// The factory flags must be exactly the Unicode flag and nothing else.
	EXPECT_EQ (info.flags, PFactoryInfo::kUnicode);
	EXPECT_EQ (info.email.rfind ("mailto:", 0), 0u) << info.email;
	EXPECT_FALSE (info.url.empty ());

	const auto classes = module->classes ();
	// The order is checked: index 0 is the processor and index 1 is its controller.
	ASSERT_EQ (classes.size (), 2u);

	const bw3host::ClassInfo& processor = classes[0];
	EXPECT_EQ (bytesOf (processor.cid), kProcessorId);
	EXPECT_EQ (processor.cardinality, PClassInfo::kManyInstances);
	EXPECT_EQ (processor.category, kVstAudioEffectClass);
	EXPECT_EQ (processor.name, "Brindlewave3");
	ASSERT_TRUE (processor.hasExtendedInfo);
	EXPECT_EQ (processor.classFlags, 1u);
	EXPECT_EQ (processor.subCategories, "Fx");
	EXPECT_EQ (processor.vendor, "");
	EXPECT_EQ (processor.version, "1.3.0.1");
	EXPECT_EQ (processor.sdkVersion, "VST 3.7.2");

	const bw3host::ClassInfo& controller = classes[1];
	EXPECT_EQ (bytesOf (controller.cid), kControllerId);
	EXPECT_EQ (controller.cardinality, PClassInfo::kManyInstances);
	EXPECT_EQ (controller.category, kVstComponentControllerClass);
	EXPECT_EQ (controller.name, "Brindlewave3Controller");
	EXPECT_EQ (controller.classFlags, 0u);
	EXPECT_EQ (controller.subCategories, "");
	EXPECT_EQ (controller.version, "1.3.0.1");
	EXPECT_EQ (controller.sdkVersion, "VST 3.7.2");
}

TEST (ShellFactory, UnicodeClassInfoMatchesTheNarrowOne)
{
	auto module = bw3test::loadBundle ();
	ASSERT_TRUE (module);
	FUnknownPtr<IPluginFactory3> factory3 (module->factory ());
	ASSERT_TRUE (factory3);
	PClassInfoW info {};
	ASSERT_EQ (factory3->getClassInfoUnicode (0, &info), kResultOk);
	EXPECT_EQ (std::u16string (reinterpret_cast<const char16_t*> (info.name)), u"Brindlewave3");
	EXPECT_EQ (std::u16string (reinterpret_cast<const char16_t*> (info.version)), u"1.3.0.1");
	// There are two classes, so index 2 is out of range and the Unicode query must reject it.
	EXPECT_EQ (factory3->getClassInfoUnicode (2, &info), kInvalidArgument);
}

TEST (ShellFactory, ExportsOnlyTheEntryPointsAndReturnsOneFactory)
{
	const std::string binary = bw3host::Module::binaryPath (BW3_BUNDLE_PATH);
	// The binary is opened straight with dlopen, not through the test host's loader, so its raw
	// exports and entry calls can be checked.
	void* handle = dlopen (binary.c_str (), RTLD_NOW | RTLD_LOCAL);
	ASSERT_NE (handle, nullptr) << dlerror ();
	for (const char* name : {"GetPluginFactory", "ModuleEntry", "ModuleExit", "bundleEntry", "bundleExit"})
		EXPECT_NE (dlsym (handle, name), nullptr) << name;
	// Only the listed entry points may be exported, so InitModule must be absent.
	EXPECT_EQ (dlsym (handle, "InitModule"), nullptr);

	using EntryFunction = bool (*) (void*);
	using ExitFunction = bool (*) ();
	using FactoryFunction = IPluginFactory* (*)();
	auto entry = reinterpret_cast<EntryFunction> (dlsym (handle, "ModuleEntry"));
	auto exit = reinterpret_cast<ExitFunction> (dlsym (handle, "ModuleExit"));
	auto getFactory = reinterpret_cast<FactoryFunction> (dlsym (handle, "GetPluginFactory"));
	// ModuleEntry refuses a null handle and accepts the real one. The factory is requested only
	// after the successful entry.
	EXPECT_FALSE (entry (nullptr));
	ASSERT_TRUE (entry (handle));

	// Both calls return the same factory object, and both pointers are released, one per call.
	IPluginFactory* first = getFactory ();
	IPluginFactory* second = getFactory ();
	EXPECT_EQ (first, second);
	EXPECT_EQ (first->countClasses (), 2);
	second->release ();
	first->release ();

	// This exit succeeds and a second one fails, so only the successful entry was counted and the
	// refused null entry added nothing.
	EXPECT_TRUE (exit ());
	EXPECT_FALSE (exit ()) << "an unbalanced exit must be refused";
	dlclose (handle);
}

TEST (ShellFactory, LoadsTwiceAndReloads)
{
	// Two loads of the bundle work side by side. Dropping the first must leave the second usable,
	// and a fresh load after both are gone must still create an instance.
	auto first = bw3test::loadBundle ();
	auto second = bw3test::loadBundle ();
	ASSERT_TRUE (first && second);
	EXPECT_EQ (second->classes ().size (), 2u);
	first.reset ();
	EXPECT_EQ (second->classes ().size (), 2u);
	second.reset ();

	auto again = bw3test::loadBundle ();
	ASSERT_TRUE (again);
	bw3host::RunLoop runLoop;
	std::string error;
	auto instance = bw3host::PluginInstance::create (again, runLoop, error);
	ASSERT_TRUE (instance) << error;
	EXPECT_EQ (instance->parameterCount (), 67);
}

TEST (ShellFactory, CreatesNothingForAnUnknownClass)
{
	auto module = bw3test::loadBundle ();
	ASSERT_TRUE (module);
	TUID unknown = {};
	// object starts as a non-null value so the test can see that a failed createInstance writes
	// nullptr into it.
	void* object = reinterpret_cast<void*> (1);
	EXPECT_NE (module->factory ()->createInstance (unknown, Vst::IComponent::iid, &object), kResultOk);
	EXPECT_EQ (object, nullptr);
}

class ShellProcessorIdentity : public bw3test::PluginTest
{};

TEST_F (ShellProcessorIdentity, AnnouncesTheControllerClassByteForByte)
{
	TUID controllerId = {};
	// The processor names its controller by class id, and that id must equal the factory's second
	// class. The pair are separate components, not a single combined one.
	ASSERT_EQ (instance->component ()->getControllerClassId (controllerId), kResultOk);
	EXPECT_EQ (bytesOf (controllerId), kControllerId);
	EXPECT_FALSE (instance->isSingleComponent ());
}

} // namespace
