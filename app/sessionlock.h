#pragma once
// Keeps a second instance off a session file: an advisory lock (flock) on a lock file beside it,
// which names the holder. The lock ends with its process, whatever way that ends.

#include <memory>
#include <string>

namespace bw3live {

class SessionLock
{
public:
	// The lock for the file `sessionFile` (links already followed), held as `holder` (shown to an
	// instance that is refused); nullptr and a reason naming the holder when another one has it.
	static std::unique_ptr<SessionLock> take (const std::string& sessionFile, const std::string& holder,
	                                          std::string& error);
	~SessionLock ();
	SessionLock (const SessionLock&) = delete;
	SessionLock& operator= (const SessionLock&) = delete;

	static std::string lockPathFor (const std::string& sessionFile) { return sessionFile + ".lock"; }

private:
	SessionLock (std::string path, int fd);

	std::string path_;
	int fd_;
};

} // namespace bw3live
