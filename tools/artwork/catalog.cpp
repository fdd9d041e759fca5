/*
 * Builds the list of every bitmap the tool renders. Each entry pairs a resource name with its 1x
 * size, a flag for the extra 1.5x and 2x copies, and a callable that paints it. Painters come from
 * the control, icon and logo modules. Colour variants are generated by looping over the four loop
 * colours, so each colour gets its own knob strip and lit push button named after it.
 */
#include "catalog.h"

#include "controls.h"
#include "icons.h"
#include "logos.h"
#include "palette.h"

namespace bw3::artwork {
namespace {

// Pairs the suffix used in resource names with the palette colour painted for it.
struct LoopColour
{
	const char* name;
	Colour colour;
};

// This order fixes the order of the knob_ and push_ entries in the result: red, yellow, blue,
// green.
const LoopColour kLoopColours[] = {{"red", palette::loopRed},
                                   {"yellow", palette::loopYellow},
                                   {"blue", palette::loopBlue},
                                   {"green", palette::loopGreen}};

} // namespace

std::vector<Artwork> catalog ()
{
	std::vector<Artwork> all;
	// Collects entries into the local vector by reference; the name and painter are moved in
	// rather than copied.
	const auto add = [&all] (std::string name, int width, int height, bool highResolution,
	                         std::function<void (cairo_t*)> paint) {
		all.push_back ({std::move (name), width, height, highResolution, std::move (paint)});
	};

	for (const auto& loop : kLoopColours)
	{
		// Captured by value so each painter keeps its own colour after the loop moves on.
		const Colour colour = loop.colour;
		// The strip stacks kKnobFrames frames vertically, 54 wide by 54 × 101 = 5454 tall at 1x.
		add (std::string ("knob_") + loop.name, kKnobSize, kKnobSize * kKnobFrames, true,
		     [colour] (cairo_t* cr) { paintKnobStrip (cr, colour); });
	}

	// Off and pressed buttons are colourless, so they need no per-loop variant.
	add ("push_off", kPushSize, kPushSize, true, paintPushOff);
	add ("push_pressed", kPushSize, kPushSize, true, paintPushPressed);
	for (const auto& loop : kLoopColours)
	{
		const Colour colour = loop.colour;
		add (std::string ("push_") + loop.name, kPushSize, kPushSize, true,
		     [colour] (cairo_t* cr) { paintPushLit (cr, colour); });
	}

	// Each tab gets an off and an on image from one painter, switched by its selected flag.
	add ("tab_seq_off", kTabWidth, kTabHeight, true, [] (cairo_t* cr) { paintSequencerTab (cr, false); });
	add ("tab_seq_on", kTabWidth, kTabHeight, true, [] (cairo_t* cr) { paintSequencerTab (cr, true); });
	add ("tab_scope_off", kTabWidth, kTabHeight, true, [] (cairo_t* cr) { paintScopeTab (cr, false); });
	add ("tab_scope_on", kTabWidth, kTabHeight, true, [] (cairo_t* cr) { paintScopeTab (cr, true); });
	add ("menu_burger", kBurgerWidth, kBurgerHeight, true, paintBurger);
	add ("logo", kLogoWidth, kLogoHeight, true, paintLogo);
	// The arrow, the menu backgrounds and the switch are written at 1x only.
	add ("arrow_down", kArrowWidth, kArrowHeight, false, paintArrowDown);

	add ("recall", kSequencerButtonWidth, kSequencerButtonHeight, true, [] (cairo_t* cr) { paintRecall (cr, false); });
	add ("recall_on", kSequencerButtonWidth, kSequencerButtonHeight, true,
	     [] (cairo_t* cr) { paintRecall (cr, true); });
	add ("clear", kSequencerButtonWidth, kSequencerButtonHeight, true, [] (cairo_t* cr) { paintClear (cr, false); });
	add ("clear_pressed", kSequencerButtonWidth, kSequencerButtonHeight, true,
	     [] (cairo_t* cr) { paintClear (cr, true); });
	// Widths fit the longest entry of each menu ("LOOP 4", "LoopSize", "/2") in 14 pt Tahoma.
	add ("menu_loop", 80, kMenuHeight, false, [] (cairo_t* cr) { paintMenuBackground (cr, 80); });
	add ("menu_param", 104, kMenuHeight, false, [] (cairo_t* cr) { paintMenuBackground (cr, 104); });
	add ("menu_step_speed", 48, kMenuHeight, false, [] (cairo_t* cr) { paintMenuBackground (cr, 48); });

	add ("settings_ico", kIconSize, kIconSize, true, paintGear);
	add ("quit", kIconSize, kIconSize, true, [] (cairo_t* cr) { paintQuit (cr, false); });
	add ("quit_pressed", kIconSize, kIconSize, true, [] (cairo_t* cr) { paintQuit (cr, true); });
	add ("big_logo", kBigLogoWidth, kBigLogoHeight, true, paintBigLogo);
	add ("small_logo", kSmallLogoWidth, kSmallLogoHeight, true, paintSmallLogo);
	add ("help", kIconSize, kIconSize, true, [] (cairo_t* cr) { paintHelp (cr, false); });
	add ("help_pressed", kIconSize, kIconSize, true, [] (cairo_t* cr) { paintHelp (cr, true); });
	// Both switch positions share one image of two stacked frames, so it is 2 × 20 = 40 high at
	// 1x.
	add ("switch_blue", kSwitchWidth, 2 * kSwitchFrameHeight, false, paintSwitch);
	return all;
}

} // namespace bw3::artwork
