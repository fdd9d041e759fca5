/*
 * Draws VSTGUI primitives with cairo. The context keeps a stack of user transforms and a current
 * state (device clip, colours, line style, font, global alpha), which saveGlobalState and
 * restoreGlobalState copy. Each drawing call brackets its cairo work with beginDrawing and
 * endDrawing. beginDrawing saves cairo's state, clips to the device clip and sets the matrix to
 * the device scale combined with the top transform; endDrawing restores it, so nothing leaks
 * between calls. In integral mode, helpers snap strokes, fills, bitmaps and text baselines to
 * device pixels.
 */
#include "vstgui/lib/cdrawcontext.h"

#include "vstgui/lib/cbitmap.h"
#include "vstgui/lib/cfont.h"
#include "vstgui/lib/cgradient.h"
#include "vstgui/lib/cgraphicspath.h"
#include "cfontfile.h"

#include <cairo.h>

#include <cmath>

namespace VSTGUI {

const CLineStyle kLineSolid {};
// Dash lengths and phase are in line widths; applyLineStyle multiplies them, so a width of 2 gives
// 2 on and 2 off.
const CLineStyle kLineOnOffDash (CLineStyle::kLineCapButt, CLineStyle::kLineJoinMiter, 0., {1., 1.});

namespace {

constexpr double kPi = 3.14159265358979323846;

double toRadians (double degrees) { return degrees * kPi / 180.; }

cairo_matrix_t toCairo (const CGraphicsTransform& t)
{
	cairo_matrix_t m;
	// Given cairo's argument order (xx, yx, xy, yy, x0, y0), this maps x' = m11 x + m12 y + dx and
	// y' = m21 x + m22 y + dy.
	cairo_matrix_init (&m, t.m11, t.m21, t.m12, t.m22, t.dx, t.dy);
	return m;
}

// Adds an elliptic arc (degrees, clockwise on screen) to the current path.
void appendEllipticArc (cairo_t* cr, const CRect& rect, double startAngle, double endAngle, bool clockwise)
{
	// An empty extent is skipped, because scaling by zero would leave cairo with a matrix it
	// cannot invert.
	if (rect.getWidth () <= 0. || rect.getHeight () <= 0.)
		return;
	cairo_matrix_t saved;
	cairo_get_matrix (cr, &saved);
	const CPoint center = rect.getCenter ();
	cairo_translate (cr, center.x, center.y);
	cairo_scale (cr, rect.getWidth () / 2., rect.getHeight () / 2.);
	if (clockwise)
		cairo_arc (cr, 0., 0., 1., toRadians (startAngle), toRadians (endAngle));
	else
		cairo_arc_negative (cr, 0., 0., 1., toRadians (startAngle), toRadians (endAngle));
	// Only the path is built under the ellipse scaling. Restoring the matrix keeps a later stroke
	// from being stretched along with it.
	cairo_set_matrix (cr, &saved);
}

} // namespace

CDrawContext::CDrawContext (cairo_t* cairoContext, const CRect& rect, double scale)
: cr (cairo_reference (cairoContext))
, surfaceRect (rect)
, scaleFactor (scale)
{
	init ();
}

CDrawContext::CDrawContext (cairo_surface_t* surface, const CRect& rect, double scale)
: cr (cairo_create (surface))
, surfaceRect (rect)
, scaleFactor (scale)
{
	init ();
}

CDrawContext::~CDrawContext () noexcept { cairo_destroy (cr); }

void CDrawContext::init ()
{
	// The stack starts with one identity entry, and popTransform never removes the last one, so
	// back() always has a transform.
	transformStack.emplace_back ();
	currentState.font = kNormalFont;
	currentState.clipDevice = surfaceRect;
}

CGraphicsTransform CDrawContext::deviceTransform () const
{
	CGraphicsTransform base;
	base.scale (scaleFactor, scaleFactor);
	return base * transformStack.back ();
}

double CDrawContext::getEffectiveScaleFactor () const
{
	const CGraphicsTransform t = deviceTransform ();
	// A uniform scale without rotation gives its magnitude. For example, scaleFactor 2 with a
	// pushed 1.5 zoom gives 3. Rotated or skewed transforms fall back to scaleFactor.
	if (t.m12 == 0. && t.m21 == 0. && t.m11 == t.m22)
		return std::abs (t.m11);
	return scaleFactor;
}

void CDrawContext::pushTransform (const CGraphicsTransform& t)
{
	// Each push composes with the current top, so nested transforms accumulate.
	transformStack.push_back (transformStack.back () * t);
}

void CDrawContext::popTransform ()
{
	if (transformStack.size () > 1)
		transformStack.pop_back ();
}

CDrawContext::Transform::Transform (CDrawContext& drawContext, const CGraphicsTransform& transformation)
: context (drawContext)
{
	// Pushes on construction and pops in the destructor, so a scope's transform ends with the
	// scope.
	context.pushTransform (transformation);
}

CDrawContext::Transform::~Transform () noexcept { context.popTransform (); }

void CDrawContext::setClipRect (const CRect& clip)
{
	CRect device = deviceTransform ().transform (clip);
	// The clip is kept in device pixels and bounded by the surface. A new clip replaces the
	// current one rather than intersecting with it.
	device.bound (surfaceRect);
	currentState.clipDevice = device;
}

CRect& CDrawContext::getClipRect (CRect& clip) const
{
	// The clip is converted back through the inverse, so it is reported in the current user
	// coordinates.
	clip = deviceTransform ().inverse ().transform (currentState.clipDevice);
	return clip;
}

void CDrawContext::resetClipRect () { currentState.clipDevice = surfaceRect; }

void CDrawContext::saveGlobalState () { stateStack.push_back (currentState); }

void CDrawContext::restoreGlobalState ()
{
	// Restoring with nothing saved leaves the state unchanged.
	if (stateStack.empty ())
		return;
	currentState = stateStack.back ();
	stateStack.pop_back ();
}

void CDrawContext::beginDrawing ()
{
	cairo_save (cr);
	// Set to identity first, so the clip rectangle, which is stored in device pixels, is applied
	// as such before the user matrix is set.
	cairo_identity_matrix (cr);
	const CRect& clip = currentState.clipDevice;
	cairo_rectangle (cr, clip.left, clip.top, clip.getWidth (), clip.getHeight ());
	cairo_clip (cr);
	const cairo_matrix_t m = toCairo (deviceTransform ());
	cairo_set_matrix (cr, &m);
	cairo_set_antialias (cr, currentState.drawMode.antiAliasing () ? CAIRO_ANTIALIAS_GOOD : CAIRO_ANTIALIAS_NONE);
	// Starts from an empty path, so nothing left over from an earlier call gets painted.
	cairo_new_path (cr);
}

// cairo_restore also undoes the clip, the matrix, and any operator or fill rule changed in
// between, such as the CLEAR operator in clearRect.
void CDrawContext::endDrawing () { cairo_restore (cr); }

void CDrawContext::setSourceColor (const CColor& color)
{
	// Every colour is additionally scaled by the state's global alpha.
	cairo_set_source_rgba (cr, color.normRed (), color.normGreen (), color.normBlue (),
	                       color.normAlpha () * currentState.globalAlpha);
}

void CDrawContext::applyLineStyle ()
{
	const CLineStyle& style = currentState.lineStyle;
	cairo_set_line_width (cr, currentState.lineWidth);
	static constexpr cairo_line_cap_t caps[] = {CAIRO_LINE_CAP_BUTT, CAIRO_LINE_CAP_ROUND, CAIRO_LINE_CAP_SQUARE};
	static constexpr cairo_line_join_t joins[] = {CAIRO_LINE_JOIN_MITER, CAIRO_LINE_JOIN_ROUND, CAIRO_LINE_JOIN_BEVEL};
	// The cap and join values index these tables in the order listed.
	cairo_set_line_cap (cr, caps[style.cap]);
	cairo_set_line_join (cr, joins[style.join]);
	std::vector<double> dashes;
	for (CCoord length : style.lengths)
		dashes.push_back (length * currentState.lineWidth);
	// With no lengths, cairo gets zero dashes, which draws a solid line.
	cairo_set_dash (cr, dashes.data (), static_cast<int> (dashes.size ()), style.phase * currentState.lineWidth);
}

// Puts a point of a stroke on a pixel centre (odd device line widths) or edge (even ones), so that
// thin lines cover whole pixels.
CPoint CDrawContext::alignForStroke (const CPoint& p) const
{
	if (!currentState.drawMode.integralMode ())
		return p;
	const CGraphicsTransform t = deviceTransform ();
	CPoint device = t.transform (p);
	// Example at scale 1: width 1 rounds to 1, which is odd, so (10.3, 4) becomes (10.5, 4.5).
	// Width 2 gives (10, 4).
	const auto deviceWidth = static_cast<long> (std::lround (currentState.lineWidth * getEffectiveScaleFactor ()));
	const double shift = (deviceWidth % 2 == 1) ? 0.5 : 0.;
	device.x = std::floor (device.x) + shift;
	device.y = std::floor (device.y) + shift;
	return t.inverse ().transform (device);
}

// In aliased drawing filled rectangles snap to whole pixels.
CRect CDrawContext::alignForFill (const CRect& r) const
{
	if (currentState.drawMode.antiAliasing () || !currentState.drawMode.integralMode ())
		return r;
	const CGraphicsTransform t = deviceTransform ();
	CRect device = t.transform (r);
	// For example, device edges 2.4 and 10.5 become 2 and 11. Rounding happens only when
	// anti-aliasing is off.
	device.left = std::round (device.left);
	device.top = std::round (device.top);
	device.right = std::round (device.right);
	device.bottom = std::round (device.bottom);
	return t.inverse ().transform (device);
}

void CDrawContext::paintPath (const CDrawStyle drawStyle)
{
	if (drawStyle != kDrawStroked)
	{
		setSourceColor (currentState.fillColor);
		// The preserve variant keeps the path, so the stroke below can follow the same outline.
		cairo_fill_preserve (cr);
	}
	if (drawStyle != kDrawFilled)
	{
		applyLineStyle ();
		setSourceColor (currentState.frameColor);
		cairo_stroke (cr);
	}
}

void CDrawContext::drawLine (const CPoint& start, const CPoint& end)
{
	const std::pair<CPoint, CPoint> line (start, end);
	strokeLines (&line, 1);
}

void CDrawContext::drawLines (const LineList& lines)
{
	// One stroke for all: a stroke per line costs far more than its segment.
	strokeLines (lines.data (), lines.size ());
}

void CDrawContext::strokeLines (const std::pair<CPoint, CPoint>* lines, size_t count)
{
	if (count == 0)
		return;
	beginDrawing ();
	// The style is applied once for all segments, and each endpoint is snapped for the line width
	// in effect.
	applyLineStyle ();
	for (size_t i = 0; i < count; ++i)
	{
		const CPoint a = alignForStroke (lines[i].first);
		const CPoint b = alignForStroke (lines[i].second);
		cairo_move_to (cr, a.x, a.y);
		cairo_line_to (cr, b.x, b.y);
	}
	setSourceColor (currentState.frameColor);
	cairo_stroke (cr);
	endDrawing ();
}

void CDrawContext::drawPolygon (const PointList& points, const CDrawStyle drawStyle)
{
	if (points.empty ())
		return;
	beginDrawing ();
	cairo_move_to (cr, points.front ().x, points.front ().y);
	for (size_t i = 1; i < points.size (); ++i)
		cairo_line_to (cr, points[i].x, points[i].y);
	// A stroked polygon stays open; any filled one is closed back to its first point.
	if (drawStyle != kDrawStroked)
		cairo_close_path (cr);
	paintPath (drawStyle);
	endDrawing ();
}

void CDrawContext::drawRect (const CRect& rect, const CDrawStyle drawStyle)
{
	beginDrawing ();
	if (drawStyle != kDrawStroked)
	{
		// The fill and the outline are aligned differently: the fill snaps to whole pixels, and
		// the outline is inset below.
		const CRect r = alignForFill (rect);
		cairo_rectangle (cr, r.left, r.top, r.getWidth (), r.getHeight ());
		setSourceColor (currentState.fillColor);
		cairo_fill (cr);
	}
	if (drawStyle != kDrawFilled)
	{
		applyLineStyle ();
		CRect r (rect);
		if (currentState.drawMode.integralMode ())
		{
			// The outline covers the rectangle's border pixels, like a frame drawn inside it.
			const CGraphicsTransform t = deviceTransform ();
			CRect device = t.transform (rect);
			// Example: device rect 10 to 20 with width 1 gives half 0.5, so the line runs at 10.5
			// and 19.5 and covers pixels 10 and 19. A width that rounds to 0 still counts as 1.
			const double half = std::max (1., std::round (currentState.lineWidth * getEffectiveScaleFactor ())) / 2.;
			device = CRect (std::round (device.left) + half, std::round (device.top) + half,
			                std::round (device.right) - half, std::round (device.bottom) - half);
			r = t.inverse ().transform (device);
		}
		cairo_rectangle (cr, r.left, r.top, r.getWidth (), r.getHeight ());
		setSourceColor (currentState.frameColor);
		cairo_stroke (cr);
	}
	endDrawing ();
}

void CDrawContext::drawArc (const CRect& rect, const float startAngle, const float endAngle, const CDrawStyle drawStyle)
{
	beginDrawing ();
	appendEllipticArc (cr, rect, startAngle, endAngle, true);
	// A filled arc becomes a pie slice by closing through the centre.
	if (drawStyle != kDrawStroked)
	{
		const CPoint center = rect.getCenter ();
		cairo_line_to (cr, center.x, center.y);
		cairo_close_path (cr);
	}
	paintPath (drawStyle);
	endDrawing ();
}

void CDrawContext::drawEllipse (const CRect& rect, const CDrawStyle drawStyle)
{
	beginDrawing ();
	// A new sub-path keeps cairo from joining the ellipse to a previous point; the same matters in
	// appendPath.
	cairo_new_sub_path (cr);
	appendEllipticArc (cr, rect, 0., 360., true);
	cairo_close_path (cr);
	paintPath (drawStyle);
	endDrawing ();
}

void CDrawContext::drawPoint (const CPoint& point, const CColor& color)
{
	beginDrawing ();
	// One user unit square, so at scale 2 the point covers 2 by 2 device pixels.
	cairo_rectangle (cr, point.x, point.y, 1., 1.);
	setSourceColor (color);
	cairo_fill (cr);
	endDrawing ();
}

void CDrawContext::clearRect (const CRect& rect)
{
	beginDrawing ();
	cairo_rectangle (cr, rect.left, rect.top, rect.getWidth (), rect.getHeight ());
	// CLEAR makes the covered pixels fully transparent whatever the source is; endDrawing restores
	// the operator.
	cairo_set_operator (cr, CAIRO_OPERATOR_CLEAR);
	cairo_fill (cr);
	endDrawing ();
}

void CDrawContext::drawBitmap (CBitmap* bitmap, const CRect& dest, const CPoint& offset, float alpha)
{
	if (!bitmap)
		return;
	// The representation whose scale is nearest the effective device scale is chosen.
	const PlatformBitmapPtr representation = bitmap->getBestPlatformBitmapForScaleFactor (getEffectiveScaleFactor ());
	if (!representation || !representation->getSurface ())
		return;
	const double bitmapScale = representation->getScaleFactor ();
	beginDrawing ();
	// Drawn in device pixels, with the picture's corner on a whole pixel: art placed by a zoom such
	// as 150 % would otherwise fall between pixels and be filtered soft, edges included.
	const CGraphicsTransform t = deviceTransform ();
	CRect device = t.transform (dest);
	CPoint origin = t.transform (CPoint (dest.left - offset.x, dest.top - offset.y));
	const bool axisAligned = t.m12 == 0. && t.m21 == 0.;
	if (axisAligned)
	{
		// Example: device.left 15.5 rounds to 16, a shift of 0.5. The origin moves by the same
		// amount, so the picture stays fixed relative to the rectangle.
		const CPoint shift (std::round (device.left) - device.left, std::round (device.top) - device.top);
		device.offset (shift.x, shift.y);
		device = CRect (std::round (device.left), std::round (device.top), std::round (device.right),
		                std::round (device.bottom));
		origin.offset (shift.x, shift.y);
		cairo_identity_matrix (cr);
		cairo_rectangle (cr, device.left, device.top, device.getWidth (), device.getHeight ());
		cairo_clip (cr);
		cairo_translate (cr, origin.x, origin.y);
		// With scale 2 and a 2x representation, this is 1, so surface pixels map one to one onto
		// device pixels.
		cairo_scale (cr, t.m11 / bitmapScale, t.m22 / bitmapScale);
	}
	else
	{
		cairo_rectangle (cr, dest.left, dest.top, dest.getWidth (), dest.getHeight ());
		cairo_clip (cr);
		cairo_translate (cr, dest.left - offset.x, dest.top - offset.y);
		// Rotated or skewed output is drawn in user space, with the picture's size in points
		// preserved by dividing by its scale.
		cairo_scale (cr, 1. / bitmapScale, 1. / bitmapScale);
	}
	cairo_set_source_surface (cr, representation->getSurface (), 0., 0.);
	cairo_pattern_t* pattern = cairo_get_source (cr);
	// PAD repeats the edge pixels, so filtering at the border does not fade into transparency.
	cairo_pattern_set_extend (pattern, CAIRO_EXTEND_PAD);
	// Pixels that map one to one stay sharp; anything else is filtered.
	cairo_matrix_t m;
	cairo_get_matrix (cr, &m);
	const auto isWhole = [] (double v) { return std::abs (v - std::round (v)) < 1e-6; };
	const bool oneToOne = std::abs (m.xx - 1.) < 1e-9 && std::abs (m.yy - 1.) < 1e-9 && m.xy == 0. && m.yx == 0. &&
	                      isWhole (m.x0) && isWhole (m.y0);
	if (oneToOne)
	{
		// A translation within 1e-6 of a whole pixel is snapped exactly, so nearest-neighbour
		// sampling lands on pixel boundaries.
		cairo_matrix_init_translate (&m, std::round (m.x0), std::round (m.y0));
		cairo_set_matrix (cr, &m);
	}
	cairo_pattern_set_filter (pattern, oneToOne ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
	cairo_paint_with_alpha (cr, static_cast<double> (alpha * currentState.globalAlpha));
	endDrawing ();
}

void CDrawContext::setFont (const CFontRef font, const CCoord& size, const int32_t& style)
{
	if (!font)
		return;
	// A non-positive size and a negative style mean keep the font's own, so the font is stored
	// unchanged.
	if (size <= 0. && style < 0)
	{
		currentState.font = font;
		return;
	}
	// Changes go to a copy, so the caller's font description is not modified.
	auto copy = makeOwned<CFontDesc> (*font);
	if (size > 0.)
		copy->setSize (size);
	if (style >= 0)
		copy->setStyle (style);
	currentState.font = copy;
}

void CDrawContext::selectFont (bool antialias)
{
	// A null font falls back to kNormalFont. A non-positive size falls back to 12.
	const CFontDesc* font = currentState.font ? currentState.font.get () : kNormalFont;
	const int32_t style = font->getStyle ();
	cairo_font_options_t* options = cairo_font_options_create ();
	cairo_font_options_set_antialias (options, antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
	// A face registered for this name and boldness is preferred; otherwise cairo's toy font
	// selection is used with the italic and bold flags.
	if (cairo_font_face_t* face = registeredFontFace (font->getName ().get (), (style & kBoldFace) != 0))
	{
		cairo_set_font_face (cr, face);
		// A face chosen for its metrics is laid out with them, not with advances rounded per glyph.
		cairo_font_options_set_hint_metrics (options, CAIRO_HINT_METRICS_OFF);
	}
	else
	{
		cairo_select_font_face (cr, font->getName ().get (),
		                        (style & kItalicFace) ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
		                        (style & kBoldFace) ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
	}
	cairo_set_font_options (cr, options);
	cairo_font_options_destroy (options);
	cairo_set_font_size (cr, font->getSize () > 0. ? font->getSize () : 12.);
}

CCoord CDrawContext::getStringWidth (UTF8StringPtr string)
{
	if (!string || !*string)
		return 0.;
	// The font is set inside begin and end, so cairo's font state is restored afterwards.
	beginDrawing ();
	selectFont ();
	cairo_text_extents_t extents;
	cairo_text_extents (cr, string, &extents);
	endDrawing ();
	// The advance is used rather than the ink width, so trailing spaces count.
	return extents.x_advance;
}

void CDrawContext::drawString (UTF8StringPtr string, const CRect& rect, const CHoriTxtAlign hAlign, bool antialias)
{
	if (!string || !*string)
		return;
	beginDrawing ();
	selectFont (antialias);
	cairo_font_extents_t fontExtents;
	cairo_font_extents (cr, &fontExtents);
	cairo_text_extents_t textExtents;
	cairo_text_extents (cr, string, &textExtents);
	double x = rect.left;
	if (hAlign == kCenterText)
		x = rect.left + (rect.getWidth () - textExtents.x_advance) / 2.;
	else if (hAlign == kRightText)
		x = rect.right - textExtents.x_advance;
	// Centres the glyph box vertically. Example: top 0, height 20, ascent 10 and descent 2 give a
	// baseline at 10 + 4 = 14.
	double y = rect.top + rect.getHeight () / 2. + (fontExtents.ascent - fontExtents.descent) / 2.;
	// A baseline on a whole device pixel keeps the glyphs crisp.
	const CGraphicsTransform t = deviceTransform ();
	CPoint device = t.transform (CPoint (x, y));
	device.y = std::round (device.y);
	const CPoint aligned = t.inverse ().transform (device);
	cairo_move_to (cr, aligned.x, aligned.y);
	setSourceColor (currentState.fontColor);
	cairo_show_text (cr, string);
	endDrawing ();
}

void CDrawContext::drawString (UTF8StringPtr string, const CPoint& point, bool antialias)
{
	if (!string || !*string)
		return;
	beginDrawing ();
	selectFont (antialias);
	// The point is the baseline start; no alignment or centring is applied.
	cairo_move_to (cr, point.x, point.y);
	setSourceColor (currentState.fontColor);
	cairo_show_text (cr, string);
	endDrawing ();
}

CGraphicsPath* CDrawContext::createGraphicsPath () { return new CGraphicsPath (); }

void CDrawContext::appendPath (const CGraphicsPath& path)
{
	for (const auto& e : path.getElements ())
	{
		using Type = CGraphicsPath::Element::Type;
		switch (e.type)
		{
			case Type::kBeginSubpath: cairo_move_to (cr, e.points[0].x, e.points[0].y); break;
			case Type::kLine: cairo_line_to (cr, e.points[0].x, e.points[0].y); break;
			case Type::kBezierCurve:
				cairo_curve_to (cr, e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y, e.points[2].x,
				                e.points[2].y);
				break;
			case Type::kArc: appendEllipticArc (cr, e.rect, e.startAngle, e.endAngle, e.clockwise); break;
			case Type::kEllipse:
				cairo_new_sub_path (cr);
				appendEllipticArc (cr, e.rect, 0., 360., true);
				cairo_close_path (cr);
				break;
			case Type::kRect:
				cairo_rectangle (cr, e.rect.left, e.rect.top, e.rect.getWidth (), e.rect.getHeight ());
				break;
			case Type::kRoundRect:
			{
				const CRect& r = e.rect;
				// The radius is capped at half the shorter side: a 20 by 10 rect with radius 8
				// uses 5. The corners are then added clockwise from the top right.
				const double radius = std::min ({e.radius, r.getWidth () / 2., r.getHeight () / 2.});
				cairo_new_sub_path (cr);
				cairo_arc (cr, r.right - radius, r.top + radius, radius, -kPi / 2., 0.);
				cairo_arc (cr, r.right - radius, r.bottom - radius, radius, 0., kPi / 2.);
				cairo_arc (cr, r.left + radius, r.bottom - radius, radius, kPi / 2., kPi);
				cairo_arc (cr, r.left + radius, r.top + radius, radius, kPi, 3. * kPi / 2.);
				cairo_close_path (cr);
				break;
			}
			case Type::kCloseSubpath: cairo_close_path (cr); break;
		}
	}
}

void CDrawContext::applyPathTransform (const CGraphicsTransform* transformation)
{
	if (!transformation)
		return;
	// The path's transform is composed onto the device transform, so the path's points are
	// interpreted in the transformed space.
	const cairo_matrix_t m = toCairo (deviceTransform () * *transformation);
	cairo_set_matrix (cr, &m);
}

void CDrawContext::drawGraphicsPath (CGraphicsPath* path, PathDrawMode mode, CGraphicsTransform* transformation)
{
	if (!path)
		return;
	beginDrawing ();
	applyPathTransform (transformation);
	appendPath (*path);
	if (transformation)
	{
		// Set back after the path is built, so the stroke width is not distorted by the path's
		// transform.
		const cairo_matrix_t m = toCairo (deviceTransform ());
		cairo_set_matrix (cr, &m);
	}
	if (mode == kPathStroked)
	{
		applyLineStyle ();
		setSourceColor (currentState.frameColor);
		cairo_stroke (cr);
	}
	else
	{
		cairo_set_fill_rule (cr, mode == kPathFilledEvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
		setSourceColor (currentState.fillColor);
		cairo_fill (cr);
	}
	endDrawing ();
}

namespace {

void addColorStops (cairo_pattern_t* pattern, const CGradient& gradient, float globalAlpha)
{
	// Stop colours are multiplied by the global alpha, like plain colours.
	for (const auto& [position, color] : gradient.getColorStops ())
		cairo_pattern_add_color_stop_rgba (pattern, position, color.normRed (), color.normGreen (), color.normBlue (),
		                                   color.normAlpha () * globalAlpha);
}

} // namespace

void CDrawContext::fillLinearGradient (CGraphicsPath* path, const CGradient& gradient, const CPoint& startPoint,
                                       const CPoint& endPoint, bool evenOdd, CGraphicsTransform* transformation)
{
	if (!path)
		return;
	beginDrawing ();
	applyPathTransform (transformation);
	appendPath (*path);
	// The pattern is created while the path's transform is still active, so the start and end
	// points share the path's coordinate space.
	cairo_pattern_t* pattern = cairo_pattern_create_linear (startPoint.x, startPoint.y, endPoint.x, endPoint.y);
	addColorStops (pattern, gradient, currentState.globalAlpha);
	cairo_set_source (cr, pattern);
	cairo_set_fill_rule (cr, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
	cairo_fill (cr);
	// cairo_set_source took its own reference, so this reference can be released after the fill.
	cairo_pattern_destroy (pattern);
	endDrawing ();
}

} // namespace VSTGUI
