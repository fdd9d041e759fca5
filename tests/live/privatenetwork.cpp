/*
 * Gives this process a network namespace of its own and makes its loopback carry multicast,
 * recording in problem_ the first step that failed and leaving it empty when both succeed. The
 * namespace comes from unsharing the network directly or, when that is refused, from unsharing a
 * user namespace along with it. Loopback flags are read, extended and read again.
 */
#include "privatenetwork.h"

#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace bw3test {

namespace {

bool writeFile (const char* path, const std::string& text)
{
	const int file = ::open (path, O_WRONLY);
	// True only when the file opened and one write took the whole text; a short write counts as
	// failure.
	const bool written = file >= 0 && ::write (file, text.data (), text.size ()) == static_cast<ssize_t> (text.size ());
	if (file >= 0)
		::close (file);
	return written;
}

// Without the right to make a network namespace, a user namespace of the same user gives it.
bool enterAsUser ()
{
	// The ids are read before unsharing, since inside the new user namespace they stay unmapped
	// until the maps below are written.
	const std::string uid = std::to_string (::getuid ());
	const std::string gid = std::to_string (::getgid ());
	if (::unshare (CLONE_NEWUSER | CLONE_NEWNET) != 0)
		return false;
	// setgroups must be denied before an unprivileged process may write gid_map; each map sends
	// the one outer id to itself.
	return writeFile ("/proc/self/setgroups", "deny") && writeFile ("/proc/self/uid_map", uid + " " + uid + " 1") &&
	       writeFile ("/proc/self/gid_map", gid + " " + gid + " 1");
}

bool loopbackWithMulticast ()
{
	const int socket = ::socket (AF_INET, SOCK_DGRAM, 0);
	if (socket < 0)
		return false;
	ifreq request {};
	std::strncpy (request.ifr_name, "lo", IFNAMSIZ - 1);
	// Reading the flags first keeps the existing ones, so setting adds only UP and MULTICAST; the
	// second read confirms multicast took.
	bool up = ::ioctl (socket, SIOCGIFFLAGS, &request) == 0;
	request.ifr_flags = static_cast<short> (request.ifr_flags | IFF_UP | IFF_MULTICAST);
	up = up && ::ioctl (socket, SIOCSIFFLAGS, &request) == 0 && ::ioctl (socket, SIOCGIFFLAGS, &request) == 0 &&
	     (request.ifr_flags & IFF_MULTICAST) != 0;
	::close (socket);
	return up;
}

} // namespace

PrivateNetwork::PrivateNetwork ()
{
	if (::unshare (CLONE_NEWNET) != 0 && !enterAsUser ())
		problem_ = std::string ("no network namespace of the test's own (") + std::strerror (errno) + ")";
	else if (!loopbackWithMulticast ())
		problem_ = "the loopback interface of the test's own network does not take multicast";
}

} // namespace bw3test
