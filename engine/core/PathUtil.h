#pragma once
// Helpers for paths that game data refers to. Data paths use "\" or "/".
#include <string>

// Expands path (relative to the current directory, either separator) to a full
// path and, when it lies inside the current directory, sets out to the part after
// it with "/" separators ("." for the directory itself) and returns true. Paths
// outside the current directory, or whose full form exceeds 260 characters, give
// false and leave out unchanged.
bool MakePathRelativeToCurrentDirectory(std::string& out, const std::string& path);

// Splits a path that comes from a data file into its components ("\" and "/"
// both separate; empty and "." components are dropped). Returns false for a path
// that could leave the folder it is looked up in: an absolute path, a drive
// prefix or any component holding ":", or any ".." component.
bool SplitDataPath(const std::string& path, std::string& joined);

// The path relative to the current directory, "/" separators, "." for the
// directory itself; out is emptied first and stays empty (false) for a path
// outside the current directory.
bool MakeRelativePath(std::string& out, const std::string& path);
