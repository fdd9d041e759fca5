/*
 * Declares the builder that, bound to a controller and its parameter container, fills both when
 * create() is called.
 */
#pragma once
// Creates the plug-in's parameters, units and program list in the order hosts see them.

#include "public.sdk/source/vst/vsteditcontroller.h"

#include <initializer_list>
#include <string>

namespace bw3 {

using Steinberg::int32;
using Steinberg::Vst::EditControllerEx1;
using Steinberg::Vst::ParameterContainer;
using Steinberg::Vst::ParamID;
using Steinberg::Vst::ParamValue;
using Steinberg::Vst::UnitID;

class ParameterSet
{
public:
	// Only stores references, so the controller and the container must outlive this object.
	ParameterSet (EditControllerEx1& owner, ParameterContainer& container)
	: controller (owner)
	, parameters (container)
	{}

	void create ();

	// The loop-size labels, in the order of the loop-size list's entries.
	static const char* const kLoopSizeNames[12];

private:
	void addUnits ();
	void addLoopParameters (int32 loop);
	void addSequencerParameters ();
	void addEditorParameters ();
	void addProgramList ();
	void addBypassAndRememberedTargets ();

	void addList (ParamID id, const std::string& title, std::initializer_list<const char*> entries, int32 flags,
	              UnitID unit);
	void addContinuous (ParamID id, const std::string& title, ParamValue defaultValue, int32 flags, UnitID unit);
	void addStepped (ParamID id, const std::string& title, int32 stepCount, int32 flags, UnitID unit);
	// Sets a parameter's current normalized value after it has been added.
	void setInitial (ParamID id, ParamValue normalized);

	EditControllerEx1& controller;
	ParameterContainer& parameters;
};

} // namespace bw3
