#pragma once

#include <QString>

// The executable `name` of one of the program's helper processes (the preview engine, the tag
// reader), found from the running program: beside it (the build tree's program), in the library
// folder of its installation (relative to it, so that an installation or a package under any
// prefix finds its own, then the folder configured), and, for a program inside a build tree
// (tests and benchmarks run from folders of their own there), at `buildRelative` below the tree.
// A build tree is known by its CMakeCache.txt, one or two folders up, wherever the tree has been
// moved; an installed program, with no such file above it, never starts a file from a build
// folder. Empty when none is found.
QString findHelper(const char *name, const char *buildRelative);
