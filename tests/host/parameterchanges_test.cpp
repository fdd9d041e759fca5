/*
 * Tests for ParameterChanges, the per-block set of parameter queues. The host side adds points
 * with add; the plug-in side uses addParameterData and addPoint. Queues keep the order their
 * parameters first arrived in, points stay sorted by sample offset, and a fixed capacity bounds
 * both queues and points.
 */
#include "host/parameterchanges.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace bw3host {
namespace {

using namespace Steinberg;

// Offset and value start at -1, so a getPoint that writes nothing also shows up in the returned
// pairs.
std::vector<std::pair<int32, double>> pointsOf (Vst::IParamValueQueue& queue)
{
	std::vector<std::pair<int32, double>> points;
	for (int32 i = 0; i < queue.getPointCount (); ++i)
	{
		int32 offset = -1;
		Vst::ParamValue value = -1.0;
		EXPECT_EQ (queue.getPoint (i, offset, value), kResultTrue);
		points.emplace_back (offset, value);
	}
	return points;
}

TEST (HostParameterChanges, QueuesKeepPointsInSampleOrderAndReplaceAtTheSameOffset)
{
	ParameterChanges changes;
	EXPECT_TRUE (changes.add (7, 300, 0.3));
	EXPECT_TRUE (changes.add (7, 100, 0.1));
	EXPECT_TRUE (changes.add (2, 0, 1.0));
	EXPECT_TRUE (changes.add (7, 200, 0.2));
	// Adding at offset 100 again replaces 0.1 with 0.15 instead of adding a fourth point, so queue
	// 7 ends with offsets 100, 200 and 300.
	EXPECT_TRUE (changes.add (7, 100, 0.15));

	ASSERT_EQ (changes.getParameterCount (), 2);
	Vst::IParamValueQueue* first = changes.getParameterData (0);
	Vst::IParamValueQueue* second = changes.getParameterData (1);
	ASSERT_TRUE (first && second);
	EXPECT_EQ (first->getParameterId (), 7u) << "queues keep the order their parameters came in";
	EXPECT_EQ (second->getParameterId (), 2u);
	EXPECT_EQ (pointsOf (*first), (std::vector<std::pair<int32, double>> {{100, 0.15}, {200, 0.2}, {300, 0.3}}));
	EXPECT_EQ (pointsOf (*second), (std::vector<std::pair<int32, double>> {{0, 1.0}}));
	EXPECT_EQ (changes.getParameterData (2), nullptr);
	EXPECT_EQ (changes.getParameterData (-1), nullptr);
	int32 offset = 0;
	Vst::ParamValue value = 0.0;
	EXPECT_EQ (first->getPoint (3, offset, value), kResultFalse);
}

TEST (HostParameterChanges, PluginSideAddsFindTheExistingQueue)
{
	ParameterChanges output;
	int32 index = -1;
	Vst::IParamValueQueue* queue = output.addParameterData (42, index);
	ASSERT_NE (queue, nullptr);
	EXPECT_EQ (index, 0);
	int32 pointIndex = -1;
	EXPECT_EQ (queue->addPoint (10, 0.5, pointIndex), kResultTrue);
	EXPECT_EQ (pointIndex, 0);
	// Offset 5 sorts before the point at 10, so the new point's reported index is 0.
	EXPECT_EQ (queue->addPoint (5, 0.25, pointIndex), kResultTrue);
	EXPECT_EQ (pointIndex, 0) << "inserted before the later point";
	EXPECT_EQ (output.addParameterData (42, index), queue);
	EXPECT_EQ (index, 0);
	EXPECT_EQ (output.find (42), queue);
	EXPECT_EQ (output.find (43), nullptr);
}

TEST (HostParameterChanges, RefusesBadValuesAndStopsAtItsCapacity)
{
	// This capacity holds 2 parameters of 3 points each, as the refusals below show.
	ParameterChanges changes (2, 3);
	// Values outside 0 to 1, a negative offset and NaN are all refused.
	EXPECT_FALSE (changes.add (1, 0, 1.5));
	EXPECT_FALSE (changes.add (1, 0, -0.1));
	EXPECT_FALSE (changes.add (1, -1, 0.5));
	EXPECT_FALSE (changes.add (1, 0, std::numeric_limits<double>::quiet_NaN ()));
	EXPECT_TRUE (changes.add (1, 0, 0.0));
	EXPECT_TRUE (changes.add (1, 1, 0.5));
	EXPECT_TRUE (changes.add (1, 2, 1.0));
	EXPECT_FALSE (changes.add (1, 3, 1.0)) << "a fourth point does not fit";
	EXPECT_TRUE (changes.add (1, 2, 0.9)) << "replacing needs no room";
	EXPECT_TRUE (changes.add (2, 0, 0.5));
	EXPECT_FALSE (changes.add (3, 0, 0.5)) << "a third parameter does not fit";
	int32 index = 0;
	EXPECT_EQ (changes.addParameterData (3, index), nullptr);
}

TEST (HostParameterChanges, ClearEmptiesForTheNextBlock)
{
	ParameterChanges changes;
	changes.add (1, 0, 0.5);
	changes.add (2, 0, 0.5);
	changes.clear ();
	EXPECT_TRUE (changes.empty ());
	EXPECT_EQ (changes.getParameterCount (), 0);
	EXPECT_EQ (changes.find (1), nullptr);
	// After clear there are no queues, and the queue for parameter 2 holds only the new point at
	// 64.
	changes.add (2, 64, 0.75);
	ASSERT_EQ (changes.getParameterCount (), 1);
	EXPECT_EQ (pointsOf (*changes.getParameterData (0)), (std::vector<std::pair<int32, double>> {{64, 0.75}}))
	    << "a reused queue starts without the old points";
}

} // namespace
} // namespace bw3host
