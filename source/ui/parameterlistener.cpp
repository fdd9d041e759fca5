/*
 * Registers itself as a dependent of each parameter object the controller has, keeping a reference
 * to each, and forwards change notifications to the editor as an id plus a normalized value.
 * attach detaches first, so calling it twice leaves no duplicate registrations.
 */
#include "ui/parameterlistener.h"

#include "ui/brindlewave3editor.h"

namespace bw3 {

using Steinberg::IDependent;
using Steinberg::Vst::ParamID;

void ParameterListener::attach (EditController& controller, int32 parameterCount)
{
	detach ();
	for (int32 id = 0; id < parameterCount; ++id)
	{
		if (Parameter* parameter = controller.getParameterObject (static_cast<ParamID> (id)))
		{
			parameter->addDependent (this);
			attached.emplace_back (parameter);
		}
	}
}

void ParameterListener::detach ()
{
	for (auto& parameter : attached)
		parameter->removeDependent (this);
	attached.clear ();
}

void PLUGIN_API ParameterListener::update (FUnknown* changed, int32 message)
{
	// Notifications other than kChanged are ignored.
	if (message != IDependent::kChanged || !changed)
		return;
	FObject* object = FObject::unknownToObject (changed);
	// Only objects of type Parameter are passed on.
	if (!object || !object->isTypeOf ("Parameter", true))
		return;
	auto* parameter = static_cast<Parameter*> (object);
	// With no editor set, changes are dropped.
	if (editor)
		editor->setParameter (static_cast<int32> (parameter->getInfo ().id),
		                      static_cast<float> (parameter->getNormalized ()));
}

} // namespace bw3
