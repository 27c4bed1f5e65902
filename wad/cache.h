// The entry cache: master-directory entries read whole once and kept until forgotten.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The data of the first master-directory entry of exactly this name, read on the first
// request; nullptr when there is no such entry. `size` receives the byte count.
const std::vector<uint8_t>* GetCachedEntry(const std::string& name);
void ForgetCachedEntry(const std::string& name);
void ForgetAllCachedEntries();
