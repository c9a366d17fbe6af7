#pragma once
// Trusted time: the current UTC time from the maker's time service, so the
// daily lock of the cash book cannot be dodged by setting the computer's
// clock back. The service answers one GET with "yyyy-mm-dd hh:mm:ss" (UTC)
// at the start of its body. The two service addresses are GLOBAL settings
// (see kTimeServiceKeys); the second is asked only when the first gives no
// answer at all.

#include <string>

#include "foundation/date_time.h"

namespace foundation {

// The GLOBAL keys of the main and the second service address, and their
// values when the settings hold none.
inline constexpr const char* kTimeServiceKeys[2] = {"TimeServiceUrl", "TimeServiceUrl2"};
inline constexpr const char* kDefaultTimeServiceUrls[2] = {
    "https://time.morvane.de/getutctime.php", "https://time2.morvane.de/getutctime.php"};

// The reply of the time service: the main address's answer, or the second's
// when the main one gave none. "" when neither answered. An answer with an
// HTTP status other than 200 counts as an answer that is not a time.
std::string FetchTimeServiceReply();

// Reads a reply: true when it starts with "yyyy-mm-dd hh:mm:ss" of a valid
// date and time whose year is at least `minYear`; `utc` then holds it.
bool ParseTimeServiceReply(const std::string& reply, int minYear, CDateTime& utc);

// Asks the time service. When the reply holds a time from 2014 on, the
// offset between that time and the clock (read before the request) becomes
// the trusted-time offset and the trusted time is active. Otherwise the
// trusted-time state stays as it was, so a failing network cannot switch
// the correction off. Always true.
bool SyncTrustedTime();

// `value` = the current local date and time: from the time service when it
// answers with a time from 2016 on (true), else from the clock corrected by
// the active offset (false).
bool GetTrustedNow(CDateTime& value);

}  // namespace foundation
