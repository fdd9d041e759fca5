// Every control that shows bitmaps holds one reference on each of them, its copies one more, and
// gives them all back when it goes.

#include "controlharness.h"

#include "ui/controls/button.h"
#include "ui/controls/knob.h"
#include "ui/controls/switch.h"
#include "ui/controls/tabbutton.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace bw3;
using namespace VSTGUI;
using ControlTests::makeNumberedFilmstrip;

using Bitmaps = std::vector<SharedPointer<CBitmap>>;

// One row of the parameterised test: the control's name, which also names the test instance, how
// many bitmaps it takes, and a factory that hands them all to it.
struct BitmapHolder
{
	std::string name;
	size_t bitmapCount;
	// The control with its bitmaps set, with its creation reference.
	std::function<SharedPointer<CControl> (const Bitmaps&)> make;
};

const CRect kRect (0., 0., 10., 10.);

// Each factory wraps the new control with owned, so the returned pointer holds its only reference;
// every bitmap passed in is expected to gain exactly one reference.
const std::vector<BitmapHolder> kHolders {
    {"Knob", 1, [] (const Bitmaps& b) { return SharedPointer<CControl> (owned (new Knob (kRect, nullptr, 0, b[0]))); }},
    {"Switch", 1,
     [] (const Bitmaps& b) {
	     auto control = owned (new Switch (kRect, nullptr, 0));
	     control->setPix (b[0]);
	     return SharedPointer<CControl> (control);
     }},
    {"Button", 4,
     [] (const Bitmaps& b) {
	     auto control = owned (new Button (kRect, nullptr, 0));
	     control->setNormalPix (b[0]);
	     control->setHoverPix (b[1]);
	     control->setPressedPix (b[2]);
	     control->setActivePix (b[3]);
	     return SharedPointer<CControl> (control);
     }},
    {"TabButton", 3,
     [] (const Bitmaps& b) {
	     auto control = owned (new TabButton (kRect, nullptr, 0));
	     control->setNormalPix (b[0]);
	     control->setPressedPix (b[1]);
	     control->setActivePix (b[2]);
	     return SharedPointer<CControl> (control);
     }},
};

class BitmapReferences : public ::testing::TestWithParam<BitmapHolder>
{};

// Checks every bitmap's reference count; the message names the bitmap's index and the phase.
void expectReferences (const Bitmaps& bitmaps, int32_t expected, const char* when)
{
	for (size_t i = 0; i < bitmaps.size (); ++i)
		EXPECT_EQ (bitmaps[i]->getNbReference (), expected) << "bitmap " << i << " " << when;
}

TEST_P (BitmapReferences, OnePerControlAndCopyGivenBackWhenTheyGo)
{
	Bitmaps bitmaps;
	// Each new filmstrip starts with the single reference held by the vector.
	for (size_t i = 0; i < GetParam ().bitmapCount; ++i)
		bitmaps.push_back (makeNumberedFilmstrip (10, 2));
	expectReferences (bitmaps, 1, "before");
	{
		// With the control alive each bitmap counts 2: the vector's and the control's.
		const auto control = GetParam ().make (bitmaps);
		expectReferences (bitmaps, 2, "with the control");
		// A null result from newCopy or from the cast makes the ASSERT stop the test; otherwise
		// the copy adds one more reference per bitmap, making 3.
		const auto copy = owned (dynamic_cast<CControl*> (control->newCopy ()));
		ASSERT_TRUE (copy);
		expectReferences (bitmaps, 3, "with its copy");
	}
	// Leaving the block destroys the copy and the control, so each count falls back to the
	// vector's 1.
	expectReferences (bitmaps, 1, "after both went");
}

// Gives instances names such as
// Controls/BitmapReferences.OnePerControlAndCopyGivenBackWhenTheyGo/Knob.
std::string holderName (const ::testing::TestParamInfo<BitmapHolder>& holder) { return holder.param.name; }

INSTANTIATE_TEST_SUITE_P (Controls, BitmapReferences, ::testing::ValuesIn (kHolders), holderName);

} // namespace
