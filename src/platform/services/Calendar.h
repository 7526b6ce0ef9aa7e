// The calendar: the date and time of day, as seconds since 1970-01-01 00:00 UTC. The only way
// game code learns the date (daily rewards), so tests and headless runs choose it.
#pragma once

namespace zantiro {

class Calendar {
public:
    virtual ~Calendar() = default;
    virtual long long nowSeconds() const = 0;
};

}  // namespace zantiro
