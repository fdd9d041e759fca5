#include "host/renderer.h"

#include <gtest/gtest.h>

namespace bw3host {
namespace {

TEST (HostRenderer, StepMessagePayloadIsTheLittleEndianRecord)
{
	const Bytes payload = stepMessagePayload (1, 2, 15, 0.8);
	// 0.8 as an IEEE double is 0x3FE999999999999A.
	const Bytes expected {1,  0, 0, 0, 2,    0,    0,    0,    0,    0,    0,    0,
	                      15, 0, 0, 0, 0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xE9, 0x3F};
	EXPECT_EQ (payload, expected);
}

} // namespace
} // namespace bw3host
