#pragma once
// Replaces a file's contents so that a crash at any moment leaves the old contents or the new ones,
// never a mix: a temporary file beside the target, flushed to the disk, then renamed over it.

#include "host/message.h"

#include <string>

namespace bw3live {

class FileReplacer
{
public:
	explicit FileReplacer (std::string path);

	// The file that is written: the path itself, or the file its chain of symbolic links ends at
	// (the links stay links).
	std::string target () const;
	// False with a reason when the file could not be written: a folder, a folder that is missing or
	// refuses new files. Tried by creating (and removing) a temporary file beside it.
	bool checkWritable (std::string& error) const;
	// The target keeps its permissions; temporary files that dead writers left behind are removed.
	bool replace (const bw3host::Bytes& bytes, std::string& error) const;

private:
	// Opens a new temporary file beside `target` (never an existing file or a link); -1 on failure.
	static int createTemporary (const std::string& target, std::string& temporary, std::string& error);
	static void removeLeftovers (const std::string& target);

	std::string path_;
};

// A FileReplacer's replace() in one call.
bool writeFileAtomically (const std::string& path, const bw3host::Bytes& bytes, std::string& error);

} // namespace bw3live
