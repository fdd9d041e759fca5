#pragma once
// The audio thread runs from file pages (this plug-in's code and constants, and the maths library's
// code and tables) that the system maps into the process on their first use: a page fault, a disk
// read if the page is not cached. The library sine's first call after the phaser's sweep wraps took
// two. Activation maps these pages in beforehand.

namespace bw3 {

// Maps in the read-only segments of this module and of the maths library. Harmless to repeat;
// does nothing where the system cannot populate mappings (kernels before 5.14).
void makeCodeResident ();

} // namespace bw3
