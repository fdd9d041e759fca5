// The built bundle in a host made of JUCE's plug-in hosting: the format manager loads it, the
// editor sits in a DocumentWindow, embedded through JUCE's XEmbed socket. It shows, takes a real
// click, and closes and opens again.

#include "support/screenshot.h"
#include "support/x11driver.h"

#include "paramids.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace {

constexpr int kLoopButtonX = 43; // strip 1's loop button at 100 %
constexpr int kLoopButtonY = 111;

class HostWindow : public juce::DocumentWindow
{
public:
	explicit HostWindow (juce::AudioProcessorEditor& editor)
	: DocumentWindow ("Brindlewave3 in JUCE", juce::Colours::black, DocumentWindow::closeButton)
	{
		setContentNonOwned (&editor, true);
		setTopLeftPosition (0, 0);
		setVisible (true);
	}
	void closeButtonPressed () override {}
};

// Counts the edits that reach the host for one parameter.
class EditCounter : public juce::AudioProcessorParameter::Listener
{
public:
	void parameterValueChanged (int, float) override { ++edits; }
	void parameterGestureChanged (int, bool) override {}
	int edits {0};
};

class JuceHostTest : public ::testing::Test
{
protected:
	void SetUp () override
	{
		if (!std::getenv ("DISPLAY"))
			GTEST_SKIP () << "no X display";
		// As in a JUCE application: JUCE then handles X errors itself (a missing window-manager
		// atom is no reason to exit) instead of leaving them to Xlib's default handler.
		juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return nullptr; };
		juceRuntime = std::make_unique<juce::ScopedJuceInitialiser_GUI> ();
		formats.addFormat (new juce::VST3PluginFormat ());
		juce::OwnedArray<juce::PluginDescription> found;
		juce::VST3PluginFormat vst3;
		vst3.findAllTypesForFile (found, BW3_BUNDLE_PATH);
		ASSERT_EQ (found.size (), 1);
		juce::String error;
		plugin = formats.createPluginInstance (*found[0], 44100.0, 512, error);
		ASSERT_TRUE (plugin) << error;
		for (auto* parameter : plugin->getParameters ())
			if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
				if (hosted->getParameterID () == juce::String (bw3::kLoopOn))
					loopParameter = parameter;
		ASSERT_NE (loopParameter, nullptr);
		loopParameter->addListener (&loopEdits);
	}

	void TearDown () override
	{
		closeEditor ();
		if (loopParameter)
			loopParameter->removeListener (&loopEdits);
		plugin.reset ();
		juceRuntime.reset ();
	}

	void openEditor ()
	{
		editor.reset (plugin->createEditor ());
		ASSERT_TRUE (editor);
		window = std::make_unique<HostWindow> (*editor);
	}

	void closeEditor ()
	{
		window.reset ();
		editor.reset ();
		pumpFor (50);
	}

	bool pumpUntil (const std::function<bool ()>& done)
	{
		const auto deadline = juce::Time::getMillisecondCounter () + 10000;
		while (juce::Time::getMillisecondCounter () < deadline)
		{
			juce::MessageManager::getInstance ()->runDispatchLoopUntil (10);
			if (done ())
				return true;
		}
		return false;
	}
	void pumpFor (int milliseconds) { juce::MessageManager::getInstance ()->runDispatchLoopUntil (milliseconds); }

	// The editor's area on the screen as the X server shows it.
	bw3test::Screenshot screenshot ()
	{
		const auto area = editor->getScreenBounds ();
		return bw3test::Screenshot (driver.connection, driver.screen->root, area.getX (), area.getY (),
		                            area.getWidth (), area.getHeight ());
	}

	void expectShownAndClickable (const std::string& picture)
	{
		EXPECT_TRUE (pumpUntil ([&] { return screenshot ().colourCount () >= 64; }))
		    << screenshot ().colourCount () << " colours";
		std::filesystem::create_directories (BW3_TEST_OUTPUT_DIR);
		EXPECT_TRUE (screenshot ().writePng (std::string (BW3_TEST_OUTPUT_DIR) + "/" + picture));
		const auto origin = editor->getScreenPosition ();
		const int before = loopEdits.edits;
		driver.fakeMotion (static_cast<int16_t> (origin.x + kLoopButtonX),
		                   static_cast<int16_t> (origin.y + kLoopButtonY));
		driver.press ();
		driver.release ();
		EXPECT_TRUE (pumpUntil ([&] { return loopEdits.edits > before; })) << "the click reached no loop button";
	}

	bw3test::X11Driver driver;
	std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juceRuntime;
	juce::AudioPluginFormatManager formats;
	std::unique_ptr<juce::AudioPluginInstance> plugin;
	juce::AudioProcessorParameter* loopParameter {nullptr};
	EditCounter loopEdits;
	std::unique_ptr<juce::AudioProcessorEditor> editor;
	std::unique_ptr<HostWindow> window;
};

TEST_F (JuceHostTest, TheEditorShowsTakesAClickAndReopens)
{
	for (int round = 0; round < 2; ++round)
	{
		SCOPED_TRACE ("opening " + std::to_string (round + 1));
		ASSERT_NO_FATAL_FAILURE (openEditor ());
		expectShownAndClickable ("juce_host_" + std::to_string (round + 1) + ".png");
		const auto area = editor->getScreenBounds ();
		closeEditor ();
		// Closed, nothing of the editor stays on the screen.
		EXPECT_LT (bw3test::Screenshot (driver.connection, driver.screen->root, area.getX (), area.getY (),
		                                area.getWidth (), area.getHeight ())
		               .colourCount (),
		           64u);
	}
}

} // namespace
