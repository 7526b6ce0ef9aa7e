// A calendar set by hand (tests): it says `now` until told otherwise.
#pragma once

#include "platform/services/Calendar.h"

namespace zantiro {

class MemoryCalendar final : public Calendar {
public:
    explicit MemoryCalendar(long long seconds = 0) : now(seconds) {}
    long long nowSeconds() const override { return now; }
    long long now;
};

}  // namespace zantiro
