#pragma once

#include "vstguifwd.h"

namespace VSTGUI {

// Hears when a view enters or leaves a frame's tree (on its own or inside a container) and when it
// is deleted.
class IViewListener
{
public:
	virtual ~IViewListener () noexcept = default;
	virtual void viewAttached (CView* view) = 0;
	// Called while the view is still in the frame.
	virtual void viewRemoved (CView* view) = 0;
	virtual void viewWillDelete (CView* view) = 0;
};

} // namespace VSTGUI
