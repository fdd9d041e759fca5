// A block's parameter points in the order the engine applies them: by sample, then in the host's
// queue and point order; one value per queue and sample; offsets inside the block; and, beyond the
// fixed room, every queue's last point kept.

#include "parameterpoints.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace bw3;

// One point as the host writes it: the offset may lie before the block or past its end, and
// getPoint passes it on unchanged, so the collector has to bring it inside.
struct RawPoint
{
	int32 offset;
	ParamValue value;
};

// A host's queue as it is sent, points in any order.
class RawQueue : public IParamValueQueue
{
public:
	RawQueue (ParamID parameter, std::vector<RawPoint> queuePoints)
	: id (parameter)
	, points (std::move (queuePoints))
	{}
	virtual ~RawQueue () = default;

	ParamID PLUGIN_API getParameterId () override { return id; }
	int32 PLUGIN_API getPointCount () override { return static_cast<int32> (points.size ()); }
	// Hands out points in their stored order, not sorted by offset; an index outside 0 to count-1
	// returns kResultFalse and leaves both outputs untouched.
	tresult PLUGIN_API getPoint (int32 index, int32& sampleOffset, ParamValue& value) override
	{
		if (index < 0 || index >= getPointCount ())
			return kResultFalse;
		sampleOffset = points[static_cast<size_t> (index)].offset;
		value = points[static_cast<size_t> (index)].value;
		return kResultTrue;
	}
	// The queue is read only: adding a point fails, and queryInterface offers nothing.
	tresult PLUGIN_API addPoint (int32, ParamValue, int32&) override { return kResultFalse; }
	tresult PLUGIN_API queryInterface (const TUID, void**) override { return kNoInterface; }
	// Reference counts stay at 1 and release never deletes, because the test owns every queue by
	// value.
	uint32 PLUGIN_API addRef () override { return 1; }
	uint32 PLUGIN_API release () override { return 1; }

private:
	ParamID id;
	std::vector<RawPoint> points;
};

// Presents a block's queues as IParameterChanges; getParameterData returns a pointer into its own
// vector, or nullptr for an index outside it.
class RawChanges : public IParameterChanges
{
public:
	explicit RawChanges (std::vector<RawQueue> blockQueues)
	: queues (std::move (blockQueues))
	{}
	virtual ~RawChanges () = default;

	int32 PLUGIN_API getParameterCount () override { return static_cast<int32> (queues.size ()); }
	IParamValueQueue* PLUGIN_API getParameterData (int32 index) override
	{
		return index >= 0 && index < getParameterCount () ? &queues[static_cast<size_t> (index)] : nullptr;
	}
	IParamValueQueue* PLUGIN_API addParameterData (const ParamID&, int32&) override { return nullptr; }
	tresult PLUGIN_API queryInterface (const TUID, void**) override { return kNoInterface; }
	uint32 PLUGIN_API addRef () override { return 1; }
	uint32 PLUGIN_API release () override { return 1; }

private:
	std::vector<RawQueue> queues;
};

// Values are compared with ==, so a point matches only if the collector passed its value through
// bit for bit.
struct Applied
{
	int32 offset;
	int32 id;
	ParamValue value;
	bool operator== (const Applied& other) const
	{
		return offset == other.offset && id == other.id && value == other.value;
	}
};

// Runs one collect for a block of `samples` and copies the points out in iteration order, so a
// test sees the exact order in which they would be applied.
std::vector<Applied> collected (ParameterPoints& points, RawChanges& changes, int32 samples)
{
	points.collect (&changes, samples);
	std::vector<Applied> result;
	for (const ParameterPoints::Point& point : points)
		result.push_back ({point.offset, point.id, point.value});
	return result;
}

TEST (ParameterPoints, SampleOrderThenQueueOrderWithOneValuePerQueueAndSample)
{
	RawChanges changes ({RawQueue (66, {{300, 1}, {100, 0}}),
	                     RawQueue (5, {{100, 0.25}, {100, 0.5}, {-7, 0.75}, {512, 0.125}, {9000, 1}}),
	                     RawQueue (20, {{0, 0.2}, {300, 0.4}, {301, 0.6}})});
	ParameterPoints points;
	// Traced: queue 5's offset -7 is raised to 0. Its two points at 100 leave only the later 0.5.
	// Its 512 and 9000 both land on 512, the block's length, and leave 1. At 100 and 300, queue 66
	// comes first because it is first in queue order, even though its own points arrive out of
	// order.
	const std::vector<Applied> expected = {{0, 5, 0.75}, {0, 20, 0.2},   {100, 66, 0},   {100, 5, 0.5},
	                                       {300, 66, 1}, {300, 20, 0.4}, {301, 20, 0.6}, {512, 5, 1}};
	EXPECT_EQ (collected (points, changes, 512), expected);
}

TEST (ParameterPoints, NoChangesAndEmptyBlocks)
{
	ParameterPoints points;
	// A null change list is accepted and yields no points.
	points.collect (nullptr, 512);
	EXPECT_TRUE (points.empty ());
	// A block without samples still delivers its values, all at its start.
	RawChanges changes ({RawQueue (3, {{10, 0.5}, {20, 1}})});
	// Both points of queue 3 land on sample 0, and only the later value, 1, survives.
	const std::vector<Applied> expected = {{0, 3, 1}};
	EXPECT_EQ (collected (points, changes, 0), expected);
}

TEST (ParameterPoints, BeyondTheRoomEveryQueueKeepsItsLastPoint)
{
	constexpr int32 kQueues = 3;
	constexpr int32 kPerQueue = 600;
	std::vector<RawQueue> queues;
	for (int32 q = 0; q < kQueues; ++q)
	{
		std::vector<RawPoint> run;
		// Offsets 0 to 599 fit inside the 1024-sample block, and each value is unique across all
		// queues, so every point can be told apart.
		for (int32 i = 0; i < kPerQueue; ++i)
			run.push_back ({i, (q * kPerQueue + i) / 10000.0});
		queues.emplace_back (static_cast<ParamID> (q), std::move (run));
	}
	RawChanges changes (std::move (queues));
	ParameterPoints points;
	const std::vector<Applied> result = collected (points, changes, 1024);
	// 1800 points are more than the room holds, so the result is exactly full.
	ASSERT_EQ (result.size (), static_cast<size_t> (ParameterPoints::kCapacity));
	int32 perQueue[kQueues] = {};
	for (size_t i = 0; i < result.size (); ++i)
	{
		++perQueue[result[i].id];
		if (i > 0)
		{
			// Even when points are dropped, the result stays sorted by sample.
			EXPECT_LE (result[i - 1].offset, result[i].offset);
		}
	}
	// The first queue fits whole; the room that is left goes to the next in queue order.
	EXPECT_EQ (perQueue[0], kPerQueue);
	// Queue 1 gets what remains after queue 0's 600 points and the one slot held back for queue
	// 2's last point.
	EXPECT_EQ (perQueue[1], ParameterPoints::kCapacity - kPerQueue - 1);
	EXPECT_EQ (perQueue[2], 1);
	for (int32 q = 0; q < kQueues; ++q)
	{
		// Offset 599 is each queue's last point, and its value is built with the same formula that
		// filled the queue.
		const Applied last {kPerQueue - 1, q, (q * kPerQueue + kPerQueue - 1) / 10000.0};
		EXPECT_NE (std::find (result.begin (), result.end (), last), result.end ()) << q;
	}
}

} // namespace
