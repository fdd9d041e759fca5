#pragma once
// The process's resident memory, as the kernel reports it.

#include <fstream>
#include <string>

inline double residentMegabytes ()
{
	std::ifstream status ("/proc/self/status");
	std::string line;
	while (std::getline (status, line))
		if (line.rfind ("VmRSS:", 0) == 0)
			return std::stod (line.substr (6)) / 1024.0;
	return 0;
}
