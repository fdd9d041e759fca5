// Stands in for the desktop's opener: writes the descriptors it was started with (and where 0-2
// lead) to the file named by its argument, then renames it into place when complete.

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main (int argc, char** argv)
{
	if (argc != 2)
		return 2;
	std::string listing;
	DIR* directory = opendir ("/proc/self/fd");
	if (!directory)
		return 3;
	while (const dirent* entry = readdir (directory))
	{
		const std::string name = entry->d_name;
		if (name == "." || name == ".." || std::atoi (name.c_str ()) == dirfd (directory))
			continue;
		listing += name;
		if (std::atoi (name.c_str ()) <= 2)
		{
			char target[256] = {};
			const ssize_t length = readlink (("/proc/self/fd/" + name).c_str (), target, sizeof target - 1);
			listing += " " + std::string (target, length > 0 ? static_cast<size_t> (length) : 0);
		}
		listing += "\n";
	}
	closedir (directory);
	const std::string part = std::string (argv[1]) + ".part";
	FILE* out = std::fopen (part.c_str (), "w");
	if (!out)
		return 4;
	std::fputs (listing.c_str (), out);
	std::fclose (out);
	return std::rename (part.c_str (), argv[1]) == 0 ? 0 : 5;
}
