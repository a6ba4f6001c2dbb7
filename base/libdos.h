// The pending file-error code and the system date and time.
#pragma once

#include <cstdint>

// Returns the pending file-error code (an errno value, 2 = no such file) and clears it.
int32_t DosResult();
// Records the error code of a file operation made without automatic error checks.
void SetDosError(int32_t code);

void GetSysDate(uint16_t& year, uint16_t& month, uint16_t& day, uint16_t& dayOfWeek);
void GetSysTime(uint16_t& hour, uint16_t& minute, uint16_t& second, uint16_t& fraction);
