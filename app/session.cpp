/*
 * Turns a Session into a little-endian byte image and back, and reads a file into bytes.
 * encodeSession fills a body through one Writer, then frames it in a second Writer as magic,
 * version, length-prefixed body and a CRC-32 of the body. decodeSession checks those outer parts
 * in order, so each failure gets its own message. Only a body whose checksum matches is parsed by
 * readBody into a fresh Session, which replaces the caller's on success. Reader latches its first
 * failure, so a long chain of reads needs checking only once.
 */
#include "app/session.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace bw3live {

namespace {

constexpr char kMagic[8] = {'B', 'W', '3', 'L', 'I', 'V', 'E', '\n'};
constexpr std::uint32_t kVersion = 1;
// Far more than any real session; a length field above it is damage, not data.
constexpr std::uint32_t kMaxBodySize = 64u << 20;

// Bitwise reflected CRC-32: each byte is folded into the low bits, then each of eight shifts xors
// in the polynomial when the dropped bit was 1. Here 0u - (crc & 1) is all ones or zero, so the
// polynomial is chosen without a branch.
std::uint32_t crc32 (const std::uint8_t* data, size_t size)
{
	std::uint32_t crc = 0xffffffffu;
	for (size_t i = 0; i < size; ++i)
	{
		crc ^= data[i];
		for (int bit = 0; bit < 8; ++bit)
			crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
	}
	return ~crc;
}

class Writer
{
public:
	void u8 (std::uint8_t value) { bytes_.push_back (value); }
	// Every integer goes out least significant byte first, whatever the machine's byte order.
	void u32 (std::uint32_t value) { fixed (value, 4); }
	void f64 (double value)
	{
		std::uint64_t bits = 0;
		// A double travels as its raw bit pattern, so the read side restores the exact value.
		std::memcpy (&bits, &value, sizeof bits);
		fixed (bits, 8);
	}
	// Byte strings with their length in front: 32 bits for state, 16 for names.
	void blob (const Bytes& data) { sized (data, 4); }
	void text (const std::string& data) { sized (data, 2); }
	void raw (const void* data, size_t size)
	{
		const auto* begin = static_cast<const std::uint8_t*> (data);
		bytes_.insert (bytes_.end (), begin, begin + size);
	}
	Bytes& bytes () { return bytes_; }

private:
	template <typename Container>
	void sized (const Container& data, int lengthSize)
	{
		fixed (data.size (), lengthSize);
		bytes_.insert (bytes_.end (), data.begin (), data.end ());
	}
	void fixed (std::uint64_t value, int size)
	{
		for (int i = 0; i < size; ++i)
			bytes_.push_back (static_cast<std::uint8_t> (value >> (8 * i)));
	}

	Bytes bytes_;
};

// Reads within [begin, end); every read after the first failure fails too.
class Reader
{
public:
	Reader (const std::uint8_t* begin, const std::uint8_t* end)
	: at_ (begin)
	, end_ (end)
	{}

	bool u8 (std::uint8_t& value) { return fixed (value, 1); }
	bool u32 (std::uint32_t& value) { return fixed (value, 4); }
	bool f64 (double& value)
	{
		std::uint64_t bits = 0;
		if (!fixed (bits, 8))
			return false;
		std::memcpy (&value, &bits, sizeof value);
		return true;
	}
	bool blob (Bytes& data) { return sized (data, 4); }
	bool text (std::string& data) { return sized (data, 2); }
	bool raw (void* data, size_t size)
	{
		if (!has (size))
			return ok_ = false;
		std::memcpy (data, at_, size);
		at_ += size;
		return true;
	}
	bool atEnd () const { return ok_ && at_ == end_; }

private:
	// The remaining span is compared with size rather than computing at_ + size, so a huge damaged
	// length never forms a pointer past end_.
	bool has (size_t size) const { return ok_ && static_cast<size_t> (end_ - at_) >= size; }
	template <typename Container>
	bool sized (Container& data, int lengthSize)
	{
		size_t size = 0;
		// The length is checked against the bytes left before assign, so a damaged length field
		// fails instead of reading past the end.
		if (!fixed (size, lengthSize) || !has (size))
			return ok_ = false;
		data.assign (at_, at_ + size);
		at_ += size;
		return true;
	}
	template <typename T>
	bool fixed (T& value, int size)
	{
		if (!has (static_cast<size_t> (size)))
			return ok_ = false;
		std::uint64_t result = 0;
		for (int i = 0; i < size; ++i)
			result |= static_cast<std::uint64_t> (at_[i]) << (8 * i);
		at_ += size;
		value = static_cast<T> (result);
		return true;
	}

