#pragma once
// The process-wide catalogue of system fill patterns, the fill patterns numbered after
// the 20 built into the fill engine: index i (20 and above) is pattern i + 1. The
// patterns are the pages of a multi-page TIFF file (settings key "SystemFills") from its
// first 1-bit page on; the first page's description lists the pattern categories; a
// text file (settings key "SysFillsIconify") gives hints for drawing a pattern's icon.
// Without the files the catalogue has no system fills of its own; an installed pattern
// source (a mock) answers the count and bitmap queries in place of the file.
// Header-only; the fill engine of the design objects and the document's settings provider
// read it.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fundamentals/CriticalSection.h"
#include "fundamentals/SettingsProviderSingleton.h"
#include "fundamentals/TextEncoding.h"
#include "graphics/BWMap.h"
#include "graphics/TiffDb.h"
#include "maths/Rounding.h"

namespace KyvSoftware {

// A query to the pattern source and its answer.
struct FillMock {
  enum QueryKind : unsigned char {
    kCount = 0,   // how many system fills there are
    kBitmap = 1,  // the bitmap of one pattern index
  };
  struct Data {
    unsigned char kind = kCount;
    int index = 0;
    const Graphics::BWMap* fromFile = nullptr;  // what the catalogue found itself; may be null
  };
  struct Result {
    int count = 0;                            // answers kCount
    std::unique_ptr<Graphics::BWMap> bitmap;  // answers kBitmap; null: no bitmap of its own
  };
  using Source = std::function<Result(const Data&)>;
};

// The common base of the fill catalogues (system and user).
class IFills {
 public:
  virtual ~IFills() = default;
  virtual int GetNumberFillPatterns() = 0;
};

class ISystemFills : public IFills {
 public:
  // Hold one while using the catalogue: it enters the recursive lock "SystemFillsCS".
  class Lock : private CriticalSectionLock {
   public:
    Lock() : CriticalSectionLock(Section()) {}
    // The catalogue, made on first use. That first use also makes sure the process has a
    // settings provider, installing the default one when there is none.
    ISystemFills& get();

   private:
    static CriticalSection& Section() {
      static CriticalSection section("SystemFillsCS");
      return section;
    }
  };

  // The icon hint of a pattern; the values mean something only when found.
  struct IconifyResult {
    bool found = false;
    float scale = -1;  // percent of the icon's size
    int angle = -1;    // fill angle of the icon; -1: none given
    float xOffset = 0;  // tile origin, percent of the icon's size
    float yOffset = 0;
  };

  // 20 plus the number of system fills.
  int GetNumberFillPatterns() override = 0;
  // A copy of the pattern's bitmap, or null.
  virtual std::unique_ptr<Graphics::BWMap> GetBitmap(int index) = 0;
  // The hint for drawing the icon of a pattern whose bitmap has the given size.
  virtual IconifyResult LookupIconify(int index, int width, int height) = 0;
  // The category names in file order (known once the file was opened by a count or
  // bitmap query).
  virtual const std::vector<std::string>& GetSystemFillsCategories() = 0;
  // 0 for a name that is not listed.
  virtual unsigned GetSystemFillsCategoryValue(std::string name) = 0;
  // Replaces the pattern source; an empty function removes it.
  virtual void SetMock(FillMock::Source source) = 0;
};

class CSystemFills final : public ISystemFills {
 public:
  // One line of the icon-hint file.
  struct IconifyValue {
    int widthCondition = -1;
    int heightCondition = -1;
    int angle = -1;
    float scale = 0;
    float xOffset = 0;
    float yOffset = 0;
  };

  static constexpr int kBuiltInPatterns = 20;

  // A fresh catalogue that has read nothing yet; the process uses the one of Lock.
  CSystemFills() = default;

  int GetNumberFillPatterns() override;
  std::unique_ptr<Graphics::BWMap> GetBitmap(int index) override;
  IconifyResult LookupIconify(int index, int width, int height) override;
  const std::vector<std::string>& GetSystemFillsCategories() override { return m_categoryNames; }
  unsigned GetSystemFillsCategoryValue(std::string name) override;
  void SetMock(FillMock::Source source) override { m_mock = std::move(source); }

  // Reads one page into a 1-bit map: a pixel is set where its red is 255.
  static bool GetTiffPage(CTiffDb* db, unsigned page, Graphics::BWMap& map);

  // The categories of a page description: "value:name" lines, "\xHH" in a name standing
  // for that byte; lines without a name or with value 0 are left out.
  static std::vector<std::pair<std::string, unsigned>> ParseCategories(const std::string& text);
  // One line of the icon-hint file, or nothing for a comment or a line of fewer than 4 or
  // more than 7 fields. The pattern index goes to index.
  static bool ParseIconifyLine(const std::string& line, int& index, IconifyValue& value);

