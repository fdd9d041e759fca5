/*
 * Turns incoming OSC datagrams into the application's typed command lines, and sends registered
 * peers the parts of the state that changed. receive() reads datagrams from the socket and passes
 * each to handleDatagram, which has liblo read it and hands it to handle. handle deals with
 * register and unregister itself; any other message goes through commandFor, runs through the
 * RunCommand callback, and an "error: " line in the printed output is answered as /bw3/error.
 * publish(), called repeatedly, reads an OscState through the ReadState callback, and sendChanges
 * sends each client only what differs from the state last sent to it. clients_ links the two
 * paths: registering fills it and publishing walks it.
 */
#include "app/osccontrol.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace bw3live {

namespace {

// Only used to pick between the two "unknown address" messages.
constexpr const char* kPrefix = "/bw3/";
// Used both to read incoming parameter addresses and to build outgoing ones; outgoing ones always
// carry the numeric id.
constexpr const char* kParameterPrefix = "/bw3/param/";

// The peer of a reply address "osc.udp://HOST:PORT/" (an IPv6 host in brackets) with a numeric
// host. Parsed here: liblo's URL functions read past the end of some short addresses.
bool udpPeer (const std::string& url, OscPeer& peer)
{
	const std::string scheme = "osc.udp://";
	if (url.compare (0, scheme.size (), scheme) != 0)
		return false;
	std::string rest = url.substr (scheme.size ());
	rest = rest.substr (0, rest.find ('/'));
	// The last colon, so an IPv6 host keeps its own colons: "[::1]:9000" splits into "[::1]" and
	// "9000".
	const size_t colon = rest.rfind (':');
	if (colon == std::string::npos)
		return false;
	std::string host = rest.substr (0, colon);
	// The brackets are dropped, because a numeric host lookup takes the bare address.
	if (host.size () >= 2 && host.front () == '[' && host.back () == ']')
		host = host.substr (1, host.size () - 2);
	// An empty host is refused before any lookup; numericPeer refuses a port that is not numeric.
	return !host.empty () && numericPeer (host, rest.substr (colon + 1), peer);
}

// The OSC type tags float32, double, int32 and int64; any one of them fills a number argument.
bool isNumber (char type) { return type == 'f' || type == 'd' || type == 'i' || type == 'h'; }

// The number as a typed command would carry it, exactly (a float's nine digits, a double's seventeen).
std::string numberText (char type, const lo_arg& argument)
{
	// Room for the longest result: a 17-digit double with sign, point and exponent, or a
	// 20-character int64.
	char text[40];
	switch (type)
	{
		case 'f': std::snprintf (text, sizeof text, "%.9g", static_cast<double> (argument.f)); break;
		case 'd': std::snprintf (text, sizeof text, "%.17g", argument.d); break;
		case 'i': std::snprintf (text, sizeof text, "%d", argument.i); break;
		// Only 'h' reaches this case, because callers check isNumber first.
		default: std::snprintf (text, sizeof text, "%lld", static_cast<long long> (argument.h)); break;
	}
	return text;
}

// A word a command line can carry: no blanks, no control characters.
bool isWord (const std::string& text)
{
	// An empty string is not a word, so a missing string argument (word left "") is refused.
	if (text.empty ())
		return false;
	for (const char c : text)
		if (std::isspace (static_cast<unsigned char> (c)) || std::iscntrl (static_cast<unsigned char> (c)))
			return false;
	return true;
}

// Tells a numeric id from a name in a parameter address; signs and points make it a name.
bool allDigits (const std::string& text)
{
	if (text.empty ())
		return false;
	for (const char c : text)
		if (!std::isdigit (static_cast<unsigned char> (c)))
			return false;
	return true;
}

// The first line of `text` that starts with `prefix`, without the prefix.
std::optional<std::string> lineAfter (const std::string& text, const std::string& prefix)
{
	// With an empty prefix, this returns the first line of the text, which the status reply uses.
	std::istringstream lines (text);
	std::string line;
	while (std::getline (lines, line))
		if (line.compare (0, prefix.size (), prefix) == 0)
			return line.substr (prefix.size ());
	return std::nullopt;
}

// An OSC address paired with the command word it stands for.
struct Simple
{
	const char* address;
	const char* command;
};

// Addresses without arguments, and the command each one is.
constexpr Simple kSimple[] = {
    {"/bw3/play", "play"}, {"/bw3/stop", "stop"}, {"/bw3/tap", "tap"}, {"/bw3/save", "save"}, {"/bw3/status", "status"},
};

// Addresses with one number.
constexpr Simple kWithNumber[] = {{"/bw3/tempo", "tempo"}, {"/bw3/locate", "locate"}};

// Addresses with one word (a file name, or "stop").
constexpr Simple kWithWord[] = {{"/bw3/record", "record"}, {"/bw3/export", "export"}};

} // namespace

