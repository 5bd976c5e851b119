#pragma once
// The side files of a multi-part download: target + "_" + index, joined into the target.

#include <cstdint>
#include <string>

#include "utils/Md5Stream.h"

std::string GetPartPath(const std::string& narrowPath, int index);
// Deletes the part files of indices 0 and 1; failures are ignored.
void DeletePartFiles(const std::string& narrowPath);
// Size of a file, 0 when it does not exist or cannot be read.
int64_t ExistingFileSize(const std::string& path);
// Appends the whole of `source` to `target`, streaming, and feeds the bytes to `digest`
// when given. False when anything cannot be read or written, including a full disk.
bool AppendFile(const std::string& target, const std::string& source, Utils::Md5Stream* digest = nullptr);
