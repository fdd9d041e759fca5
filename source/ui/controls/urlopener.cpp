#include "ui/controls/urlopener.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bw3::UrlOpener {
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

// A descriptor above the standard ones, closed on exec and when it goes out of scope. Above 2 so
// that the child can put /dev/null on 0-2 without meeting it there.
class DescriptorAbove2
{
public:
	explicit DescriptorAbove2 (int descriptor)
	: fd (descriptor)
	{
		if (fd >= 0 && fd <= 2)
		{
			fd = fcntl (descriptor, F_DUPFD_CLOEXEC, 3);
			::close (descriptor);
		}
	}
	~DescriptorAbove2 () { reset (); }
	DescriptorAbove2 (const DescriptorAbove2&) = delete;
	DescriptorAbove2& operator= (const DescriptorAbove2&) = delete;

	bool valid () const { return fd >= 0; }
	int get () const { return fd; }
	void reset ()
	{
		if (fd >= 0)
			::close (fd);
		fd = -1;
	}

private:
	int fd;
};

// A close-on-exec pipe through which the child reports a failed exec (its errno); end of file
// without a report means the program started.
class ExecReport
{
public:
	ExecReport ()
	: ExecReport (makePipe ())
	{}

	bool valid () const { return readEnd.valid () && writeEnd.valid (); }
	int writeDescriptor () const { return writeEnd.get (); }
	void closeWriteEnd () const { writeEnd.reset (); }
	bool execSucceeded () const
	{
		int error = 0;
		ssize_t got = 0;
		do
			got = ::read (readEnd.get (), &error, sizeof error);
		while (got < 0 && errno == EINTR);
		return got == 0;
	}

private:
	struct Ends
	{
		int read;
		int write;
	};
	static Ends makePipe ()
	{
		int ends[2] = {-1, -1};
		if (pipe2 (ends, O_CLOEXEC) != 0)
			return {-1, -1};
		return {ends[0], ends[1]};
	}
	explicit ExecReport (Ends ends)
	: readEnd (ends.read)
	, writeEnd (ends.write)
	{}

	DescriptorAbove2 readEnd;
	mutable DescriptorAbove2 writeEnd;
};

// The highest descriptor number the process may hold, for closing them one by one where the
// kernel cannot close a range.
int highestDescriptorLimit ()
{
	rlimit limit {};
	if (getrlimit (RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > 1u << 20)
		return 1 << 20;
	return static_cast<int> (limit.rlim_cur);
}

struct ChildSetup
{
	const char* path;
	char* const* argv;
	DescriptorAbove2 devNull;
	ExecReport report;
	int descriptorLimit;
};

constexpr int kReportDescriptor = 3;

// In the forked child: /dev/null on 0-2, the report pipe on 3 (closed by a successful exec), every
// other inherited descriptor closed, default signal handling, then the program. Async-signal-safe
// calls only.
[[noreturn]] void startProgram (const ChildSetup& setup)
{
	const int devNull = setup.devNull.get ();
	for (int standard = 0; standard <= 2; ++standard)
		dup2 (devNull, standard);
	if (setup.report.writeDescriptor () != kReportDescriptor)
		dup2 (setup.report.writeDescriptor (), kReportDescriptor);
	fcntl (kReportDescriptor, F_SETFD, FD_CLOEXEC);
	if (close_range (kReportDescriptor + 1, ~0u, 0) != 0)
		for (int fd = kReportDescriptor + 1; fd < setup.descriptorLimit; ++fd)
			::close (fd);

	// The host's blocked and ignored signals are not the browser's.
	sigset_t none;
	sigemptyset (&none);
	sigprocmask (SIG_SETMASK, &none, nullptr);
	struct sigaction defaultAction
	{};
	defaultAction.sa_handler = SIG_DFL;
	for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber)
		sigaction (signalNumber, &defaultAction, nullptr);

	execv (setup.path, setup.argv);
	const int error = errno;
	const ssize_t ignored = ::write (kReportDescriptor, &error, sizeof error);
	(void)ignored;
	_exit (127);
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

	// Everything the child needs is made here: after fork it only calls async-signal-safe functions
	// (the host process has other threads, whose locks the child inherits held).
	const ChildSetup setup {executable.c_str (), argv, DescriptorAbove2 (::open ("/dev/null", O_RDWR | O_CLOEXEC)),
	                        ExecReport (), highestDescriptorLimit ()};
	if (!setup.devNull.valid () || !setup.report.valid ())
		return false;

	// Fork twice so that the program is adopted by init: the editor neither waits for the browser
	// nor leaves a zombie behind in the host.
	const pid_t child = fork ();
	if (child < 0)
		return false;
	if (child == 0)
	{
		// A session of its own: the host's terminal and process group signals stay with the host.
		setsid ();
		const pid_t grandChild = _Fork ();
		if (grandChild == 0)
			startProgram (setup);
		_exit (grandChild < 0 ? 1 : 0);
	}
	setup.report.closeWriteEnd ();
	const bool started = setup.report.execSucceeded ();
	int status = 0;
	while (waitpid (child, &status, 0) < 0)
	{
		// A host that ignores SIGCHLD or reaps every child leaves nothing to wait for.
		if (errno != EINTR)
			return started;
	}
	return started && WIFEXITED (status) && WEXITSTATUS (status) == 0;
}

bool openWithDesktop (const std::string& url) { return launchDetached ("xdg-open", url); }

} // namespace bw3::UrlOpener