 private:
  enum FileState { kNotTried = 0, kOpen = 1, kFailed = 2 };
  enum IconifyState { kIconifyNotRead = 0, kIconifyFailed = 1, kIconifyRead = 2 };

  static std::string SettingsPath(const char* key);
  void GetDb();
  int FirstPatternPage();

  std::map<int, IconifyValue> m_iconify;
  int m_iconifyState = kIconifyNotRead;
  std::vector<std::unique_ptr<Graphics::BWMap>> m_cache;
  std::vector<std::string> m_categoryNames;
  std::map<std::string, unsigned> m_categoryValues;
  std::unique_ptr<CTiffDb> m_db;
  int m_fileState = kNotTried;
  int m_firstPatternPage = -1;
  FillMock::Source m_mock;
};

inline ISystemFills& ISystemFills::Lock::get() {
  static CSystemFills catalogue;
  static const bool providerInstalled = [] {
    SettingsProvider::Singleton::Lock provider;
    return provider.get() != nullptr;
  }();
  (void)providerInstalled;
  return catalogue;
}

inline std::string CSystemFills::SettingsPath(const char* key) {
  SettingsProvider::Singleton::Lock lock;
  SettingsProvider::ISettingsProvider* provider = lock.get_no_init();
  return provider != nullptr ? Utf16ToUtf8(provider->GetSystemFilePathW(key)) : std::string();
}

inline void CSystemFills::GetDb() {
  if (m_fileState != kNotTried) return;
  const std::string path = SettingsPath("SystemFills");
  std::FILE* file = path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
  auto db = std::make_unique<CTiffDb>();
  if (!db->Open(file)) {
    m_fileState = kFailed;
    return;
  }
  m_fileState = kOpen;
  m_db = std::move(db);
  m_categoryNames.clear();
  m_categoryValues.clear();
  std::string description;
  if (m_db->ReadImageDescription(0, description)) {
    for (auto& [name, value] : ParseCategories(description)) {
      m_categoryNames.push_back(name);
      m_categoryValues[name] = value;
    }
  }
}

inline int CSystemFills::FirstPatternPage() {
  if (m_fileState != kOpen) return 0;
  if (m_firstPatternPage < 0) {
    const auto pages = static_cast<int>(m_db->PageCount());
    m_firstPatternPage = pages;
    for (int page = 0; page < pages; ++page) {
      if (m_db->GetImageBpp(static_cast<unsigned long>(page)) == 1) {
        m_firstPatternPage = page;
        break;
      }
    }
  }
  return m_firstPatternPage;
}

inline int CSystemFills::GetNumberFillPatterns() {
  if (m_mock) return kBuiltInPatterns + m_mock(FillMock::Data{FillMock::kCount, 0, nullptr}).count;
  GetDb();
  if (m_fileState != kOpen) return kBuiltInPatterns;
  return kBuiltInPatterns + static_cast<int>(m_db->PageCount()) - FirstPatternPage();
}

inline std::unique_ptr<Graphics::BWMap> CSystemFills::GetBitmap(int index) {
  // The built-in patterns are the engine's own.
  if (index < kBuiltInPatterns) return nullptr;
  GetDb();
  std::unique_ptr<Graphics::BWMap> found;
  if (m_fileState == kOpen) {
    const auto slot = static_cast<std::size_t>(index);
    if (slot < m_cache.size() && m_cache[slot]) {
      found = std::make_unique<Graphics::BWMap>(*m_cache[slot]);
    } else {
      const std::int64_t page = std::int64_t{index} - kBuiltInPatterns + FirstPatternPage();
      Graphics::BWMap map;
      if (page < static_cast<std::int64_t>(m_db->PageCount()) &&
          GetTiffPage(m_db.get(), static_cast<unsigned>(page), map)) {
        if (m_cache.size() <= slot) m_cache.resize(slot + 1);
        m_cache[slot] = std::make_unique<Graphics::BWMap>(map);
        found = std::make_unique<Graphics::BWMap>(std::move(map));
      }
    }
  }
  if (m_mock) {
    FillMock::Result answer = m_mock(FillMock::Data{FillMock::kBitmap, index, found.get()});
    if (answer.bitmap) return std::move(answer.bitmap);
  }
  return found;
}

inline bool CSystemFills::GetTiffPage(CTiffDb* db, unsigned page, Graphics::BWMap& map) {
  class BWMapReader final : public CTiffDb::IReadImage {
   public:
    explicit BWMapReader(Graphics::BWMap& map) : m_map(map) {}
    void SetSize(unsigned width, unsigned height) override { m_map.SetSizeAndClear(width, height); }
    void SetPixel(unsigned x, unsigned y, unsigned char, unsigned char red, unsigned char,
                  unsigned char) override {
      if (red == 255) m_map.SetPixel(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
    }

   private:
    Graphics::BWMap& m_map;
  };
  if (db == nullptr) return false;
  BWMapReader reader(map);
  return db->ReadImage(page, reader);
}

inline unsigned CSystemFills::GetSystemFillsCategoryValue(std::string name) {
  const auto found = m_categoryValues.find(name);
  return found == m_categoryValues.end() ? 0 : found->second;
}

namespace SystemFillsDetail {

inline std::vector<std::string> Split(const std::string& text, const std::string& separators) {
  std::vector<std::string> fields;
  std::string field;
  for (char c : text) {
    if (separators.find(c) != std::string::npos) {
      if (!field.empty()) fields.push_back(std::move(field));
      field.clear();
    } else {
      field += c;
    }
  }
  if (!field.empty()) fields.push_back(std::move(field));
  return fields;
}

inline int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// As strtof in the C locale: leading blanks and a sign, anything after the number ignored;
// 0 for no number.
inline float LeadingFloat(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r')) ++i;
  if (i < text.size() && text[i] == '+') ++i;
  float value = 0;
  const auto result = std::from_chars(text.data() + i, text.data() + text.size(), value);
  return result.ec == std::errc() ? value : 0.0f;
}

}  // namespace SystemFillsDetail

inline std::vector<std::pair<std::string, unsigned>> CSystemFills::ParseCategories(
    const std::string& text) {
  std::vector<std::pair<std::string, unsigned>> categories;
  for (const std::string& line : SystemFillsDetail::Split(text, "\r\n")) {
    const std::vector<std::string> fields = SystemFillsDetail::Split(line, ":");
    if (fields.size() < 2) continue;
    const auto value = static_cast<unsigned>(std::strtol(fields[0].c_str(), nullptr, 10));
    if (value == 0) continue;
    const std::string& raw = fields[1];
    std::string name;
    for (std::size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] == '\\' && i + 3 < raw.size() && raw[i + 1] == 'x' &&
          SystemFillsDetail::HexDigit(raw[i + 2]) >= 0 && SystemFillsDetail::HexDigit(raw[i + 3]) >= 0) {
        name += static_cast<char>(SystemFillsDetail::HexDigit(raw[i + 2]) * 16 +
                                  SystemFillsDetail::HexDigit(raw[i + 3]));
        i += 3;
      } else {
        name += raw[i];
      }
    }
    categories.emplace_back(std::move(name), value);
  }
  return categories;
}

