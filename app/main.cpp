// brindlewave3-live: the looper as a standalone JACK application, hosting the built bundle.
#include "app/liveapp.h"

#include <iostream>

int main (int argc, char** argv)
{
	bw3live::LiveOptions options;
	std::string problem;
	if (!bw3live::parseOptions (argc, argv, options, problem))
	{
		std::cerr << "brindlewave3-live: " << problem << "\n" << bw3live::kUsage;
		return 2;
	}
	if (options.showHelp)
	{
		std::cout << bw3live::kUsage;
		return 0;
	}
	bw3live::LiveApp app (options, std::cout, std::cerr);
	return app.run ();
}
