/*
 * A file is written by creating a uniquely named temporary beside the resolved target, giving it
 * the old owner and mode, and writing and flushing it. The temporary is then renamed over the
 * target and the folder is flushed. target() follows symbolic links first, so the rename replaces
 * the file a link points at rather than the link. Temporaries are named NAME.tmpPID-RANDOM, which
 * lets removeLeftovers delete those whose writing process has died before a new write begins.
 */
#include "app/filereplacer.h"

#include "app/writeall.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

namespace bw3live {

namespace {

constexpr int kMaxLinks = 40; // as the kernel's own limit on a path's links
constexpr int kCreateAttempts = 16;
constexpr const char* kTemporaryInfix = ".tmp";

std::string systemError (const std::string& what, const std::string& path)
{
	return what + " '" + path + "': " + std::strerror (errno);
}

std::string folderOf (const std::string& path)
{
	const auto slash = path.rfind ('/');
	// Examples: "a/b" gives "a", "/b" gives "/", and "b" gives ".".
	return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr (0, slash));
}

std::string nameOf (const std::string& path)
{
	const auto slash = path.rfind ('/');
	// "a/b" gives "b"; a path ending in '/' gives an empty name.
	return slash == std::string::npos ? path : path.substr (slash + 1);
}

// The pid in a temporary file's name ("NAME.tmpPID" or "NAME.tmpPID-SUFFIX"), 0 for other names.
pid_t writerOf (const std::string& entry, const std::string& prefix)
{
	// With the prefix "x.tmp": "x.tmp123-456" and "x.tmp123" both give 123, while "x.tmpa" and
	// "x.tmp123.bak" give 0.
	if (entry.compare (0, prefix.size (), prefix) != 0)
		return 0;
	const std::string rest = entry.substr (prefix.size ());
	const size_t digits = rest.find_first_not_of ("0123456789");
	// Longer than any pid: somebody else's file, whose number must not overflow the reading.
	const size_t length = digits == std::string::npos ? rest.size () : digits;
	// Nine digits at most keep std::stol in range, and a name without digits, or whose digits are
	// followed by anything but '-', is not counted as a temporary.
	if (length == 0 || length > 9 || (digits != std::string::npos && rest[digits] != '-') || rest.size () > 40)
		return 0;
	return static_cast<pid_t> (std::stol (rest.substr (0, length)));
}

// Signal 0 only checks that the process exists. EPERM means it exists but belongs to another user,
// so its file is kept.
bool processAlive (pid_t pid) { return ::kill (pid, 0) == 0 || errno == EPERM; }

} // namespace

FileReplacer::FileReplacer (std::string path)
: path_ (std::move (path))
{}

std::string FileReplacer::target () const
{
	std::string path = path_;
	// Links are followed at most kMaxLinks times, so a cycle of links ends at the last path
	// reached instead of looping.
	for (int i = 0; i < kMaxLinks; ++i)
	{
		struct stat info
		{};
		if (::lstat (path.c_str (), &info) != 0 || !S_ISLNK (info.st_mode))
			break;
		// The buffer is one byte more than lstat reports: a result that fills it means the link
		// changed in between, and following stops.
		std::string link (static_cast<size_t> (info.st_size) + 1, '\0');
		const ssize_t size = ::readlink (path.c_str (), link.data (), link.size ());
		if (size <= 0 || static_cast<size_t> (size) >= link.size ())
			break;
		link.resize (static_cast<size_t> (size));
		// A relative link is resolved against the folder of the link itself, e.g. "dir/x" pointing
		// at "y" becomes "dir/y".
		path = link[0] == '/' ? link : folderOf (path) + "/" + link;
	}
	return path;
}

bool FileReplacer::checkWritable (std::string& error) const
{
	const std::string file = target ();
	struct stat info
	{};
	// A trailing slash or an existing folder cannot be replaced by rename, so the message suggests
	// a file name inside it.
	if (file.back () == '/' || (::stat (file.c_str (), &info) == 0 && S_ISDIR (info.st_mode)))
	{
		error = "'" + path_ + "' is a folder; name a file in it, e.g. " + path_ + (path_.back () == '/' ? "" : "/") +
		        "live.bw3live";
		return false;
	}
	const std::string folder = folderOf (file);
	if (::stat (folder.c_str (), &info) != 0)
	{
		error = systemError ("cannot use the folder", folder);
		return false;
	}
	std::string temporary;
	// Creating an actual temporary covers folder permissions and read-only file systems in one
	// check.
	const int fd = createTemporary (file, temporary, error);
	if (fd < 0)
		return false;
	::close (fd);
	::unlink (temporary.c_str ());
	return true;
}

