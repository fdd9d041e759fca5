#pragma once
// An OSC client of the tests on a UDP port of its own: sends messages to the application and
// collects what comes back (replies to it, and feedback once it registered).

#include "app/oscsocket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace bw3test {

struct OscReceived
{
	std::string path;
	std::string types;
	std::vector<double> numbers;
	std::vector<std::string> texts;
};

class OscClient
{
public:
	explicit OscClient (int serverPort)
	{
		std::string error;
		socket_ = bw3live::OscSocket::open ("127.0.0.1", 0, error);
		EXPECT_TRUE (socket_) << error;
		EXPECT_TRUE (bw3live::numericPeer ("127.0.0.1", std::to_string (serverPort), server_));
	}

	int port () const { return socket_->port (); }
	std::string url () const { return "osc.udp://127.0.0.1:" + std::to_string (port ()) + "/"; }

	// `types` as liblo writes them ("", "f", "i", "s"); numbers and texts in their order.
	void send (const std::string& path, const std::string& types = "", const std::vector<double>& numbers = {},
	           const std::vector<std::string>& texts = {})
	{
		lo_message message = lo_message_new ();
		size_t number = 0;
		size_t text = 0;
		for (const char type : types)
		{
			if (type == 'f')
				lo_message_add_float (message, static_cast<float> (numbers.at (number++)));
			else if (type == 'd')
				lo_message_add_double (message, numbers.at (number++));
			else if (type == 'i')
				lo_message_add_int32 (message, static_cast<std::int32_t> (numbers.at (number++)));
			else if (type == 's')
				lo_message_add_string (message, texts.at (text++).c_str ());
		}
		socket_->send (server_, path.c_str (), message);
		lo_message_free (message);
	}

	// The next message at `path` (others are kept), or nothing in time.
	std::optional<OscReceived> next (const std::string& path,
	                                 std::chrono::milliseconds timeout = std::chrono::seconds (10))
	{
		const auto end = std::chrono::steady_clock::now () + timeout;
		for (;;)
		{
			for (auto message = received_.begin (); message != received_.end (); ++message)
				if (message->path == path)
				{
					OscReceived found = *message;
					received_.erase (message);
					return found;
				}
			if (std::chrono::steady_clock::now () > end)
				return std::nullopt;
			if (!take ())
				std::this_thread::sleep_for (std::chrono::milliseconds (2));
		}
	}

	// Everything that arrives within `duration`, kept for next().
	const std::vector<OscReceived>& collect (std::chrono::milliseconds duration)
	{
		const auto end = std::chrono::steady_clock::now () + duration;
		while (std::chrono::steady_clock::now () < end)
			if (!take ())
				std::this_thread::sleep_for (std::chrono::milliseconds (2));
		return received_;
	}

	void forget () { received_.clear (); }

private:
	bool take ()
	{
		std::vector<char> bytes;
		bw3live::OscPeer from;
		if (!socket_->receive (bytes, from))
			return false;
		int result = 0;
		lo_message message = lo_message_deserialise (bytes.data (), bytes.size (), &result);
		if (!message)
			return true;
		OscReceived received;
		received.path = bytes.data ();
		received.types = lo_message_get_types (message);
		lo_arg** arguments = lo_message_get_argv (message);
		for (size_t i = 0; i < received.types.size (); ++i)
		{
			const char type = received.types[i];
			if (type == 's')
				received.texts.emplace_back (&arguments[i]->s);
			else
				received.numbers.push_back (type == 'f' ? arguments[i]->f : type == 'i' ? arguments[i]->i : 0.0);
		}
		lo_message_free (message);
		received_.push_back (received);
		return true;
	}

	std::unique_ptr<bw3live::OscSocket> socket_;
	bw3live::OscPeer server_;
	std::vector<OscReceived> received_;
};

} // namespace bw3test
