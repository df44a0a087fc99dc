#pragma once
// Removing a set of characters from both ends of a text.
#include <string>

namespace KyvSoftware {

// Removes every character of characters from the end of text, then from its start; a
// text made only of them becomes empty. Answers text.
template <class C>
std::basic_string<C>& trim(std::basic_string<C>& text, const std::basic_string<C>& characters) {
  const auto last = text.find_last_not_of(characters);
  if (last == std::basic_string<C>::npos) {
    text.clear();
    return text;
  }
  text.erase(last + 1);
  text.erase(0, text.find_first_not_of(characters));
  return text;
}

}  // namespace KyvSoftware
