/*
 * Declares the coordinate and string aliases, forward declarations and result and style enums that
 * the toolkit's headers share, so they can name its types without including each other.
 */
#pragma once

// Basic types and forward declarations shared by the whole toolkit.

#include <cstdint>
#include <vector>

namespace VSTGUI {

using CCoord = double;
using IdStringPtr = const char*;
using UTF8StringPtr = const char*;

class CBaseObject;
class CView;
class CViewContainer;
class CFrame;
class CControl;
class CDrawContext;
class CBitmap;
class CFontDesc;
class CGraphicsPath;
class CGradient;
class COptionMenu;
class CMenuItem;
class CVSTGUITimer;
class IControlListener;
class IMouseObserver;
class IViewListener;
class IDropTarget;
class IDataPackage;
class IPlatformBitmap;
class VSTGUIEditorInterface;
struct CPoint;
struct CRect;
struct CColor;
struct CButtonState;

using CFontRef = CFontDesc*;

enum CMouseEventResult
{
	// Zero means the view did not implement the event at all, which is a separate answer from
	// kMouseEventNotHandled.
	kMouseEventNotImplemented = 0,
	kMouseEventHandled,
	kMouseEventNotHandled,
	kMouseDownEventHandledButDontNeedMovedOrUpEvents,
	kMouseMoveEventHandledButDontNeedMoreEvents
};

enum CMessageResult
{
	kMessageUnknown = 0,
	kMessageNotified = 1
};

enum CMouseWheelAxis
{
	kMouseWheelAxisX = 0,
	kMouseWheelAxisY
};

enum CHoriTxtAlign
{
	kLeftText = 0,
	kCenterText,
	kRightText
};

enum CDrawStyle
{
	kDrawStroked = 0,
	kDrawFilled,
	kDrawFilledAndStroked
};

enum CDrawModeFlags : int32_t
{
	kAliasing = 0,
	kAntiAliasing = 1,
	// Lines are not snapped to the pixel grid.
	kNonIntegralMode = 0xF000000
};

enum CTxtFace
{
	// Faces are bit flags from 1 << 1 upward, so they combine with |, and kNormalFace is the empty
	// set.
	kNormalFace = 0,
	kBoldFace = 1 << 1,
	kItalicFace = 1 << 2,
	kUnderlineFace = 1 << 3,
	kStrikethroughFace = 1 << 4
};

enum class PlatformType : int32_t
{
	kHWND,
	kWindowRef,
	kNSView,
	kUIView,
	kHWNDTopLevel,
	kX11EmbedWindowID,
	kOffscreen,
	// The default native platform is the X11 embedding window.
	kDefaultNative = kX11EmbedWindowID
};

enum class DragOperation
{
	Copy,
	Move,
	None
};

using PointList = std::vector<CPoint>;

} // namespace VSTGUI
