#pragma once

#include <string>

namespace morvane {

// A Border weight as text: as its settings field shows it, and as a field or
// a filter file gives it back.

// The longest text a weight field hands back: GetWindowTextA into 32 bytes.
inline constexpr std::size_t kWeightTextLimit = 31;

// A weight as its field shows it: "%.3f" with a full stop. A weight whose
// fixed text would not fit in kWeightTextLimit characters (28 or more digits
// before the point) is shown in the shortest general notation that reads
// back to the same float, so showing and reading never change a weight.
std::string weightText(float weight);

// A field's text as atof reads it, rounded to single precision; beyond the
// float range it becomes an infinity, as IEEE rounding gives.
float weightFromText(const std::string& text);

}  // namespace morvane
