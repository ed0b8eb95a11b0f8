#pragma once

// Whether two paths name the same file or folder, as Windows compares paths:
// each is made absolute (".." and "." resolved), short 8.3 names of what
// exists are replaced by the long ones, a final backslash does not count, and
// letters match whatever their case by the system's own case table. A path
// that cannot be made absolute matches nothing.
bool IsSamePath(const wchar_t* left, const wchar_t* right);

// True when path lies inside folder (at any depth), by the same comparison;
// the folder itself is not inside itself.
bool IsPathInFolder(const wchar_t* path, const wchar_t* folder);

// True when a command line (a program path, in double quotes or not, and
// perhaps arguments after it) starts the program at programPath.
bool IsCommandOfProgram(const wchar_t* commandLine, const wchar_t* programPath);
