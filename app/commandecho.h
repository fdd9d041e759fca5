#pragma once
// The application's output stream with a copy of what one command prints, so that a command that
// came over the network can be answered with its own result.

#include <ostream>
#include <streambuf>
#include <string>

namespace bw3live {

class CommandEcho : public std::streambuf
{
public:
	explicit CommandEcho (std::ostream& target)
	: target_ (*target.rdbuf ())
	{}

	void beginCapture ()
	{
		captured_.clear ();
		capturing_ = true;
	}
	std::string endCapture ()
	{
		capturing_ = false;
		return std::move (captured_);
	}

protected:
	int_type overflow (int_type character) override
	{
		if (traits_type::eq_int_type (character, traits_type::eof ()))
			return traits_type::not_eof (character);
		if (capturing_)
			captured_ += traits_type::to_char_type (character);
		return target_.sputc (traits_type::to_char_type (character));
	}
	std::streamsize xsputn (const char* text, std::streamsize count) override
	{
		if (capturing_)
			captured_.append (text, static_cast<size_t> (count));
		return target_.sputn (text, count);
	}
	int sync () override { return target_.pubsync (); }

private:
	std::streambuf& target_;
	std::string captured_;
	bool capturing_ = false;
};

} // namespace bw3live
