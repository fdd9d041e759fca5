/*
 * Tests basic VSTGUI types: which edges of a rectangle count as inside and how bound clips one
 * rectangle to another, how a button state separates buttons from modifiers, and how
 * SharedPointer, owned and makeOwned keep a reference count balanced. It also covers how a
 * CControl clamps, normalises and bounces its value. The last test checks that nested edits reach
 * a listener and an editor interface only once each.
 */
#include "support/controlrecorder.h"
#include "testhelpers.h"

#include <gtest/gtest.h>

namespace bw3test {
namespace {

TEST (VstguiGeometry, RectContainsItsTopLeftButNotItsBottomRight)
{
	const CRect r (10, 20, 30, 40);
	EXPECT_TRUE (r.pointInside (CPoint (10, 20)));
	EXPECT_TRUE (r.pointInside (CPoint (29.9, 39.9)));
	EXPECT_FALSE (r.pointInside (CPoint (30, 25)));
	EXPECT_FALSE (r.pointInside (CPoint (15, 40)));
	CRect bounded (r);
	// bound intersects the two rectangles: (10, 20, 30, 40) with (0, 0, 20, 100) has its right
	// edge cut to 20, and disjoint rectangles leave an empty one.
	bounded.bound (CRect (0, 0, 20, 100));
	EXPECT_EQ (bounded, CRect (10, 20, 20, 40));
	CRect outside (r);
	outside.bound (CRect (50, 50, 60, 60));
	EXPECT_TRUE (outside.isEmpty ());
}

TEST (VstguiGeometry, ButtonStateSeparatesButtonsFromModifiers)
{
	const CButtonState state (kLButton | kShift | kDoubleClick);
	EXPECT_TRUE (state.isLeftButton ());
	EXPECT_FALSE (state.isRightButton ());
	EXPECT_TRUE (state.isDoubleClick ());
	EXPECT_EQ (state.getModifierState (), kShift);
	EXPECT_EQ (state.getButtonState (), kLButton);
	// With both buttons pressed, the state is no longer a left-button state.
	EXPECT_FALSE (CButtonState (kLButton | kRButton).isLeftButton ());
}

TEST (VstguiReferences, SharedPointerAndOwnedBalanceTheCount)
{
	auto* view = new CView (CRect (0, 0, 1, 1));
	{
		// Wrapping the raw pointer adds a reference to the one new gave; a move transfers it
		// without adding one, so leaving the scope brings the count back to 1, and owned adopts
		// that one.
		SharedPointer<CView> first (view);
		EXPECT_EQ (view->getNbReference (), 2);
		SharedPointer<CView> moved (std::move (first));
		EXPECT_EQ (view->getNbReference (), 2);
	}
	EXPECT_EQ (view->getNbReference (), 1);
	auto adopted = owned (view);
	EXPECT_EQ (adopted->getNbReference (), 1);
	auto made = makeOwned<CView> (CRect (0, 0, 2, 2));
	EXPECT_EQ (made->getNbReference (), 1);
}

using RecordingListener = ControlRecorder;

class RecordingEditor : public VSTGUIEditorInterface
{
public:
	void beginEdit (int32_t index) override { edits.push_back ("begin " + std::to_string (index)); }
	void endEdit (int32_t index) override { edits.push_back ("end " + std::to_string (index)); }
	std::vector<std::string> edits;
};

TEST (VstguiControl, ValueLimitsDefaultAndNormalizedValue)
{
	auto control = makeOwned<CControl> (CRect (0, 0, 10, 10));
	EXPECT_FLOAT_EQ (control->getDefaultValue (), 0.5f);
	control->setValue (1.5f);
	EXPECT_FLOAT_EQ (control->getValue (), 1.f);
	control->setValue (-0.5f);
	EXPECT_FLOAT_EQ (control->getValue (), 0.f);
	control->setMin (10.f);
	control->setMax (20.f);
	// A normalised 0.25 in 10..20 gives 12.5. Lowering the maximum to 11 leaves 12.5 out of range
	// until bounceValue clamps it to 11.
	control->setValueNormalized (0.25f);
	EXPECT_FLOAT_EQ (control->getValue (), 12.5f);
	EXPECT_FLOAT_EQ (control->getValueNormalized (), 0.25f);
	control->setMax (11.f);
	control->bounceValue ();
	EXPECT_FLOAT_EQ (control->getValue (), 11.f);
}

TEST (VstguiControl, NestedEditsReachListenerAndEditorOnce)
{
	RecordingEditor editor;
	OffscreenFrame frame (100, 100, &editor);
	RecordingListener listener;
	auto* control = new CControl (CRect (0, 0, 10, 10), &listener, 7);
	frame->addView (control);

	// Edits nest: only the outermost begin and the matching end are reported, and an unmatched
	// extra end does nothing.
	control->beginEdit ();
	control->beginEdit ();
	EXPECT_TRUE (control->isEditing ());
	control->endEdit ();
	EXPECT_TRUE (control->isEditing ());
	control->endEdit ();
	control->endEdit (); // one too many: ignored
	EXPECT_FALSE (control->isEditing ());
	EXPECT_EQ (listener.begins, 1);
	EXPECT_EQ (listener.ends, 1);
	EXPECT_EQ (editor.edits, (std::vector<std::string> {"begin 7", "end 7"}));

	control->setValue (0.25f);
	// valueChanged passes the current value to the listener.
	control->valueChanged ();
	EXPECT_EQ (listener.values (), std::vector<float> {0.25f});
}

} // namespace
} // namespace bw3test
