#pragma once
// The name fields of the machine files hold bytes: a UTF-8 name is cut where a character
// ends, lest a reader meet half a character and drop the whole label.
#include <cstddef>
#include <string_view>

namespace KyvSoftware::StitchFormats {

// The number of leading bytes of text, at most limit, to keep: for a text that is valid
// UTF-8 the longest such run that ends with a whole character; for any other text (an
// 8-bit name) simply the first limit bytes.
std::size_t LabelLength(std::string_view text, std::size_t limit);

}  // namespace KyvSoftware::StitchFormats
