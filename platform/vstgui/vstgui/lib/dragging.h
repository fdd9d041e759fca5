#pragma once

#include "cbuttonstate.h"
#include "cpoint.h"
#include "idatapackage.h"

namespace VSTGUI {

struct DragEventData
{
	IDataPackage* drag;
	CPoint pos; // in the target view's parent coordinates (frame coordinates for the frame)
	CButtonState modifiers;
};

// Receives drags over a view. The view does not own its target.
class IDropTarget
{
public:
	virtual ~IDropTarget () noexcept = default;
	virtual DragOperation onDragEnter (DragEventData data) = 0;
	virtual DragOperation onDragMove (DragEventData data) = 0;
	virtual void onDragLeave (DragEventData data) = 0;
	virtual bool onDrop (DragEventData data) = 0;
};

} // namespace VSTGUI
