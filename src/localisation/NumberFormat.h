// Every number the interface shows, written the way its language writes it: in the language's
// digits (Persian has its own; the others here use 0-9), with its percent sign, and, in a
// language read right to left, with a signed value's sign and digits isolated left to right so
// that "+1" never shows as "1+" among Persian or Arabic words.
// Units and words around a number come from the text table ("{1} m", "{1} ms"): FillIn puts
// the formatted numbers there.
#pragma once

#include <string>
#include <string_view>

namespace zantiro {

class NumberFormat {
public:
    explicit NumberFormat(int language);
    // The language stored under "WhichLanguage" (English before one is chosen or without a game).
    static NumberFormat current();

    int language() const { return language_; }
    bool rightToLeft() const { return rtl_; }
    char32_t digitZero() const { return zero_ == U'0' ? 0 : zero_; }  // 0: the language writes 0-9

    std::string integer(long long n) const;        // "1234", "۱۲۳۴", "-5"
    std::string signedInteger(long long n) const;  // "+3", "-3", "0"
    std::string percent(long long n) const;        // "18%", "۱۸٪"
    std::string duration(int seconds) const;       // minutes and seconds: "3:05"
    // ASCII digits of an already written value in this language's digits; other characters stay.
    std::string digits(std::string_view ascii) const;

private:
    // A run that must read left to right wherever it stands (first-strong isolate for RTL).
    std::string isolated(std::string s) const;

    int language_;
    bool rtl_ = false;
    char32_t zero_ = U'0';
    std::string percentSign_ = "%";
};

}  // namespace zantiro