inline bool CSystemFills::ParseIconifyLine(const std::string& line, int& index, IconifyValue& value) {
  if (line.empty() || line[0] == '#') return false;
  const std::vector<std::string> fields = SystemFillsDetail::Split(line, ",\n");
  if (fields.size() < 4 || fields.size() > 7) return false;
  float numbers[7] = {0, 0, 0, 0, -1, 0, 0};
  for (std::size_t i = 0; i < fields.size(); ++i) numbers[i] = SystemFillsDetail::LeadingFloat(fields[i]);
  index = Maths::RoundHalfAwayFromZero(numbers[0]);
  value.widthCondition = Maths::RoundHalfAwayFromZero(numbers[1]);
  value.heightCondition = Maths::RoundHalfAwayFromZero(numbers[2]);
  value.scale = numbers[3];
  value.angle = Maths::RoundHalfAwayFromZero(numbers[4]);
  value.xOffset = numbers[5];
  value.yOffset = numbers[6];
  return true;
}

inline ISystemFills::IconifyResult CSystemFills::LookupIconify(int index, int width, int height) {
  if (m_iconifyState == kIconifyNotRead) {
    const std::string path = SettingsPath("SysFillsIconify");
    if (!path.empty()) {
      std::ifstream file(path);
      if (!file) {
        m_iconifyState = kIconifyFailed;
      } else {
        m_iconifyState = kIconifyRead;
        m_iconify.clear();
        std::string line;
        while (std::getline(file, line)) {
          int lineIndex = 0;
          IconifyValue value;
          if (ParseIconifyLine(line, lineIndex, value)) m_iconify.emplace(lineIndex, value);
        }
      }
    }
  }
  IconifyResult result;
  const auto found = m_iconify.find(index);
  if (found == m_iconify.end()) return result;
  const IconifyValue& entry = found->second;
  const bool applies = entry.widthCondition == -1 || entry.widthCondition != width ||
                       (entry.heightCondition != -1 && entry.heightCondition == height);
  if (!applies) return result;
  result.found = true;
  result.scale = entry.scale;
  result.angle = entry.angle;
  result.xOffset = entry.xOffset;
  result.yOffset = entry.yOffset;
  return result;
}

}  // namespace KyvSoftware
