/*
 * Turns plain C calls into calls on a CMotifDBEx object that the host holds as an untyped pointer.
 * Pointers are checked here before they are used, while indexes and ids are checked further down.
 * Texts and arrays handed out belong to the host until it passes them to the matching free
 * function.
 */
#include "designobjects/databases/MotifDbInterface.h"

#include <string>

#include "designobjects/databases/MotifDBEx.h"

using KyvSoftware::Data::CMotifDBEx;

namespace {

// The cast holds only for pointers that came from MTFDb_CreateDBs.
CMotifDBEx* Dbs(void* dbs) { return static_cast<CMotifDBEx*>(dbs); }

}  // namespace

void* MTFDb_CreateDBs(void) { return new CMotifDBEx; }

// Deleting the object also closes its databases.
void MTFDb_FreeDBs(void* dbs) { delete Dbs(dbs); }

bool MTFDb_OpenSystemDb(void* dbs) { return dbs && Dbs(dbs)->OpenSystemDb(); }

bool MTFDb_OpenUserDb(void* dbs) { return dbs && Dbs(dbs)->OpenUserDb(); }

bool MTFDb_OpenDb(void* dbs, const wchar_t* path, const char* name) {
  return dbs && path && name && Dbs(dbs)->OpenDb(path, name);
}

char* MTFDb_EnumerateCategories(void* dbs) { return dbs ? Dbs(dbs)->EnumerateCategories() : nullptr; }

void MTFDb_FreeChars(char* text) { delete[] text; }

MTFDb_Motif** MTFDb_EnumerateMotifs(void* dbs, const char* category) {
  return dbs ? Dbs(dbs)->EnumerateMotifs(category) : nullptr;
}

void MTFDb_FreeMotifs(MTFDb_Motif** motifs) {
  if (motifs == nullptr) return;
  for (MTFDb_Motif** motif = motifs; *motif != nullptr; ++motif) {
    KyvSoftware::Data::MotifRecordDeleter()(*motif);
  }
  delete[] motifs;
}

bool MTFDb_AddMotif(void* dbs, unsigned index, const MTFDb_Motif* motif) {
  return dbs && motif && Dbs(dbs)->AddMotif(index, *motif);
}

bool MTFDb_UpdateMotifData(void* dbs, unsigned index, int32_t id, const char* data) {
  return dbs && Dbs(dbs)->UpdateMotifData(index, id, data);
}

bool MTFDb_DeleteMotif(void* dbs, unsigned index, unsigned id) {
  return dbs && Dbs(dbs)->DeleteMotif(index, id);
}

int32_t MTFDb_AddCategory(void* dbs, unsigned index, const char* category) {
  // The -1 lets the database choose the id of a new category.
  return MTFDb_AddCategory2(dbs, index, category, -1);
}

int32_t MTFDb_AddCategory2(void* dbs, unsigned index, const char* category, int32_t id) {
  if (dbs == nullptr) return -1;
  // The record only carries the id and the text, the two fields that adding a category reads.
  MTFDb_Motif motif{};
  motif.categoryID = id;
  motif.categoryString = category;
  return Dbs(dbs)->AddCategory(index, motif);
}

void MTFDb_EnsureUserMyMotifsIsAvailableAndNonEmpty(void) {
  // A local set of databases keeps this apart from any host object. The user store is its first,
  // hence index 0 below, and is closed on return.
  CMotifDBEx dbs;
  if (!dbs.OpenUserDb()) return;
  MTFDb_Motif** motifs = dbs.EnumerateMotifs("My Motifs");
  // Null means the category is missing, a leading null that it is empty. AddMotif covers both, as
  // it creates the category when needed.
  if (motifs == nullptr || motifs[0] == nullptr) {
    dbs.AddMotif(0, KyvSoftware::Data::DefaultUserMotif());
  }
  MTFDb_FreeMotifs(motifs);
}
