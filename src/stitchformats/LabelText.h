#pragma once
// The name fields of the machine files hold bytes: a UTF-8 name is cut where a character
// ends, lest a reader meet half a character and drop the whole label.
#include <cstddef>
#include <string>
#include <string_view>

namespace KyvSoftware::StitchFormats {

// The number of leading bytes of text, at most limit, to keep: for a text that is valid
// UTF-8 the longest such run that ends with a whole character; for any other text (an
// 8-bit name) simply the first limit bytes.
std::size_t LabelLength(std::string_view text, std::size_t limit);

// The bytes a label field of at most limit bytes holds: the text cut as LabelLength cuts
// it, every control byte (below 0x20, and 0x7F) made a space, since readers end a field at
// a carriage return and take other control bytes for marks of their own.
std::string LabelBytes(std::string_view text, std::size_t limit);

}  // namespace KyvSoftware::StitchFormats
