// Any bytes as the processor state handed to the controller: no crash, no sanitizer report, and
// every parameter keeps a normalized value.

#include "fuzzhost.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
	auto& host = bw3fuzz::FuzzHost::get ();
	host.plugin ().controller ()->setComponentState (bw3fuzz::streamOf (data, size));
	host.checkControllerParameters ();
	return 0;
}