std::string OscControl::addressName (const std::string& title)
{
	std::string name;
	// A '_' is added only after a letter or digit, so leading separators vanish and runs collapse;
	// "Loop1 dry/wet!" becomes "Loop1_dry_wet_".
	for (const char c : title)
	{
		if (std::isalnum (static_cast<unsigned char> (c)))
			name += c;
		else if (!name.empty () && name.back () != '_')
			name += '_';
	}
	// Trailing separators are trimmed: "Loop1_dry_wet_" becomes "Loop1_dry_wet".
	while (!name.empty () && name.back () == '_')
		name.pop_back ();
	return name;
}

OscControl::OscControl (std::unique_ptr<OscSocket> socket, std::vector<OscParameter> parameters, RunCommand run,
                        ReadState read)
: socket_ (std::move (socket))
, parameters_ (std::move (parameters))
, run_ (std::move (run))
, read_ (std::move (read))
{}

void OscControl::receive ()
{
	OscPeer from;
	// Stops at the first empty read or after kMessagesPerCall datagrams, so a flood cannot hold
	// the main thread; datagram_ keeps its capacity between calls.
	for (int i = 0; i < kMessagesPerCall && socket_->receive (datagram_, from); ++i)
		handleDatagram (datagram_, from);
}

void OscControl::handleDatagram (std::vector<char>& datagram, const OscPeer& from)
{
	int result = 0;
	lo_message message =
	    datagram.empty () ? nullptr : lo_message_deserialise (datagram.data (), datagram.size (), &result);
	if (!message)
	{
		reply (from, "/bw3/error", "not an OSC message (bundles are not taken)");
		return;
	}
	// An OSC message begins with its null-terminated address, so the datagram's first bytes read
	// as the path.
	handle (datagram.data (), message, from);
	lo_message_free (message);
}

void OscControl::handle (const char* path, lo_message message, const OscPeer& from)
{
	const std::string address = path;
	const char* typeText = lo_message_get_types (message);
	const std::string types = typeText ? typeText : "";
	lo_arg** arguments = lo_message_get_argv (message);
	// What the looper itself sends is never answered: two of them, or one registered to itself,
	// would answer each other's errors for ever.
	if (address == "/bw3/error")
		return;
	// Register and unregister never become commands. With any argument types other than one
	// string, they reach commandFor and are refused there as unknown addresses.
	if ((address == "/bw3/register" || address == "/bw3/unregister") && types == "s")
	{
		// liblo stores a string argument inline, so the address of its first character is the C
		// string.
		const std::string url = &arguments[0]->s;
		address == "/bw3/register" ? registerClient (url, from) : unregisterClient (url, from);
		return;
	}
	std::string error;
	const auto command = commandFor (address, types, arguments, error);
	if (!command)
	{
		reply (from, "/bw3/error", address + ": " + error);
		return;
	}
	// The line runs through the same handler as typed input. Success stays silent, except for
	// status, whose first printed line goes back to the sender.
	const std::string printed = run_ (*command);
	if (const auto problem = lineAfter (printed, "error: "))
		reply (from, "/bw3/error", address + ": " + *problem);
	else if (address == "/bw3/status")
		reply (from, "/bw3/status", lineAfter (printed, "").value_or (""));
}

std::optional<std::string> OscControl::commandFor (const std::string& address, const std::string& types,
                                                   lo_arg** arguments, std::string& error) const
{
	// Sets the reason and yields an empty optional, which converts to the return type at each use.
	const auto refuse = [&error] (const std::string& reason) {
		error = reason;
		return std::nullopt;
	};
	// number and word are computed up front; arguments[0] is read only when the type string says
	// there is one argument of that kind.
	const bool oneNumber = types.size () == 1 && isNumber (types[0]);
	const std::string number = oneNumber ? numberText (types[0], *arguments[0]) : "";
	const std::string word = types == "s" ? &arguments[0]->s : "";
	// An exact address match decides the case, and wrong arguments are refused rather than tried
	// against later tables. For example, "/bw3/tempo" with the float 120.5 becomes "tempo 120.5".
	for (const Simple& simple : kSimple)
		if (address == simple.address)
			return types.empty () ? std::optional<std::string> (simple.command) : refuse ("takes no arguments");
	for (const Simple& withNumber : kWithNumber)
		if (address == withNumber.address)
			return oneNumber ? std::optional<std::string> (std::string (withNumber.command) + " " + number)
			                 : refuse ("wants one number (f)");
	for (const Simple& withWord : kWithWord)
		if (address == withWord.address)
			return isWord (word) ? std::optional<std::string> (std::string (withWord.command) + " " + word)
			                     : refuse (std::string ("wants one string: a file name without blanks") +
			                               (address == "/bw3/record" ? ", or stop" : ""));
	// Without arguments this gives "learn"; with one number it gives "learn 3" (a float 3.0 prints
	// as "3").
	if (address == "/bw3/learn")
	{
		if (types.empty ())
			return std::string ("learn");
		return oneNumber ? std::optional<std::string> ("learn " + number)
		                 : refuse ("wants a parameter id (i), or nothing to learn the control touched next");
	}
	const std::string parameterPrefix = kParameterPrefix;
	if (address.compare (0, parameterPrefix.size (), parameterPrefix) == 0)
	{
		const std::string name = address.substr (parameterPrefix.size ());
		const auto named = std::find_if (parameters_.begin (), parameters_.end (), [&] (const OscParameter& parameter) {
			return addressName (parameter.title) == name;
		});
		// A name of digits only is used as the id without checking it against parameters_.
		// Otherwise the first parameter whose addressName matches is used:
		// "/bw3/param/Loop1_dry_wet" with 0.5 gives "set <its id> 0.5". The range is left to the
		// command.
		const std::string id = allDigits (name) ? name : named != parameters_.end () ? std::to_string (named->id) : "";
		if (id.empty ())
			return refuse ("no parameter with this id or name");
		return oneNumber ? std::optional<std::string> ("set " + id + " " + number)
		                 : refuse ("wants one number from 0 to 1 (f)");
	}
	return refuse (address.compare (0, std::string (kPrefix).size (), kPrefix) == 0
	                   ? "unknown address"
	                   : "unknown address (they begin with /bw3/)");
}

