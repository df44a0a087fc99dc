#pragma once
// Threads that look other than their nominal colour: an alternative colour and a glow
// flag per thread code and manufacturer, read from the comma-separated text file behind
// the settings key "SysAlternativeColours". Lines are
//   code, manufacturer, red, green, blue, glow
// ("#" first starts a comment). A missing file gives an empty table.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "zr4/emb/EmbThread.h"

namespace KyvSoftware::Zr4::Drawing {

class CAlternativeColourLookup {
 public:
  struct Key {
    std::string code;          // a thread's serial number
    std::string manufacturer;  // its manufacturer name
    friend bool operator<(const Key& a, const Key& b) {
      return a.code != b.code ? a.code < b.code : a.manufacturer < b.manufacturer;
    }
  };
  struct Value {
    std::uint32_t colour = 0;  // red | green << 8 | blue << 16
    bool glow = false;
  };

  // Reads the file (again on every construction).
  CAlternativeColourLookup();
  // The process-wide table, read on first use.
  static const CAlternativeColourLookup& instance();

  // Adds the entries of the settings file; a file that cannot be opened adds nothing.
  void LoadData();
  // Adds the entries of the file's text (the same lines, the same pieces of at most 399
  // characters a line is read in).
  void LoadText(std::string_view text);
  // A table of the given file text alone, without reading the settings file.
  static CAlternativeColourLookup FromText(std::string_view text);

  // Looks the thread up by serial number and manufacturer name; on a hit sets colour and
  // glow and answers true, otherwise leaves both alone.
  bool LookupAlternativeColour(const CEmbThread& thread, unsigned& colour, bool& glow) const;
  bool LookupInternal(const char* code, const char* manufacturer, unsigned& colour,
                      bool& glow) const;

  const std::map<Key, Value>& Entries() const { return m_entries; }

 private:
  struct Empty {};
  explicit CAlternativeColourLookup(Empty) {}
  void AddLine(std::string_view line);

  std::map<Key, Value> m_entries;
};

}  // namespace KyvSoftware::Zr4::Drawing
