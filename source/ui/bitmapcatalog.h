/*
 * Compile-time table of the editor's bitmap file names, each paired with a flag; the array's
 * declared length of 32 must match the entries, because extra initializers fail to compile and
 * missing ones would leave trailing entries with a null name and a false flag.
 */
#pragma once
// Every bitmap the editor loads, and whether it also has "_1.5x" and "_2x" representations.

#include <array>

namespace bw3 {

struct BitmapEntry
{
	// File name only, with no folder.
	const char* name;
	// False for the five entries that have only the plain file.
	bool hasScaledRepresentations;
};

constexpr std::array<BitmapEntry, 32> kEditorBitmaps {{
    {"knob_red.png", true},      {"knob_yellow.png", true},  {"knob_blue.png", true},    {"knob_green.png", true},
    {"push_off.png", true},      {"push_pressed.png", true}, {"push_red.png", true},     {"push_yellow.png", true},
    {"push_blue.png", true},     {"push_green.png", true},   {"tab_seq_off.png", true},  {"tab_seq_on.png", true},
    {"tab_scope_off.png", true}, {"tab_scope_on.png", true}, {"menu_burger.png", true},  {"logo.png", true},
    {"arrow_down.png", false},   {"recall.png", true},       {"recall_on.png", true},    {"clear.png", true},
    {"clear_pressed.png", true}, {"menu_loop.png", false},   {"menu_param.png", false},  {"menu_step_speed.png", false},
    {"settings_ico.png", true},  {"quit.png", true},         {"quit_pressed.png", true}, {"big_logo.png", true},
    {"small_logo.png", true},    {"help.png", true},         {"help_pressed.png", true}, {"switch_blue.png", false},
}};

} // namespace bw3
