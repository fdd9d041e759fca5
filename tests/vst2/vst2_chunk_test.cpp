// Chunks: processor and controller state saved by one effect and restored into another; anything
// that is not a whole chunk of ours is refused and changes nothing.

#include "vst2fixture.h"

#include "paramids.h"

#include <cstring>

namespace {

using namespace Steinberg::Vst;
using namespace bw3;
using bw3test::Vst2Test;

class Vst2Chunks : public Vst2Test
{
protected:
	// Runs blocks so that what the host set reaches the processor, then idles for the controller.
	static void settle (bw3host::Vst2Effect& target)
	{
		// Two blocks of the same 256-sample size that configure passes to resume carry the
		// parameters the host set into the processor, and the idle call afterwards lets the
		// controller catch up, so a chunk saved after settle reflects both sides.
		bw3host::AudioBuffers<float> buffers (2, 2, 256);
		for (int block = 0; block < 2; ++block)
			target.process (buffers.inputPointers (), buffers.outputPointers (), 256);
		target.dispatch (vst2::effEditIdle);
	}

	// An effect whose state differs from a fresh one in processor and controller parameters.
	void configure (bw3host::Vst2Effect& target)
	{
		ASSERT_TRUE (target.resume (44100, 256));
		// Each value differs from a fresh effect's: the restore test reads back this one as "1/128
		// " and kLoopFxType + 1 as "Hipass", and the refusal test expects a fresh 0.4875 for this
		// same index.
		target.setParameter (kLoopSize + 2, 1.f);
		target.setParameter (kLoopFxType + 1, 0.6f);
		target.setParameter (kLoopPitch + 3, 0.75f);
		target.setParameter (kTabSelect, 0.f);
		target.setParameter (kBypass, 1.f);
		settle (target);
	}
};

TEST_F (Vst2Chunks, RestoreIntoASecondEffectCarriesEverySetting)
{
	configure (*effect);
	const bw3host::Bytes saved = effect->chunk ();
	// The first 24 bytes are the header (the refusal test cuts there), so a larger chunk also
	// carries a body; its first 8 bytes are the tag checked next.
	ASSERT_GT (saved.size (), 24u);
	EXPECT_EQ (std::memcmp (saved.data (), "BW3Chunk", 8), 0);

	auto second = createEffect ();
	ASSERT_TRUE (second);
	const bw3host::Bytes fresh = second->chunk ();
	// A fresh chunk must differ from the saved one, or the restore below could pass without
	// changing anything.
	EXPECT_NE (fresh, saved);
	const int updatesBefore = second->log ().displayUpdates;
	EXPECT_TRUE (second->setChunk (saved));
	EXPECT_GT (second->log ().displayUpdates, updatesBefore) << "the host redraws its parameter view";
	// The restored effect saves byte for byte what it was given, so nothing is lost or reordered
	// on the way in.
	EXPECT_EQ (second->chunk (), saved);
	EXPECT_FLOAT_EQ (second->getParameter (kLoopSize + 2), 1.f);
	EXPECT_EQ (second->text (vst2::effGetParamDisplay, kLoopSize + 2), "1/128 ");
	EXPECT_EQ (second->text (vst2::effGetParamDisplay, kLoopFxType + 1), "Hipass");
	EXPECT_FLOAT_EQ (second->getParameter (kTabSelect), 0.f);
	EXPECT_FLOAT_EQ (second->getParameter (kBypass), 1.f);
}

TEST_F (Vst2Chunks, RestoreWhileProcessingIsSeenByTheNextSave)
{
	configure (*effect);
	const bw3host::Bytes saved = effect->chunk ();
	auto second = createEffect ();
	ASSERT_TRUE (second);
	ASSERT_TRUE (second->resume (44100, 256));
	settle (*second);
	EXPECT_TRUE (second->setChunk (saved));
	// The restore arrives while the effect is running; the next save already shows it.
	EXPECT_EQ (second->chunk (), saved);
	settle (*second);
	// After more blocks the processor still holds the restored values rather than going back to
	// its own.
	EXPECT_EQ (second->chunk (), saved);
}

TEST_F (Vst2Chunks, ForeignCutOrDamagedChunksAreRefusedAndChangeNothing)
{
	configure (*effect);
	const bw3host::Bytes saved = effect->chunk ();
	ASSERT_GT (saved.size (), 40u);

	auto damaged = saved;
	// A single changed bit past the 24-byte header must be detected, not only a damaged header.
	damaged[30] ^= 0x01;
	auto foreign = saved;
	foreign[0] = 'X';
	auto newerFormat = saved;
	// By the case names, byte 8 holds the format version and byte 12 a size, so each of these
	// edits breaks exactly one header field.
	newerFormat[8] = 2;
	auto longer = saved;
	longer.push_back (0);
	auto lyingSize = saved;
	lyingSize[12] += 1;
	const struct
	{
		const char* name;
		bw3host::Bytes chunk;
	} cases[] = {
	    {"cut by one byte", bw3host::Bytes (saved.begin (), saved.end () - 1)},
	    {"header only", bw3host::Bytes (saved.begin (), saved.begin () + 24)},
	    {"cut inside the header", bw3host::Bytes (saved.begin (), saved.begin () + 10)},
	    {"one bit flipped", damaged},
	    {"another tag", foreign},
	    {"unknown format version", newerFormat},
	    {"trailing byte", longer},
	    {"sizes that do not add up", lyingSize},
	    {"a bare processor state", bw3host::Bytes (saved.begin () + 24, saved.end ())},
	    {"text", bw3host::Bytes {'h', 'e', 'l', 'l', 'o'}},
	};

	auto target = createEffect ();
	ASSERT_TRUE (target);
	const bw3host::Bytes before = target->chunk ();
	for (const auto& c : cases)
	{
		SCOPED_TRACE (c.name);
		EXPECT_FALSE (target->setChunk (c.chunk));
		EXPECT_EQ (target->chunk (), before);
		// 0.4875 is a fresh effect's value for this parameter, so every refused case also leaves
		// the parameter untouched.
		EXPECT_FLOAT_EQ (target->getParameter (kLoopSize + 2), 0.4875f);
	}
	// With a null data pointer and size 0, effSetChunk answers 0.
	EXPECT_EQ (target->dispatch (vst2::effSetChunk, 0, 0, nullptr), 0) << "no chunk at all";
}

} // namespace
