// Texts with numbers in them: a table text holds {1}, {2}, ... where the values go, so each
// language puts them where its word order wants them ("DAY {1}:  +{2} COINS", "{1}日目：+{2}コイン").
#pragma once

#include <initializer_list>
#include <string>

namespace zantiro {

// `pattern` with {n} replaced by the n-th value. Digits in the values are written in the
// current language's digits (Persian uses its own); format numbers with NumberFormat first.
std::string FillIn(const std::string& pattern, std::initializer_list<std::string> values);

}  // namespace zantiro
