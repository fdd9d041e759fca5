// Instruction counts per sample, for callgrind: brings the engine into a scene, zeroes the
// counters, processes a fixed number of blocks and dumps the counters, so the dump holds only the
// steady state. Run it as
//   valgrind --tool=callgrind --toggle-collect='*thunk to bw3::Brindlewave3::process*'
//            bw3_engine_cost SCENE RATE BLOCK BLOCKS
// (one command line)
// and divide the dump's total by BLOCK × BLOCKS. Outside valgrind it just runs.

#include "enginedriver.h"

#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct NamedScene
{
	const char* name;
	bw3bench::Scene scene;
};

constexpr NamedScene kScenes[] = {
    {"bypass", bw3bench::Scene::kBypass},
    {"stopped", bw3bench::Scene::kStopped},
    {"looping", bw3bench::Scene::kLooping},
    {"gate", bw3bench::Scene::kGate},
    {"bitReducer", bw3bench::Scene::kBitReducer},
    {"autopan", bw3bench::Scene::kAutopan},
    {"hipass", bw3bench::Scene::kHipass},
    {"phaser", bw3bench::Scene::kPhaser},
    {"timeExpand", bw3bench::Scene::kTimeExpand},
    {"heaviestHipass", bw3bench::Scene::kHeaviestHipass},
    {"heaviestPhaser", bw3bench::Scene::kHeaviestPhaser},
};

} // namespace

int main (int argc, char** argv)
{
	if (argc != 5)
	{
		std::fprintf (stderr, "usage: %s SCENE RATE BLOCK BLOCKS\n", argv[0]);
		return 2;
	}
	const NamedScene* chosen = nullptr;
	for (const NamedScene& scene : kScenes)
	{
		if (std::strcmp (scene.name, argv[1]) == 0)
			chosen = &scene;
	}
	if (!chosen)
	{
		std::fprintf (stderr, "unknown scene %s\n", argv[1]);
		return 2;
	}
	bw3bench::EngineDriver driver (std::atof (argv[2]), std::atoi (argv[3]));
	if (!driver.ready ())
	{
		std::fprintf (stderr, "%s\n", driver.error ().c_str ());
		return 1;
	}
	driver.enter (chosen->scene);
	const int blocks = std::atoi (argv[4]);
	CALLGRIND_ZERO_STATS;
	for (int i = 1; i <= blocks; ++i)
	{
		driver.processBlock ();
		driver.runMainThreadWhenDue ();
	}
	CALLGRIND_DUMP_STATS_AT ("steady");
	return 0;
}
