// Whole files as bytes, for the generators' write and check.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Throws std::runtime_error when the file cannot be written.
void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadFileBytes(const std::string& path);  // empty when unreadable
