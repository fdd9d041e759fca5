#pragma once

#include <cairo.h>

// Small pictograms: the settings opener (burger), the settings view's icons and buttons, and
// the sequencer's recall and clear buttons.
namespace bw3::artwork {

constexpr int kBurgerWidth = 24;
constexpr int kBurgerHeight = 20;
void paintBurger (cairo_t* cr);

constexpr int kIconSize = 24;
void paintGear (cairo_t* cr);
void paintQuit (cairo_t* cr, bool pressed);
void paintHelp (cairo_t* cr, bool pressed);

constexpr int kSequencerButtonWidth = 32;
constexpr int kSequencerButtonHeight = 20;
void paintRecall (cairo_t* cr, bool lit);
void paintClear (cairo_t* cr, bool pressed);

} // namespace bw3::artwork
