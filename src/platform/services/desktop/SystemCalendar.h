// The calendar of the machine: its wall clock.
#pragma once

#include <chrono>

#include "platform/services/Calendar.h"

namespace zantiro {

class SystemCalendar final : public Calendar {
public:
    long long nowSeconds() const override {
        using namespace std::chrono;
        return static_cast<long long>(duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
    }
};

}  // namespace zantiro
