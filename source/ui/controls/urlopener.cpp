#include "ui/controls/urlopener.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace UrlOpener {
namespace {

Function& currentOpener ()
{
	static Function opener = openWithDesktop;
	return opener;
}

// The path that execvp would run, looked up before forking so that the child only needs
// async-signal-safe calls (the host process may have other threads).
std::string findExecutable (const std::string& program)
{
	if (program.empty ())
		return {};
	if (program.find ('/') != std::string::npos)
		return access (program.c_str (), X_OK) == 0 ? program : std::string ();
	const char* path = std::getenv ("PATH");
	std::string directories = path ? path : "/usr/local/bin:/usr/bin:/bin";
	size_t start = 0;
	while (start <= directories.size ())
	{
		const size_t end = std::min (directories.find (':', start), directories.size ());
		const std::string directory = end > start ? directories.substr (start, end - start) : ".";
		const std::string candidate = directory + "/" + program;
		if (access (candidate.c_str (), X_OK) == 0)
			return candidate;
		start = end + 1;
	}
	return {};
}

} // namespace

bool open (const std::string& url)
{
	if (url.empty () || url.front () == '-')
		return false;
	const Function& opener = currentOpener ();
	return opener ? opener (url) : false;
}

Function replace (Function opener)
{
	Function previous = std::move (currentOpener ());
	currentOpener () = opener ? std::move (opener) : Function (openWithDesktop);
	return previous;
}

bool launchDetached (const std::string& program, const std::string& url)
{
	const std::string executable = findExecutable (program);
	if (executable.empty ())
		return false;
	std::string argument0 = program;
	std::string argument1 = url;
	char* const argv[] = {argument0.data (), argument1.data (), nullptr};

	// Fork twice so that the program is adopted by init: the editor neither waits for the browser
	// nor leaves a zombie behind in the host.
	const pid_t child = fork ();
	if (child < 0)
		return false;
	if (child == 0)
	{
		const pid_t grandChild = fork ();
		if (grandChild == 0)
		{
			execv (executable.c_str (), argv);
			_exit (127);
		}
		_exit (grandChild < 0 ? 1 : 0);
	}
	int status = 0;
	while (waitpid (child, &status, 0) < 0)
	{
		if (errno != EINTR)
			return false;
	}
	return WIFEXITED (status) && WEXITSTATUS (status) == 0;
}

bool openWithDesktop (const std::string& url)
{
	return launchDetached ("xdg-open", url);
}

} // namespace UrlOpener
