// Writes every PNG resource of the editor into the folder given as the only argument.
#include "canvas.h"
#include "catalog.h"

#include <cmath>
#include <iostream>

namespace {

struct Variant
{
	const char* suffix;
	double scale;
};

constexpr Variant kBase {"", 1.0};
constexpr Variant kHighResolution[] = {{"_1.5x", 1.5}, {"_2x", 2.0}};

bool write (const bw3::artwork::Artwork& artwork, const Variant& variant, const std::string& folder)
{
	// Pixel size is rounded from the scaled base size, e.g. the 136 × 36 logo becomes 204 × 54 at
	// 1.5x.
	const int width = static_cast<int> (std::lround (artwork.width * variant.scale));
	const int height = static_cast<int> (std::lround (artwork.height * variant.scale));
	const bw3::artwork::Canvas canvas (width, height, variant.scale);
	artwork.paint (canvas.context ());
	const std::string path = folder + "/" + artwork.name + variant.suffix + ".png";
	if (!canvas.writePng (path))
	{
		std::cerr << "cannot write " << path << '\n';
		return false;
	}
	std::cout << path << " (" << width << " x " << height << ")\n";
	return true;
}

} // namespace

int main (int argc, char** argv)
{
	if (argc != 2)
	{
		std::cerr << "usage: bw3-artwork OUTPUT_FOLDER\n";
		return 2;
	}
	std::string folder = argv[1];
	// Trailing slashes are dropped before "/" is appended, but a lone "/" is kept.
	while (folder.size () > 1 && folder.back () == '/')
		folder.pop_back ();
	bool ok = true;
	for (const auto& artwork : bw3::artwork::catalog ())
	{
		// write comes before && so every variant is still attempted after an earlier failure.
		ok = write (artwork, kBase, folder) && ok;
		if (artwork.highResolution)
			for (const auto& variant : kHighResolution)
				ok = write (artwork, variant, folder) && ok;
	}
	// Exit status 1 means at least one file failed; 2 is reserved for wrong usage.
	return ok ? 0 : 1;
}
