#pragma once
// The messages and attribute lists that the host context hands out to the processor and the
// controller. Ours rather than the SDK's host classes, which lose the memory of an empty binary.

#include "refcounted.h"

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

class Vst2AttributeList : public Vst2RefCounted<IAttributeList>
{
public:
	tresult PLUGIN_API setInt (AttrID id, int64 value) override;
	tresult PLUGIN_API getInt (AttrID id, int64& value) override;
	tresult PLUGIN_API setFloat (AttrID id, double value) override;
	tresult PLUGIN_API getFloat (AttrID id, double& value) override;
	tresult PLUGIN_API setString (AttrID id, const TChar* string) override;
	tresult PLUGIN_API getString (AttrID id, TChar* string, uint32 sizeInBytes) override;
	tresult PLUGIN_API setBinary (AttrID id, const void* data, uint32 sizeInBytes) override;
	tresult PLUGIN_API getBinary (AttrID id, const void*& data, uint32& sizeInBytes) override;

	tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override;

private:
	using Value = std::variant<int64, double, std::u16string, std::vector<uint8_t>>;

	template <typename T>
	const T* find (AttrID id) const;
	tresult store (AttrID id, Value value);

	std::map<std::string, Value> values;
};

class Vst2Message : public Vst2RefCounted<IMessage>
{
public:
	FIDString PLUGIN_API getMessageID () override { return id.c_str (); }
	void PLUGIN_API setMessageID (FIDString newId) override { id = newId ? newId : ""; }
	IAttributeList* PLUGIN_API getAttributes () override { return attributes; }

	tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override;

private:
	std::string id;
	IPtr<Vst2AttributeList> attributes = owned (new Vst2AttributeList);
};

} // namespace Vst
} // namespace Steinberg
