#pragma once
// A live session on disk: everything needed to come back to where the player left off.

#include "host/message.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace bw3live {

using bw3host::Bytes;

// A MIDI controller (channel 0-15, controller number 0-127) that drives a parameter.
struct MidiAssignment
{
	std::uint8_t channel = 0;
	std::uint8_t controller = 0;
	std::uint32_t parameter = 0;

	bool operator== (const MidiAssignment& other) const
	{
		return channel == other.channel && controller == other.controller && parameter == other.parameter;
	}
};

// One of our ports ("in_1") and the full name of a port it is connected to ("system:capture_1").
struct PortConnection
{
	std::string ownPort;
	std::string otherPort;

	bool operator== (const PortConnection& other) const
	{
		return ownPort == other.ownPort && otherPort == other.otherPort;
	}
};

struct Session
{
	// The processor class the states belong to: a session of another plug-in is refused.
	std::array<std::uint8_t, 16> processorClass {};
	Bytes processorState;
	Bytes controllerState;
	std::vector<MidiAssignment> midiAssignments;
	std::vector<PortConnection> connections;
	double tempo = 120.0;
};

// The file: magic, format version, body length, body, CRC-32 of the body; little-endian.
Bytes encodeSession (const Session& session);
// False with a reason for anything that is not a complete, undamaged session of this format.
bool decodeSession (const Bytes& bytes, Session& session, std::string& error);

bool readFile (const std::string& path, Bytes& bytes, std::string& error);

} // namespace bw3live
