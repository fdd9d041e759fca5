#pragma once

#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/vst/ivstattributes.h"
#include "pluginterfaces/vst/ivstmessage.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace bw3host {

using Bytes = std::vector<std::uint8_t>;
using AttributeValue = std::variant<std::int64_t, double, std::u16string, Bytes>;
using AttributeMap = std::map<std::string, AttributeValue>;

// The host's IAttributeList. Unlike the interface it can list what it holds, which is what lets the
// host record the messages that pass through it.
class AttributeList : public Steinberg::Vst::IAttributeList
{
public:
	AttributeList ();
	virtual ~AttributeList ();

	const AttributeMap& values () const { return values_; }

	Steinberg::tresult PLUGIN_API setInt (AttrID id, Steinberg::int64 value) override;
	Steinberg::tresult PLUGIN_API getInt (AttrID id, Steinberg::int64& value) override;
	Steinberg::tresult PLUGIN_API setFloat (AttrID id, double value) override;
	Steinberg::tresult PLUGIN_API getFloat (AttrID id, double& value) override;
	Steinberg::tresult PLUGIN_API setString (AttrID id, const Steinberg::Vst::TChar* string) override;
	Steinberg::tresult PLUGIN_API getString (AttrID id, Steinberg::Vst::TChar* string,
	                                         Steinberg::uint32 sizeInBytes) override;
	Steinberg::tresult PLUGIN_API setBinary (AttrID id, const void* data, Steinberg::uint32 sizeInBytes) override;
	Steinberg::tresult PLUGIN_API getBinary (AttrID id, const void*& data, Steinberg::uint32& sizeInBytes) override;

	DECLARE_FUNKNOWN_METHODS

	// Lets the host recognise its own lists behind an IAttributeList pointer.
	static const Steinberg::FUID iid;

private:
	template <typename T>
	const T* find (AttrID id) const;

	AttributeMap values_;
};

// The host's IMessage, handed out by IHostApplication::createInstance and used for the messages
// that tests send to the plug-in.
class Message : public Steinberg::Vst::IMessage
{
public:
	Message ();
	virtual ~Message ();

	static Steinberg::IPtr<Message> create (const std::string& id);

	const char* PLUGIN_API getMessageID () override;
	void PLUGIN_API setMessageID (const char* id) override;
	Steinberg::Vst::IAttributeList* PLUGIN_API getAttributes () override;

	DECLARE_FUNKNOWN_METHODS

private:
	std::string id_;
	bool hasId_ = false;
	Steinberg::IPtr<AttributeList> attributes_;
};

enum class Direction
{
	kProcessorToController,
	kControllerToProcessor,
};

// A copy of one message as it was sent, payloads included.
struct RecordedMessage
{
	Direction direction = Direction::kProcessorToController;
	std::string id;
	AttributeMap attributes;
	// Run-loop time when it was sent.
	std::uint64_t sentAtMilliseconds = 0;
	// False for messages whose attribute list is not the host's (their attributes cannot be listed).
	bool attributesKnown = true;

	bool has (const std::string& name) const { return attributes.count (name) != 0; }
	const Bytes* binary (const std::string& name) const;
	std::optional<std::int64_t> integer (const std::string& name) const;
	std::optional<double> floating (const std::string& name) const;
	std::optional<std::u16string> string (const std::string& name) const;
};

RecordedMessage snapshot (Steinberg::Vst::IMessage& message, Direction direction, std::uint64_t sentAtMilliseconds);

// Every message that crossed the connection between processor and controller, in sending order.
class MessageLog
{
public:
	void record (RecordedMessage message) { messages_.push_back (std::move (message)); }
	void clear () { messages_.clear (); }

	const std::vector<RecordedMessage>& all () const { return messages_; }
	// Messages of one direction with this id that carry this attribute (any attribute when empty).
	std::vector<const RecordedMessage*> find (Direction direction, const std::string& id,
	                                          const std::string& attribute = {}) const;
	size_t count (Direction direction, const std::string& id, const std::string& attribute = {}) const;
	const RecordedMessage* last (Direction direction, const std::string& id, const std::string& attribute = {}) const;

private:
	std::vector<RecordedMessage> messages_;
};

} // namespace bw3host
