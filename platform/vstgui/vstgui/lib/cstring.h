/*
 * Wraps a std::string of UTF-8 text that converts implicitly to a C string pointer and to a const
 * std::string reference. The constructor, assign and comparison all read a null pointer as an
 * empty string, so null and "" compare equal.
 */
#pragma once

#include "vstguifwd.h"

#include <string>

namespace VSTGUI {

// A UTF-8 string that converts to the C string VSTGUI calls take.
class UTF8String
{
public:
	UTF8String (UTF8StringPtr str = nullptr)
	: string (str ? str : "")
	{}
	UTF8String (std::string str)
	: string (std::move (str))
	{}

	// get and data return the same c_str pointer, which stays valid only until the string is next
	// changed or destroyed.
	UTF8StringPtr get () const { return string.c_str (); }
	UTF8StringPtr data () const { return string.c_str (); }
	const std::string& getString () const { return string; }
	size_t length () const { return string.length (); }
	bool empty () const { return string.empty (); }
	void clear () { string.clear (); }
	void assign (UTF8StringPtr str) { string = str ? str : ""; }

	operator UTF8StringPtr () const { return get (); }
	operator const std::string& () const { return string; }

	bool operator== (const UTF8String& o) const { return string == o.string; }
	bool operator!= (const UTF8String& o) const { return string != o.string; }
	bool operator== (UTF8StringPtr o) const { return string == (o ? o : ""); }
	bool operator!= (UTF8StringPtr o) const { return !(*this == o); }
	UTF8String& operator+= (const UTF8String& o)
	{
		string += o.string;
		return *this;
	}
	UTF8String operator+ (const UTF8String& o) const { return UTF8String (string + o.string); }

private:
	std::string string;
};

} // namespace VSTGUI
