#pragma once

#include "canvas.h"

// Bitmaps of the controls: knob filmstrips, push buttons, the slide switch, tab buttons and
// the backgrounds of the sequencer menus.
namespace bw3::artwork {

// The knob shows frame trunc(frames x position / range); 101 frames put the pointer exactly
// upright at the centre of both the 0..100 and the 0..200 (pitch) ranges.
constexpr int kKnobSize = 54;
constexpr int kKnobFrames = 101;

void paintKnobStrip (cairo_t* cr, Colour loop);

constexpr int kPushSize = 20;
void paintPushOff (cairo_t* cr);
void paintPushPressed (cairo_t* cr);
void paintPushLit (cairo_t* cr, Colour loop);

// Two stacked frames: position 0 (off) on top, position 1 (on) below.
constexpr int kSwitchWidth = 36;
constexpr int kSwitchFrameHeight = 20;
void paintSwitch (cairo_t* cr);

constexpr int kTabWidth = 50;
constexpr int kTabHeight = 38;
void paintSequencerTab (cairo_t* cr, bool selected);
void paintScopeTab (cairo_t* cr, bool selected);

// The menu draws its text from x = 4, a white triangle at width - 16 and spin arrows in the
// last 10 pixels; the bitmap gives the text a light field and the arrows a dark one.
constexpr int kMenuHeight = 20;
void paintMenuBackground (cairo_t* cr, double width);

constexpr int kArrowWidth = 16;
constexpr int kArrowHeight = 20;
void paintArrowDown (cairo_t* cr);

} // namespace bw3::artwork
