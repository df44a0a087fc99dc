#pragma once
// Classic designs written to files after the export processing: the path helpers and the
// numbering of export file names, the extension table, the output files a format writer
// asks for, the hoop's machine options, and the exports of designs to a path. The Zr4
// export names and writes its files through the same pieces.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fundamentals/ArchiverStreams.h"
#include "fundamentals/CommonTypes.h"
#include "stitchexport/ExportSettings.h"
#include "stitchformats/ArchiverRetriever.h"
#include "stitchformats/Design.h"
#include "stitchformats/Format.h"
#include "stitchformats/SaveInformation.h"

namespace KyvSoftware {

// The part before the last "/"; the whole path when it has none.
std::wstring GetFolderFromPath(const std::wstring& path);
// The part after the last "/", cut before its last ".".
std::wstring GetFilenameFromPath(const std::wstring& path);

}  // namespace KyvSoftware

namespace KyvSoftware::StitchFormats {

// 'A' to 'Z' lowered; everything else as it is.
wchar_t ToLowerSimple(wchar_t c);
// The file name's extension lowered, with its dot when asked; empty when the file name
// has no "." (a dot in a folder name is not an extension).
std::wstring GetFileExtension_LowerCase(const std::wstring& path, bool withDot);
// The path without the file name's extension and its dot.
std::wstring GetPathWithoutExtension(const std::wstring& path);

// n with "_" and at least two digits before the file name's extension: x.pes, 3 gives
// x_03.pes; a file name without extension gets the number at its end.
void CalculateFileNameForExport(const std::wstring& name, std::wstring& out, int n);

// The machine format of a lower-case extension without dot; none for "zr3" (the Zr3
// writer's) and for anything not in the format table (FormatTable.h).
std::optional<Format> GetFormatForExtension(const std::wstring& extension);
// The machine format an export format is written in, by the format table; none for Zr4,
// Zr3 and values outside it.
std::optional<Format> GetMachineFormat(Export::FormatID format);

// Every character cut to its low 8 bits, as the writers' "Filename" option takes it.
std::string NarrowTo8Bits(const std::wstring& text);

// The files a format writer writes: the first is base.extension, a further one
// base_k.extension with k the number of files so far, plus one when the writer asks for
// the next. A file that cannot be opened keeps its place in the list without a stream
// behind it.
class CustomArchiverRetriever final : public IArchiverRetriever {
 public:
  CustomArchiverRetriever(std::string base, std::string extension);
  IArchiverStream& GetArchiver() override;
  IArchiverStream& CreateAnotherArchiver(bool next) override;
  bool IsArchiverValid() override;
  // The files made, in order; they stay open until the retriever goes.
  std::vector<std::string> Paths() const;

 private:
  struct Output {
    std::string path;
    bool open = false;
    std::shared_ptr<Archivers::FileStreamRW<>> stream;
  };
  std::string m_base;
  std::string m_extension;
  std::vector<Output> m_outputs;
};

// The one area a multipart hoop with exactly two positions gives: their overlap, or the
// empty rectangle when they do not overlap. No area otherwise.
std::vector<CommonTypes::RectI> GetHoopAreaForExport(const Export::Settings::Hoop& hoop);
// The PES options for brand 1, the JEF options for brand 2, none for any other; a turned
// hoop gives its size turned.
void SetHoopSaveOptions(ISaveInformation& options, const Export::Settings::Hoop& hoop);

// Only the export processing, with the settings' values and hoop area.
bool ExportDesigns(const std::vector<std::shared_ptr<IDesign>>& in,
                   std::vector<std::shared_ptr<IDesign>>& out, const Export::Settings& settings);

// Processes the designs and writes them to path in the format its extension names: 0
// written; 2 failed, an unknown extension or no designs at all. A Calyx (".dze") path
// goes to ExportDZEDesigns. With separateFiles and two designs or more each
// present design goes alone to the path numbered by its place in the list; files written
// before a failure stay.
int ExportDesigns(const std::vector<IDesign*>& designs, const std::wstring& path,
                  bool separateFiles, const Export::Settings& settings);
// The designs processed (each alone with separateFiles and two or more) and put in order
// into the 36 slots of menus 1 to 4 of the Calyx floppy, or of the stick's first floppy,
// in the folder of path; the disk keeps its name and loses its other designs. Titles are
// the file name of settings.filePath, numbered by slot when there are two designs or
// more. 0 written; 2 no folder, no designs, a failed processing or nothing left after
// it, the disk untouched; 10 more than 144 designs, the disk untouched; else the disk's
// first error: 6 file access, 7 design load, 8 stick write, 9 design too large, 10 disk
// full, 11 stick read, 5 none of these.
int ExportDZEDesigns(const std::vector<IDesign*>& designs, const std::wstring& path,
                     bool separateFiles, const Export::Settings& settings);
// Exactly one list: exported as one file. No list, or more than one: 2, nothing written.
int ExportDesigns(const std::vector<std::vector<IDesign*>>& groups, const std::wstring& path,
                  const Export::Settings& settings);

}  // namespace KyvSoftware::StitchFormats
