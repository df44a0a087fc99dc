#pragma once
// The flat C interface to the motif stores, for hosts that cannot use classes. Every call
// takes the object made by MTFDb_CreateDBs first; a null object answers false, -1 or null.
// Databases are numbered in the order they were opened, from 0.
#include <stdint.h>
#include <wchar.h>

#ifdef __cplusplus
extern "C" {
#else
#include <stdbool.h>
#endif

typedef struct MTFDb_Motif {
  int32_t runMotifID;       // negative: the database chooses
  int32_t categoryID;       // negative: the database chooses, in category inserts
  const char* categoryString;  // null in listed motifs
  int32_t defaultWidth;
  int32_t defaultHeight;
  int32_t minWidth;
  int32_t maxWidth;
  int32_t minHeight;
  int32_t maxHeight;
  int32_t defaultRunLength;
  int32_t dataType;
  const char* dataArray;  // packed Base64
  double displayOrder;
} MTFDb_Motif;

void* MTFDb_CreateDBs(void);
void MTFDb_FreeDBs(void* dbs);  // null allowed

bool MTFDb_OpenSystemDb(void* dbs);
bool MTFDb_OpenUserDb(void* dbs);
bool MTFDb_OpenDb(void* dbs, const wchar_t* path, const char* name);

// One line "index;category id;category text\n" per category of every open database;
// release with MTFDb_FreeChars.
char* MTFDb_EnumerateCategories(void* dbs);
void MTFDb_FreeChars(char* text);

// The motifs of the category (all motifs of database 0 for null) as a null-terminated
// array, or null when no database is open or none has the category; release with
// MTFDb_FreeMotifs, which also releases the texts of the records.
MTFDb_Motif** MTFDb_EnumerateMotifs(void* dbs, const char* category);
void MTFDb_FreeMotifs(MTFDb_Motif** motifs);

bool MTFDb_AddMotif(void* dbs, unsigned index, const MTFDb_Motif* motif);
bool MTFDb_UpdateMotifData(void* dbs, unsigned index, int32_t id, const char* data);
bool MTFDb_DeleteMotif(void* dbs, unsigned index, unsigned id);
// The category's id: an existing category of the same text keeps its id; 0 when the
// insert fails, -1 for an index beyond the open databases.
int32_t MTFDb_AddCategory(void* dbs, unsigned index, const char* category);
int32_t MTFDb_AddCategory2(void* dbs, unsigned index, const char* category, int32_t id);

// Opens the user store and, when its "My Motifs" category is missing or empty, adds the
// built-in default motif.
void MTFDb_EnsureUserMyMotifsIsAvailableAndNonEmpty(void);

#ifdef __cplusplus
}
#endif
