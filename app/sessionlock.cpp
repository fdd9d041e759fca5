#include "app/sessionlock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace bw3live {

namespace {

constexpr int kAttempts = 8;

// What the holder wrote into the lock file, without its line end.
std::string holderOf (int fd)
{
	char text[512] = {};
	const ssize_t size = ::pread (fd, text, sizeof text - 1, 0);
	std::string holder (text, size > 0 ? static_cast<size_t> (size) : 0);
	while (!holder.empty () && holder.back () == '\n')
		holder.pop_back ();
	return holder.empty () ? "another instance" : holder;
}

// True when `fd` is still the file at `path`: a holder that let go removes it, and a lock on the
// removed file would keep nobody out.
bool stillThere (int fd, const std::string& path)
{
	struct stat open
	{};
	struct stat named
	{};
	return ::fstat (fd, &open) == 0 && ::stat (path.c_str (), &named) == 0 && open.st_dev == named.st_dev &&
	       open.st_ino == named.st_ino;
}

} // namespace

std::unique_ptr<SessionLock> SessionLock::take (const std::string& sessionFile, const std::string& holder,
                                                std::string& error)
{
	const std::string path = lockPathFor (sessionFile);
	for (int attempt = 0; attempt < kAttempts; ++attempt)
	{
		const int fd = ::open (path.c_str (), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
		if (fd < 0)
		{
			error = "cannot create the lock file '" + path + "': " + std::strerror (errno);
			return nullptr;
		}
		if (::flock (fd, LOCK_EX | LOCK_NB) != 0)
		{
			error = errno == EWOULDBLOCK ? "the session is in use by " + holderOf (fd) + " (lock file '" + path + "')"
			                             : "cannot lock '" + path + "': " + std::strerror (errno);
			::close (fd);
			return nullptr;
		}
		if (!stillThere (fd, path))
		{
			::close (fd);
			continue;
		}
		const std::string text = holder + "\n";
		if (::ftruncate (fd, 0) != 0 || ::pwrite (fd, text.data (), text.size (), 0) < 0)
		{} // the lock holds without the name; a refused instance then names no one
		return std::unique_ptr<SessionLock> (new SessionLock (path, fd));
	}
	error = "cannot lock '" + path + "': it keeps being replaced";
	return nullptr;
}

SessionLock::SessionLock (std::string path, int fd)
: path_ (std::move (path))
, fd_ (fd)
{}

SessionLock::~SessionLock ()
{
	// Removed while still held, so that whoever opens the name next finds a fresh file.
	::unlink (path_.c_str ());
	::close (fd_);
}

} // namespace bw3live
