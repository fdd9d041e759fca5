/*
 * Prints the plug-in's parameters, sorted by id, as a Markdown table with one row each. A list
 * parameter's values column shows the text of each step. Other parameters show the text at 0 and
 * at 1 with units, plus a step count when there is one. The kind column joins the names of three
 * flags.
 */
#include "app/parametertable.h"

#include <algorithm>
#include <ostream>
#include <vector>

namespace bw3live {

using namespace Steinberg::Vst;

namespace {

// Only ' ' is trimmed, not tabs or other blanks.
std::string trimmed (std::string text)
{
	const auto isSpace = [] (char c) { return c == ' '; };
	text.erase (text.begin (), std::find_if_not (text.begin (), text.end (), isSpace));
	text.erase (std::find_if_not (text.rbegin (), text.rend (), isSpace).base (), text.end ());
	return text;
}

std::string valuesOf (const bw3host::PluginInstance& instance, const bw3host::ParameterDescription& parameter)
{
	const auto text = [&] (double value) { return trimmed (instance.parameterString (parameter.id, value)); };
	std::string values;
	// A list with stepCount 2 shows the texts at 0, 0.5 and 1, joined by commas.
	if ((parameter.flags & ParameterInfo::kIsList) && parameter.stepCount > 0)
	{
		for (int step = 0; step <= parameter.stepCount; ++step)
			values += (step ? ", " : "") + text (static_cast<double> (step) / parameter.stepCount);
		return values;
	}
	const std::string units = parameter.units.empty () ? "" : " " + parameter.units;
	values = text (0.0) + units + " to " + text (1.0) + units;
	// Continuous parameters (stepCount 0) get no step count; stepCount 3 adds " in 3 steps".
	if (parameter.stepCount > 0)
		values += " in " + std::to_string (parameter.stepCount) + " steps";
	return values;
}

std::string kindOf (std::int32_t flags)
{
	std::string kind;
	// Flags are named in this order; a parameter with none of them gets an empty cell.
	for (const auto& [flag, name] :
	     {std::pair {ParameterInfo::kCanAutomate, "automatable"}, std::pair {ParameterInfo::kIsHidden, "hidden"},
	      std::pair {ParameterInfo::kIsReadOnly, "read-only"}})
		if (flags & flag)
			kind += (kind.empty () ? "" : ", ") + std::string (name);
	return kind;
}

} // namespace

void printParameterTable (const bw3host::PluginInstance& instance, std::ostream& out)
{
	std::vector<bw3host::ParameterDescription> parameters;
	// An index for which parameterAt gives nothing is left out of the table.
	for (Steinberg::int32 i = 0; i < instance.parameterCount (); ++i)
		if (const auto parameter = instance.parameterAt (i))
			parameters.push_back (*parameter);
	// Sorted by id, not by the plug-in's index order.
	std::sort (parameters.begin (), parameters.end (), [] (const auto& a, const auto& b) { return a.id < b.id; });
	out << "| id | name | values (set/get take 0 to 1 across them) | kind |\n|---|---|---|---|\n";
	for (const auto& parameter : parameters)
		out << "| " << parameter.id << " | " << parameter.title << " | " << valuesOf (instance, parameter) << " | "
		    << kindOf (parameter.flags) << " |\n";
}

} // namespace bw3live
