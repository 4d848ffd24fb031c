#pragma once
// The engine builds DOS-style names (lower case, backslashes, ".htm", drive
// letters). Every test for existence, every open and every comparison of file
// names goes through these functions, which map such a name onto this file
// system.
#include <string>

namespace platform {

// Maps a DOS-style or native name onto this file system:
//  1. "\" becomes "/"; a drive prefix such as "c:" is dropped; a relative
//     name is taken from the current directory.
//  2. Each component is matched exactly, else case-insensitively.
//  3. A last component ending in ".htm" that does not exist matches the same
//     name ending in ".html".
//  4. When the file exists the result is its real absolute path, so two
//     spellings of one file give the same string. Otherwise the result is
//     the absolute path as far as it could be matched (it does not exist).
std::string MapFileName(const std::string& name);

// True when the mapped name is an existing regular file.
bool FileExists(const std::string& name);

// True when the mapped name is an existing directory.
bool DirectoryExists(const std::string& name);

// The full path of a name, as MapFileName gives it.
inline std::string ExpandFileName(const std::string& name) { return MapFileName(name); }

// True when both names denote the same file (or the same mapped path).
bool SameFileName(const std::string& a, const std::string& b);

// True for the extensions ".htm" and ".html", in any case. ext includes the dot.
bool IsHtmExtension(const std::string& ext);

// The extension of a name including its dot ("" when none), as the last "."
// after the last separator ("/" or "\").
std::string ExtractFileExt(const std::string& name);

// The directory part of a name including its trailing separator.
std::string ExtractFilePath(const std::string& name);

// Reads a whole file into bytes. Returns false when it cannot be opened or read.
bool ReadWholeFile(const std::string& name, std::string& bytes);

}  // namespace platform
