#pragma once
// The window's PNG bitmaps, handed out on each open and held only while the views are built: the
// controls keep their own references.

#include "vstgui/lib/cbitmap.h"

#include <map>
#include <string>

namespace bw3 {

class EditorBitmaps
{
public:
	// Points the toolkit at the bundle's Resources folder and loads every bitmap, with its "_1.5x"
	// and "_2x" representations where it has them.
	void load ();
	void release () { bitmaps.clear (); }
	// The bitmap of a resource name such as "knob_red.png"; null if it is not one of ours.
	VSTGUI::CBitmap* get (const std::string& name) const;
	// Size in points (zero for an unknown name).
	VSTGUI::CPoint sizeOf (const std::string& name) const;

private:
	std::map<std::string, VSTGUI::SharedPointer<VSTGUI::CBitmap>> bitmaps;
};

} // namespace bw3
