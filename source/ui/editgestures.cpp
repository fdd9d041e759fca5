/*
 * Counts per parameter the controls holding a gesture and whether the host has heard its
 * beginEdit. The gesture is announced lazily by the first edit and closed when the last holder
 * ends.
 */
#include "ui/editgestures.h"

#include "public.sdk/source/vst/vsteditcontroller.h"

namespace bw3 {

void EditGestures::begin (ParamID id)
{
	if (id < kParamCount)
		++holders[id];
}

void EditGestures::end (ParamID id)
{
	if (id >= kParamCount || holders[id] == 0)
		return;
	if (--holders[id] == 0)
		close (id);
}

void EditGestures::close (ParamID id)
{
	if (announced[id] && controller)
		controller->endEdit (id);
	announced[id] = false;
}

void EditGestures::edit (ParamID id, ParamValue value)
{
	if (!controller || id >= kParamCount)
		return;
	// Read before announcing: with no holder, this single change gets a gesture of its own, begun
	// and ended around it.
	const bool ownGesture = holders[id] == 0;
	if (!announced[id])
	{
		controller->beginEdit (id);
		announced[id] = true;
	}
	controller->setParamNormalized (id, value);
	controller->performEdit (id, value);
	if (ownGesture)
		close (id);
}

void EditGestures::endAll ()
{
	for (ParamID id = 0; id < kParamCount; ++id)
	{
		holders[id] = 0;
		close (id);
	}
}

} // namespace bw3
