// The entry cache: master-directory entries read whole once and kept until forgotten.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The complete data of the first master-directory entry of exactly this name, read on the
// first request and kept; nullptr when there is no such entry or no memory for its data.
// The data stays valid until the name is forgotten; once a patch WAD was merged or the WADs
// were closed, the next request forgets everything read before.
const std::vector<uint8_t>* GetCachedEntry(const std::string& name);
// Drops the data cached under exactly this name; nothing happens when there is none.
void ForgetCachedEntry(const std::string& name);
// Drops all cached data (done before a patch WAD is merged).
void ForgetAllCachedEntries();
