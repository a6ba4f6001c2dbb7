// The pending file-error code (DosResult, SetDosError) and the system date and time.
#include "base/libdos.h"

#include <chrono>
#include <ctime>

namespace {
// The code of the last recorded failure, 0 when none is pending.
int32_t PendingError = 0;
}

int32_t DosResult() {
    int32_t code = PendingError;
    // Reading clears it: a second call returns 0 until another failure is recorded.
    PendingError = 0;
    return code;
}

// A code not yet read is replaced, not kept: only the latest one is pending, and 0 clears it.
void SetDosError(int32_t code) { PendingError = code; }

void GetSysDate(uint16_t& year, uint16_t& month, uint16_t& day, uint16_t& dayOfWeek) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0; tm_wday gives 0 for Sunday.
    year = static_cast<uint16_t>(local.tm_year + 1900);
    month = static_cast<uint16_t>(local.tm_mon + 1);
    day = static_cast<uint16_t>(local.tm_mday);
    dayOfWeek = static_cast<uint16_t>(local.tm_wday);
}

void GetSysTime(uint16_t& hour, uint16_t& minute, uint16_t& second, uint16_t& fraction) {
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()) % 1000;
    hour = static_cast<uint16_t>(local.tm_hour);
    minute = static_cast<uint16_t>(local.tm_min);
    second = static_cast<uint16_t>(local.tm_sec);
    // Milliseconds within the second times ten, from the same instant as the seconds: 345 ms gives
    // 3450.
    fraction = static_cast<uint16_t>(ms.count() * 10);
}
