#pragma once
// Editing the motif stores: the tables of a new store are created, and a new user store
// starts with the category "My Motifs" (5000) holding the default motif.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "designobjects/databases/MotifDbInterface.h"
#include "designobjects/databases/Sqlite3DbBase.h"

namespace KyvSoftware::Data {

class CMotifDBEx : public CSqlite3DbBase {
 public:
  // The stores at the settings keys "SystemMotifsDb" (name "System") and "UserMotifsDb"
  // (name "User").
  bool OpenSystemDb();
  bool OpenUserDb();

  bool TablesExistOrCreate(sqlite3* db, bool& created) override;
  // Seeds a store named "User"; any other needs nothing.
  bool PerformFirstTimeInitialisation(unsigned index, std::string name) override;

  // Lines "index;id;text\n" over every open database; release with MTFDb_FreeChars.
  char* EnumerateCategories();
  // Appends "id;text" (withId) or "text" per category of the database, by id.
  void EnumerateCategories(unsigned index, std::vector<std::shared_ptr<std::string>>& out,
                           bool withId);

  // See MTFDb_EnumerateMotifs.
  MTFDb_Motif** EnumerateMotifs(const char* category);
  // The MotifData rows of the statement, all twelve columns in table order; an array
  // holding only the terminator when the statement cannot be prepared.
  MTFDb_Motif** CollectMotifEntries(sqlite3* db, const char* statement);

  // Files the motif under its category text (added when new) or, without a text, under its
  // category id. False when the category cannot be had or the row cannot be inserted.
  bool AddMotif(unsigned index, const MTFDb_Motif& motif);
  // See MTFDb_AddCategory.
  std::int32_t AddCategory(unsigned index, const MTFDb_Motif& motif);
  // True only when the motif exists and its data was replaced.
  bool UpdateMotifData(unsigned index, std::int32_t id, const char* data);
  // True only when exactly one motif was removed.
  bool DeleteMotif(unsigned index, unsigned id);

 private:
  bool OpenStore(const char* key, const char* name);
  // The categories of the database as (id, text), by id.
  std::vector<std::pair<std::int32_t, std::string>> Categories(unsigned index);
  // insertFailed (when given) tells a failed insert from a category whose id is 0.
  std::int32_t AddCategoryImpl(unsigned index, const MTFDb_Motif& motif,
                               bool* insertFailed = nullptr);
};

// Releases one record handed out by the interface, with its texts.
struct MotifRecordDeleter {
  void operator()(MTFDb_Motif* motif) const;
};

// The motif a new user store starts with: id 0 in "My Motifs" (5000), 318 by 173 with a
// run length of 30, and 146 points as 1,318 bytes of Base64 text.
const MTFDb_Motif& DefaultUserMotif();

}  // namespace KyvSoftware::Data
