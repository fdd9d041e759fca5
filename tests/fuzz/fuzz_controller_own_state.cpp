// Any bytes as the controller's own state: no crash, no sanitizer report, every parameter keeps a
// normalized value, and the state the controller then saves is whole and in range.

#include "fuzzhost.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
	auto& host = bw3fuzz::FuzzHost::get ();
	host.plugin ().controller ()->setState (bw3fuzz::streamOf (data, size));
	host.checkControllerParameters ();
	bw3host::Bytes saved;
	bw3fuzz::require (host.plugin ().getControllerState (saved), "controller getState");
	bw3fuzz::requireWellFormedControllerState (saved.data (), saved.size ());
	return 0;
}
