#pragma once
// The messages and attribute lists a host context hands out (IHostApplication::createInstance):
// the offline host's, and the VST 2 adapter's, which plays the host for the module's own classes.

#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/vst/ivstattributes.h"
#include "pluginterfaces/vst/ivstmessage.h"

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace Steinberg {
namespace Vst {

using AttributeBytes = std::vector<std::uint8_t>;
using AttributeValue = std::variant<std::int64_t, double, std::u16string, AttributeBytes>;
// Looked up by the C strings of the interface without a std::string for each look-up.
using AttributeMap = std::map<std::string, AttributeValue, std::less<>>;

// A host's IAttributeList. Unlike the interface it can list what it holds, which is what lets a
// host record the messages that pass through it. An empty binary stays an entry.
class ListableAttributeList : public IAttributeList
{
public:
	ListableAttributeList ();
	virtual ~ListableAttributeList ();

	const AttributeMap& values () const { return values_; }

	tresult PLUGIN_API setInt (AttrID id, int64 value) override;
	tresult PLUGIN_API getInt (AttrID id, int64& value) override;
	tresult PLUGIN_API setFloat (AttrID id, double value) override;
	tresult PLUGIN_API getFloat (AttrID id, double& value) override;
	tresult PLUGIN_API setString (AttrID id, const TChar* string) override;
	tresult PLUGIN_API getString (AttrID id, TChar* string, uint32 sizeInBytes) override;
	tresult PLUGIN_API setBinary (AttrID id, const void* data, uint32 sizeInBytes) override;
	tresult PLUGIN_API getBinary (AttrID id, const void*& data, uint32& sizeInBytes) override;

	DECLARE_FUNKNOWN_METHODS

	// Lets a host recognise lists of this kind behind an IAttributeList pointer.
	static const FUID iid;

private:
	template <typename T>
	const T* find (AttrID id) const;

	AttributeMap values_;
};

// A host's IMessage, handed out by IHostApplication::createInstance.
class ListableMessage : public IMessage
{
public:
	ListableMessage ();
	virtual ~ListableMessage ();

	static IPtr<ListableMessage> create (const std::string& id);

	const char* PLUGIN_API getMessageID () override;
	void PLUGIN_API setMessageID (const char* id) override;
	IAttributeList* PLUGIN_API getAttributes () override;

	DECLARE_FUNKNOWN_METHODS

private:
	std::string id_;
	bool hasId_ = false;
	IPtr<ListableAttributeList> attributes_;
};

} // namespace Vst
} // namespace Steinberg
