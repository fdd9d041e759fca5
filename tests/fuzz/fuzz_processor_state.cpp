// Any bytes as a processor state, restored while blocks run: no crash, no sanitizer report, and
// the state read back afterwards is well formed with every value in range.

#include "fuzzhost.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
	auto& host = bw3fuzz::FuzzHost::get ();
	host.plugin ().component ()->setState (bw3fuzz::streamOf (data, size));
	host.checkProcessorState ();
	host.processBlock ();
	host.checkProcessorState ();
	return 0;
}