	const std::uint8_t* at_;
	const std::uint8_t* end_;
	bool ok_ = true;
};

bool readBody (Reader& reader, Session& session)
{
	std::uint32_t count = 0;
	// The fields are read in exactly the order encodeSession writes them.
	if (!reader.raw (session.processorClass.data (), session.processorClass.size ()) ||
	    !reader.blob (session.processorState) || !reader.blob (session.controllerState) ||
	    !reader.f64 (session.tempo) || !reader.u32 (count))
		return false;
	session.midiAssignments.clear ();
	for (std::uint32_t i = 0; i < count; ++i)
	{
		MidiAssignment assignment;
		if (!reader.u8 (assignment.channel) || !reader.u8 (assignment.controller) || !reader.u32 (assignment.parameter))
			return false;
		// Values are range-checked as well as read: channel 16 or controller 128 rejects the whole
		// session.
		if (assignment.channel > 15 || assignment.controller > 127)
			return false;
		session.midiAssignments.push_back (assignment);
	}
	if (!reader.u32 (count))
		return false;
	session.connections.clear ();
	for (std::uint32_t i = 0; i < count; ++i)
	{
		PortConnection connection;
		if (!reader.text (connection.ownPort) || !reader.text (connection.otherPort))
			return false;
		session.connections.push_back (connection);
	}
	// Leftover bytes, or a tempo outside 1 to 999 (including NaN or infinity), make the body
	// malformed even with a good checksum.
	return reader.atEnd () && std::isfinite (session.tempo) && session.tempo >= 1.0 && session.tempo <= 999.0;
}

// errno must still hold the failing call's value, so this is called right after that call.
std::string systemError (const std::string& what, const std::string& path)
{
	return what + " '" + path + "': " + std::strerror (errno);
}

} // namespace

Bytes encodeSession (const Session& session)
{
	Writer body;
	body.raw (session.processorClass.data (), session.processorClass.size ());
	body.blob (session.processorState);
	body.blob (session.controllerState);
	body.f64 (session.tempo);
	body.u32 (static_cast<std::uint32_t> (session.midiAssignments.size ()));
	for (const MidiAssignment& assignment : session.midiAssignments)
	{
		body.u8 (assignment.channel);
		body.u8 (assignment.controller);
		body.u32 (assignment.parameter);
	}
	body.u32 (static_cast<std::uint32_t> (session.connections.size ()));
	for (const PortConnection& connection : session.connections)
	{
		body.text (connection.ownPort);
		body.text (connection.otherPort);
	}

	Writer file;
	file.raw (kMagic, sizeof kMagic);
	file.u32 (kVersion);
	file.blob (body.bytes ());
	// The checksum covers only the body, not the magic, version or length.
	file.u32 (crc32 (body.bytes ().data (), body.bytes ().size ()));
	return std::move (file.bytes ());
}

bool decodeSession (const Bytes& bytes, Session& session, std::string& error)
{
	// Checked before any Reader runs, so an unrelated file gets this message rather than one about
	// truncation.
	if (bytes.size () < sizeof kMagic || std::memcmp (bytes.data (), kMagic, sizeof kMagic) != 0)
	{
		error = "not a Brindlewave3 Live session";
		return false;
	}
	Reader reader (bytes.data () + sizeof kMagic, bytes.data () + bytes.size ());
	const std::string truncated =
	    "the session is truncated (cut short at " + std::to_string (bytes.size ()) + " bytes)";
	std::uint32_t version = 0;
	if (!reader.u32 (version))
	{
		error = truncated;
		return false;
	}
	if (version != kVersion)
	{
		error = "a session of another format version (" + std::to_string (version) + ")";
		return false;
	}
	Bytes body;
	std::uint32_t crc = 0;
	// A body over 64 MiB is treated like truncation, as its length field is taken to be damaged.
	if (!reader.blob (body) || body.size () > kMaxBodySize || !reader.u32 (crc))
	{
		error = truncated;
		return false;
	}
	// Bytes after the checksum are refused rather than ignored.
	if (!reader.atEnd ())
	{
		error = "the session has extra bytes after its end";
		return false;
	}
	if (crc32 (body.data (), body.size ()) != crc)
	{
		error = "the session is damaged (checksum mismatch)";
		return false;
	}
	Reader bodyReader (body.data (), body.data () + body.size ());
	// Parsed into a fresh Session, so a failure part way leaves the caller's session untouched.
	Session decoded;
	if (!readBody (bodyReader, decoded))
	{
		error = "the session's contents are malformed";
		return false;
	}
	session = std::move (decoded);
	return true;
}

bool readFile (const std::string& path, Bytes& bytes, std::string& error)
{
	std::ifstream file (path, std::ios::binary);
	if (!file)
	{
		error = systemError ("cannot open", path);
		return false;
	}
	// Reads to the end of the file; only badbit is treated as a read error.
	bytes.assign (std::istreambuf_iterator<char> (file), std::istreambuf_iterator<char> ());
	if (file.bad ())
	{
		error = systemError ("cannot read", path);
		return false;
	}
	return true;
}

} // namespace bw3live