int FileReplacer::createTemporary (const std::string& target, std::string& temporary, std::string& error)
{
	// A name nobody can guess, created only when it does not exist yet (and never through a link).
	std::random_device random;
	for (int attempt = 0; attempt < kCreateAttempts; ++attempt)
	{
		// The pid lets removeLeftovers tell a live writer's file from a dead one's, and the random
		// suffix makes the name unpredictable. O_EXCL fails on any existing name, so only EEXIST
		// retries with a new suffix; any other error ends the loop.
		temporary = target + kTemporaryInfix + std::to_string (::getpid ()) + "-" + std::to_string (random ());
		const int fd = ::open (temporary.c_str (), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
		if (fd >= 0)
			return fd;
		if (errno != EEXIST)
			break;
	}
	error = systemError ("cannot create a file in the folder", folderOf (target));
	return -1;
}

void FileReplacer::removeLeftovers (const std::string& target)
{
	const std::string prefix = nameOf (target) + kTemporaryInfix;
	DIR* folder = ::opendir (folderOf (target).c_str ());
	if (!folder)
		return;
	while (const dirent* entry = ::readdir (folder))
	{
		const pid_t writer = writerOf (entry->d_name, prefix);
		// Only names whose writer is known to be dead are removed, so a concurrent save by a live
		// process keeps its temporary.
		if (writer > 0 && !processAlive (writer))
			::unlinkat (::dirfd (folder), entry->d_name, 0);
	}
	::closedir (folder);
}

bool FileReplacer::replace (const bw3host::Bytes& bytes, std::string& error) const
{
	const std::string file = target ();
	removeLeftovers (file);
	std::string temporary;
	const int fd = createTemporary (file, temporary, error);
	if (fd < 0)
		return false;
	struct stat existing
	{};
	const bool exists = ::stat (file.c_str (), &existing) == 0;
	// Root saving a user's session leaves it theirs; anyone else cannot give a file away.
	const bool keepOwner = !exists || ::geteuid () != 0 || ::fchown (fd, existing.st_uid, existing.st_gid) == 0;
	std::uint64_t written = 0;
	std::string reason;
	// The steps run in order and stop at the first failure: owner, mode bits (07777 keeps setuid,
	// setgid and sticky with the permissions), the bytes, then fsync.
	bool complete = keepOwner && (!exists || ::fchmod (fd, existing.st_mode & 07777) == 0) &&
	                writeAll (fd, bytes.data (), bytes.size (), written, reason) && ::fsync (fd) == 0;
	if (!complete)
		error = systemError ("cannot write", temporary);
	// close is checked as well; an error recorded by an earlier step is not overwritten by
	// close's.
	if (::close (fd) != 0 && complete)
	{
		error = systemError ("cannot close", temporary);
		complete = false;
	}
	// rename over an existing file is atomic within one file system, which is why the temporary
	// sits in the target's folder.
	if (complete && ::rename (temporary.c_str (), file.c_str ()) != 0)
	{
		error = systemError ("cannot rename over", file);
		complete = false;
	}
	// On any failure the temporary is removed and the target keeps its old contents.
	if (!complete)
	{
		::unlink (temporary.c_str ());
		return false;
	}
	// The rename itself reaches the disk with the folder.
	const int folderFd = ::open (folderOf (file).c_str (), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	// The folder's fsync is best effort: the new contents are already in place, so a folder that
	// cannot be opened or flushed still returns true.
	if (folderFd >= 0)
	{
		::fsync (folderFd);
		::close (folderFd);
	}
	return true;
}

bool writeFileAtomically (const std::string& path, const bw3host::Bytes& bytes, std::string& error)
{
	return FileReplacer (path).replace (bytes, error);
}

} // namespace bw3live
