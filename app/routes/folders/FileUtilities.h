#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

// Small file operations shared by the program's parts; int results are 0 or a QVN_ERR_* code.

// Makes one folder. 0 also when it exists already; QVN_ERR_FOLDER_NOT_CREATED otherwise (a
// missing parent, a file of that name, no permission).
int createDirectory(const std::string& path);

// Makes the folder and every missing parent. Backslashes count as separators, so paths written
// with them name the same folders. 0 when made or already there, else QVN_ERR_FOLDER_NOT_CREATED.
int createDirectoryTree(const std::string& path);

// 0, or QVN_ERR_RENAME_FAILED.
int renameFile(const std::string& from, const std::string& to);

// Removes a file or a folder with everything below it: 0 when something was removed or the
// path does not exist, QVN_ERR_NOTHING_REMOVED when it exists and nothing could be removed.
// Errors of the file system raise std::filesystem::filesystem_error.
int removeTree(const std::string& path);

// Reads the whole file into content. QVN_ERR_FILE_CANNOT_OPEN when it does not exist or cannot
// be opened or read as a file; content is then left as it was.
int readWholeFile(const std::string& path, std::string& content);

// Reads the whole file when it is no larger than maxBytes: its size is looked at before anything
// is read, and held to while reading (a file that grows meanwhile). QVN_ERR_FILE_TOO_BIG over
// it; QVN_ERR_FILE_CANNOT_OPEN when it does not exist, is no regular file (a FIFO in its place
// does not hold the caller up) or cannot be read. content is then left as it was.
int readFileUpTo(const std::string& path, std::uint64_t maxBytes, std::string& content);

// The size of an open file, read by seeking to its end; the file is left at its start. 0 for no
// file or one that cannot seek.
std::uint64_t getFileSize(std::FILE* file);

// The program file's name without folder and extension, then ".txt"; empty when the program's
// path cannot be read.
std::string getToolkitInfoFileName();

// The program information text kept in the quop folder under getToolkitInfoFileName; empty when
// there is none.
std::string readToolkitInfoFile();