void OscControl::registerClient (const std::string& url, const OscPeer& from)
{
	OscPeer peer;
	// Only datagrams to a numeric address: a name lookup or a TCP connection could stall the main thread.
	if (!udpPeer (url, peer))
	{
		reply (from, "/bw3/error", "/bw3/register: wants osc.udp://ADDRESS:PORT/ with a numeric address");
		return;
	}
	// Registering the socket's own address would make it send feedback to itself.
	if (socket_->isOwn (peer))
	{
		reply (from, "/bw3/error", "/bw3/register: that is the looper's own address");
		return;
	}
	// Registering again is ignored without a reply, and the client keeps its sent state.
	for (const Client& client : clients_)
		if (client.peer == peer)
			return;
	// At most kMaxClients (8) peers are kept.
	if (clients_.size () >= kMaxClients)
	{
		reply (from, "/bw3/error",
		       "/bw3/register: " + std::to_string (kMaxClients) + " addresses are registered already");
		return;
	}
	// With no sent state, the next publish sends this client every value.
	clients_.push_back ({peer, std::nullopt});
}

void OscControl::unregisterClient (const std::string& url, const OscPeer& from)
{
	OscPeer peer;
	// A URL that does not parse matches no client and gets the same "not registered" reply.
	const bool numeric = udpPeer (url, peer);
	const auto client = std::find_if (clients_.begin (), clients_.end (),
	                                  [&] (const Client& registered) { return numeric && registered.peer == peer; });
	if (client == clients_.end ())
		reply (from, "/bw3/error", "/bw3/unregister: that address is not registered");
	else
		clients_.erase (client);
}

// Errors and status go back as one string argument to the address the message came from.
void OscControl::reply (const OscPeer& to, const char* path, const std::string& text)
{
	lo_message message = lo_message_new ();
	lo_message_add_string (message, text.c_str ());
	socket_->send (to, path, message);
	lo_message_free (message);
}

void OscControl::publish (std::chrono::steady_clock::time_point now)
{
	// Nothing is read when no client is registered or less than kFeedbackPeriod (about 33 ms) has
	// passed. lastPublished_ starts at the clock's epoch, so the first call goes through.
	if (clients_.empty () || now - lastPublished_ < kFeedbackPeriod)
		return;
	lastPublished_ = now;
	OscState state;
	// Sized first, so the reader can fill values by index, in the order of parameters_.
	state.values.resize (parameters_.size ());
	read_ (state);
	for (Client& client : clients_)
		sendChanges (client, state);
}

void OscControl::sendChanges (Client& client, const OscState& now)
{
	const auto sendNumber = [&] (const std::string& path, bool asInteger, double value) {
		lo_message message = lo_message_new ();
		// Only the playing flag goes out as an int32; the other values are narrowed to float.
		asInteger ? lo_message_add_int32 (message, static_cast<std::int32_t> (value))
		          : lo_message_add_float (message, static_cast<float> (value));
		socket_->send (client.peer, path.c_str (), message);
		lo_message_free (message);
	};
	// A client without a sent state gets every value.
	const OscState* sent = client.sent ? &*client.sent : nullptr;
	for (size_t i = 0; i < parameters_.size (); ++i)
		if (!sent || sent->values[i] != now.values[i])
			sendNumber (kParameterPrefix + std::to_string (parameters_[i].id), false, now.values[i]);
	if (!sent || sent->playing != now.playing)
		sendNumber ("/bw3/playing", true, now.playing ? 1 : 0);
	if (!sent || sent->tempo != now.tempo)
		sendNumber ("/bw3/tempo", false, now.tempo);
	if (!sent || sent->beats != now.beats)
		sendNumber ("/bw3/beat", false, now.beats);
	// The whole state is kept, so the next comparison is against what this client now has.
	client.sent = now;
}

} // namespace bw3live
