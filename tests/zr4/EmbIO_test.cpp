/*
 * Checks that Zr4 designs survive being saved and loaded through EmbIO, using byte vectors, files
 * named by wide paths, decoded Base64 text and archiver streams. Blocks and RichDesign build the
 * input, Saved turns it into bytes, and the load under test reads those bytes back, so the
 * expectations compare what went in with what came out. A status of 1 means success, and failures
 * are compared with named status codes. The later tests cover joined notes, the bounds of a list
 * and single thread chunks. Tests share no state: each builds its own designs, and those that
 * write files use their own temporary folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "fundamentals/ArchiverStreams.h"
#include "fundamentals/TempFolder.h"
#include "fundamentals/TextEncoding.h"
#include "zr4/emb/AppliqueData.h"
#include "zr4/emb/ColourEffects.h"
#include "zr4/emb/EmbBeadParam.h"
#include "zr4/emb/EmbIO.h"
#include "zr4/emb/RecreationParamKinds.h"
#include "zr4/emb/StopData.h"
#include "zr4/io/Zr4Chunk.h"
#include "zr4/io/Zr4ReadWrite.h"
#include "zr4/io/Zr4TestBytes.h"

namespace emb_io_test {

using namespace KyvSoftware;
using namespace KyvSoftware::Zr4;
using Bytes = std::vector<std::uint8_t>;
using VC = IEmbSubDesign::VisitContinuation;

namespace {

// Colour, material and the other names are fixed, so the serial number alone tells these threads
// apart.
CEmbThread Named(const std::string& serial) {
  return MakeEmbThread(1, 2, 3, 40, kMaterialRayon, "M", serial, "N");
}

// blocks colour blocks of stitches each (the colour change included).
std::shared_ptr<IEmbSubDesign> Blocks(int blocks, int stitchesEach) {
  // The position carries over from one block to the next, so a later colour change sits on the
  // last stitch before it. Blocks(2, 5) gives 10 stitches: 0 to 40 in the first block, then a
  // change at 40 and stitches at 50 to 80, on both axes.
  auto d = std::make_shared<CEmbSubDesign>();
  int at = 0;
  for (int b = 0; b < blocks; ++b) {
    d->AddColourStitch(Named(std::to_string(b)), {at, at});
    // Counting starts at 1 because the colour change already is the first stitch of its block.
    for (int s = 1; s < stitchesEach; ++s) {
      at += 10;
      d->AddStitch(CEmbStitch({at, at}, EmbStitchType::Normal));
    }
  }
  return d;
}

libZr4::Info InfoOf(const Bytes& bytes) {
  libZr4::Info info;
  // EXPECT is used because gtest's ASSERT macros return without a value and so do not compile in a
  // function that returns one. After a failed load the test goes on with whatever info holds.
  EXPECT_EQ(EmbIO::Load(bytes, info), 1);
  return info;
}

Bytes Saved(const Zr4DesignData& design) {
  Bytes bytes;
  // The status is checked here, so tests that expect a failing save call EmbIO::Save directly
  // instead.
  EXPECT_EQ(EmbIO::Save(bytes, design), 1);
  return bytes;
}

Bytes FileBytes(const std::filesystem::path& path) {
  // Binary mode keeps the bytes as they are on disk, without line end translation. A file that
  // cannot be opened reads as an empty vector.
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The narrow form of the path is taken to be UTF-8, which is why the tests spell non-ASCII names
// as UTF-8 bytes.
std::wstring Wide(const std::filesystem::path& path) { return Utf8ToUtf16(path.string()); }

// Every kind of content the file carries.
Zr4DesignData RichDesign() {
  // The first sub-design gets seven stitches, which the round trip test addresses by index: 0
  // colour change, 1 normal, 2 stop, 3 trim, 4 colour change, 5 applique, 6 normal.
  auto d = std::make_shared<CEmbSubDesign>();
  CEmbThread twin = Named("twin");
  auto effect = std::make_shared<CE_TwinNeedle>();
  effect->distanceBetweenNeedles = 20;
  effect->colour = Named("second");
  twin.colourEffect = effect;
  // Replaces the colour list made by MakeEmbThread with two entries, so that a thread of more than
  // one colour is written too.
  twin.colours = {{0x0000FF, 5}, {0x00FF00, 7}};
  d->AddColourStitch(twin, {100, 100});
  d->AddStitch(CEmbStitch({140, 100}, EmbStitchType::Normal));
  // The payload is handed over as a unique_ptr, so the stitch owns its StopData. The applique
  // stitch below works the same way.
  d->AddStitch(CEmbStitch({140, 100}, EmbStitchType::Stop, true, true,
                          std::make_unique<StopData>("stop here")));
  d->AddStitch(CEmbStitch({140, 100}, EmbStitchType::Trim));
  d->AddColourStitch(Named("b"), {-300, 2000});
  auto applique = std::make_unique<AppliqueData>();
  applique->appliqueType = AppliqueType::CutOut;
  applique->shapes = {{{{0, 0}, true}, {{40, 0}, true}, {{40, 40}, true}}};
  d->AddStitch(CEmbStitch({-300, 2000}, EmbStitchType::Applique, true, true, std::move(applique)));
  d->AddStitch(CEmbStitch({-290, 2010}, EmbStitchType::Normal));
  // The line break inside the text matters: reading it back shows whether breaks survive the file.
  d->SetDesignText(EmbTextType::Notes, std::string("line 1\nline 2"));
  d->SetDesignText(EmbTextType::Settings, std::string("s"));
  d->SetGroupId("0123456789abcdef0123456789abcdef");
  auto lettering = std::make_shared<RecreationParams::CEmbLetteringParam>();
  lettering->Text = "ABC";
  lettering->Rotation = 450;
  lettering->replacements = {{1, Named("r")}};
  d->SetRecreationParams(lettering);

  auto beads = std::make_shared<CEmbSubDesign>();
  beads->AddColourStitch(Named("bead thread"), {0, 0});
  beads->AddStitch(CEmbStitch({5, 5}, EmbStitchType::Normal));
  // No type is set on this sub-design. The bead parameters alone make it report Beads, which the
  // round trip test checks after loading.
  auto beadParams = std::make_shared<RecreationParams::CEmbBeadParam>();
  RecreationParams::BeadsElement e;
  e.point = {5, 5};
  e.beadUuid = "bead";
  beadParams->elements = {e};
  beads->SetRecreationParams(beadParams);

  auto transformed = std::make_shared<CEmbSubDesign>();
  transformed->SetType(EmbSubDesignType::AlignmentLast);
  transformed->AddColourStitch(Named("t"), {0, 0});
  transformed->AddStitch(CEmbStitch({50, 50}, EmbStitchType::Normal));
  auto transformation = std::make_shared<RecreationParams::CEmbTransformationParam>();
  // A whole sub-design nested inside the parameters, with three stitches of its own, so writing
  // has to recurse.
  transformation->subDesign = Blocks(1, 3);
  transformation->ScaleX = 1.5f;
  transformed->SetRecreationParams(transformation);

  Zr4DesignData design;
  // The null entry is deliberate. Saving skips it, so four entries here come back as three and the
  // later ones move down by one index.
  design.subDesigns = {d, nullptr, beads, transformed};
  design.info.notation = {{0, "design notes"}};
  auto hoop = std::make_shared<libZr4::Hoop>();
  hoop->ID = "hoop-1";
  hoop->Width = 1000;
  design.hoop = hoop;
  return design;
}

}  // namespace

TEST(EmbIO, SavingNothingGivesEmptyCountsAndBounds) {
  Zr4DesignData design;
  // A list holding just a null must behave like an empty one: no count goes up and the bounds are
  // zero.
  design.subDesigns = {nullptr};
  const Bytes bytes = Saved(design);
  const libZr4::Info info = InfoOf(bytes);
  EXPECT_EQ(info.StitchCount, 0u);
  EXPECT_EQ(info.ColourCount, 0u);
  EXPECT_EQ(info.SubDesignCount, 0u);
  EXPECT_EQ(info.BoundingBox, (libZr4::Zr4Rect{0, 0, 0, 0}));
  // The file ends in an "sbds" chunk announcing no sub-designs.
  EXPECT_EQ(Bytes(bytes.end() - 14, bytes.end()), Zr4Test::Chunk("sbds", 0, {0, 0}));
}

TEST(EmbIO, SavingCountsStitchesColoursAndSubDesigns) {
  Zr4DesignData design;
  design.info.StitchCount = 999;  // never used
  design.subDesigns = {Blocks(2, 5), Blocks(1, 5)};
  const libZr4::Info info = InfoOf(Saved(design));
  // 2 * 5 + 1 * 5 = 15 stitches and 2 + 1 = 3 colours, so the counts come from the sub-designs and
  // not from the 999 set above.
  EXPECT_EQ(info.StitchCount, 15u);
  EXPECT_EQ(info.ColourCount, 3u);
  EXPECT_EQ(info.SubDesignCount, 2u);
  // The larger design runs from 0 to 80 and the smaller from 0 to 40, so their union is that of
  // the larger.
  EXPECT_EQ(info.BoundingBox, (libZr4::Zr4Rect{0, 0, 80, 80}));
}

TEST(EmbIO, DesignsRoundTripThroughBytes) {
  const Zr4DesignData design = RichDesign();
  const Bytes bytes = Saved(design);
  Zr4DesignData loaded;
  ASSERT_EQ(EmbIO::Load(bytes, loaded), 1);
  // Saving the loaded design again must give identical bytes. This covers written fields that have
  // no expectation of their own below, but not content that the writer would leave out both times.
  EXPECT_EQ(Saved(loaded), bytes);

  // These are ASSERTs because the lines below index the list and dereference the hoop, which would
  // crash the test program if the load came up short.
  ASSERT_EQ(loaded.subDesigns.size(), 3u);
  ASSERT_NE(loaded.hoop, nullptr);
  EXPECT_EQ(loaded.hoop->ID, "hoop-1");
  EXPECT_EQ(loaded.background, nullptr);
  EXPECT_EQ(loaded.info.notation, design.info.notation);

  const IEmbSubDesign& d = *loaded.subDesigns[0];
  EXPECT_EQ(d.GetStitchCount(), 7u);
  // The second argument is the line break wanted in the result, so the text can be compared in the
  // form in which it was set.
  EXPECT_EQ(d.GetDesignText(EmbTextType::Notes, std::wstring(L"\n")), "line 1\nline 2");
  EXPECT_EQ(d.GetGroupId(), "0123456789abcdef0123456789abcdef");
  const CEmbThread twin = d.GetColour(0);
  EXPECT_EQ(twin.colours, (std::vector<CEmbThread::RGB_Length>{{0x0000FF, 5}, {0x00FF00, 7}}));
  // The cast checks that loading rebuilt the concrete effect class, not merely some effect. The
  // parameter casts below do the same.
  ASSERT_NE(dynamic_cast<const CE_TwinNeedle*>(twin.colourEffect.get()), nullptr);
  EXPECT_EQ(dynamic_cast<const StopData&>(*d.GetStitchAt(2).payload).text, "stop here");
  EXPECT_EQ(d.GetStitchAt(5).type, EmbStitchType::Applique);
  EXPECT_EQ(d.GetStitchAt(6).position, (PointI{-290, 2010}));
  const auto* lettering =
      dynamic_cast<const RecreationParams::CEmbLetteringParam*>(d.GetRecreationParams().get());
  ASSERT_NE(lettering, nullptr);
  EXPECT_EQ(lettering->Text, "ABC");
  EXPECT_EQ(lettering->replacements.size(), 1u);

  // Index 1 is the bead sub-design, which stood at index 2 before the null entry was dropped.
  EXPECT_EQ(loaded.subDesigns[1]->GetType(), EmbSubDesignType::Beads);
  EXPECT_EQ(loaded.subDesigns[2]->GetType(), EmbSubDesignType::AlignmentLast);
  const auto* transformation = dynamic_cast<const RecreationParams::CEmbTransformationParam*>(
      loaded.subDesigns[2]->GetRecreationParams().get());
  ASSERT_NE(transformation, nullptr);
  EXPECT_EQ(transformation->subDesign->GetStitchCount(), 3u);
}

TEST(EmbIO, LoadingHidesLongJumpsAndAppendsToTheDesign) {
  auto jumpy = std::make_shared<CEmbSubDesign>();
  jumpy->AddColourStitch(Named("a"), {0, 0});
  // Stitches 1 to 4 are 30 apart, then stitch 5 lies 460 further on. Just that last step is long
  // enough for loading to hide the stitch it leads to.
  for (int x = 30; x <= 120; x += 30) jumpy->AddStitch(CEmbStitch({x, 0}, EmbStitchType::Normal));
  jumpy->AddStitch(CEmbStitch({580, 0}, EmbStitchType::Normal));
  Zr4DesignData saved;
  saved.subDesigns = {jumpy};
  const Bytes bytes = Saved(saved);

  Zr4DesignData design;
  const auto existing = Blocks(1, 2);
  design.subDesigns = {existing};
  ASSERT_EQ(EmbIO::Load(bytes, design), 1);
  ASSERT_EQ(design.subDesigns.size(), 2u);
  // Compares pointers: the sub-design already there must remain the same object in the same place,
  // with the loaded one added behind it.
  EXPECT_EQ(design.subDesigns[0], existing);
  EXPECT_FALSE(design.subDesigns[1]->GetStitchAt(5).visible);
  EXPECT_TRUE(design.subDesigns[1]->GetStitchAt(4).visible);
}

TEST(EmbIO, FailedLoadsLeaveAListAlone) {
  Zr4DesignData one;
  one.subDesigns = {Blocks(1, 3)};
  Bytes bytes = Saved(one);
  SubDesignList list{Blocks(2, 2)};
  // Copies the pointers, so the comparisons below show that the list still holds the same objects,
  // not that their contents are equal.
  const auto before = list;
  Bytes wrongMagic = bytes;
  wrongMagic[1] = 'X';
  EXPECT_EQ(EmbIO::Load(wrongMagic, list), libZr4::kZr4BadMagic);
  EXPECT_EQ(list, before);
  // Cutting three bytes off the end leaves the start intact, so the error arises while the
  // contents are being read. The list must still be untouched, which means it may be changed only
  // once everything has been read.
  EXPECT_EQ(EmbIO::Load(Bytes(bytes.begin(), bytes.end() - 3), list), libZr4::kZr4BadData);
  EXPECT_EQ(list, before);
  ASSERT_EQ(EmbIO::Load(bytes, list), 1);
  // Loading into a list replaces it, unlike loading into a Zr4DesignData, which appends. The old
  // entry had four stitches and the new one has three.
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->GetStitchCount(), 3u);
}

TEST(EmbIO, FilesByWidePaths) {
  Testing::TempFolder tmp;
  // The name contains an accented letter as two UTF-8 bytes, so it arrives intact only if the wide
  // path is converted properly.
  const std::filesystem::path path = tmp.path() / "d\xC3\xA9sign.zr4";
  const Zr4DesignData design = RichDesign();
  ASSERT_EQ(EmbIO::Save(Wide(path), design), 1);
  // Saving to a file and saving to a vector must give the same bytes.
  EXPECT_EQ(FileBytes(path), Saved(design));
  Zr4DesignData loaded;
  EXPECT_EQ(EmbIO::Load(Wide(path), loaded), 1);
  EXPECT_EQ(loaded.subDesigns.size(), 3u);
  SubDesignList list;
  EXPECT_EQ(EmbIO::Load(Wide(path), list), 1);
  EXPECT_EQ(list.size(), 3u);

  const std::filesystem::path single = tmp.path() / "single.zr4";
  const auto one = Blocks(1, 4);
  // This overload takes one sub-design by reference, so no list and no shared pointer is needed.
  ASSERT_EQ(EmbIO::Save(Wide(single), *one), 1);
  ASSERT_EQ(EmbIO::Load(Wide(single), list), 1);
  // The list held three entries from the load before, and one is left: a successful load replaces
  // them.
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->GetStitchCount(), 4u);
  EXPECT_EQ(one.use_count(), 1);  // saving took no ownership

  // The parent folder does not exist either, so the saves below fail as well: saving creates no
  // folders.
  const std::filesystem::path missing = tmp.path() / "no folder" / "x.zr4";
  EXPECT_EQ(EmbIO::Load(Wide(missing), loaded), EmbIO::kStatusCannotOpen);
  EXPECT_EQ(EmbIO::Load(Wide(missing), list), EmbIO::kStatusCannotOpen);
  EXPECT_EQ(EmbIO::Save(Wide(missing), design), EmbIO::kStatusCannotOpen);
  EXPECT_EQ(EmbIO::Save(Wide(missing), SubDesignList{one}), EmbIO::kStatusCannotOpen);
}

TEST(EmbIO, ColourChangesWithoutThreadsAreUnwritable) {
  auto d = std::static_pointer_cast<CEmbSubDesign>(Blocks(1, 3));
  // AddStitch adds no thread, even for a colour change. The design now has two changes but one
  // thread, and the save must refuse it instead of writing a block without a colour.
  d->AddStitch(CEmbStitch({50, 50}, EmbStitchType::ColourChange));  // a second block, no thread
  d->AddStitch(CEmbStitch({60, 60}, EmbStitchType::Normal));
  Zr4DesignData design;
  design.subDesigns = {d};
  Bytes bytes;
  EXPECT_EQ(EmbIO::Save(bytes, design), libZr4::kZr4Unwritable);
}

TEST(EmbIO, FailedSaveLeavesTheOldFileWhole) {
  Testing::TempFolder tmp;
  const std::filesystem::path path = tmp.path() / "keep.zr4";
  ASSERT_EQ(EmbIO::Save(Wide(path), RichDesign()), 1);
  // Taken after a good save, so the comparison below notices both a truncated file and a partly
  // overwritten one.
  const Bytes before = FileBytes(path);

  Zr4DesignData unwritable = RichDesign();
  unwritable.background = std::make_shared<libZr4::Background>();  // image format 0
  EXPECT_EQ(EmbIO::Save(Wide(path), unwritable), libZr4::kZr4Unwritable);
  EXPECT_EQ(FileBytes(path), before);
  // One entry in the folder means that the failed save left no extra file beside the old one.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp.path()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(EmbIO, InformationAloneAndBase64) {
  Zr4DesignData design = RichDesign();
  const Bytes bytes = Saved(design);
  EXPECT_EQ(InfoOf(bytes).SubDesignCount, 3u);

  // Stands in for a Base64 decoder: the word good yields the saved file, and other text yields its
  // own characters as bytes.
  const auto identity = [&bytes](const std::string& text) {
    return text == "good" ? bytes : Bytes(text.begin(), text.end());
  };
  // A request without a decoder must give an empty optional, not the exception that calling an
  // empty std::function would throw.
  EXPECT_FALSE(EmbIO::Load(EmbIO::Zr4InBase64{"good", {}}).has_value());
  EXPECT_FALSE(EmbIO::Load(EmbIO::Zr4InBase64{"", identity}).has_value());
  EXPECT_FALSE(EmbIO::Load(EmbIO::Zr4InBase64{"%Zr4% but nothing else", identity}).has_value());
  const optional<Zr4DesignData> loaded = EmbIO::Load(EmbIO::Zr4InBase64{"good", identity});
  ASSERT_TRUE(loaded.has_value());
  EXPECT_EQ(loaded->subDesigns.size(), 3u);
}

TEST(EmbIO, CalculateNotationJoinsTheSubDesignTexts) {
  Zr4DesignData design;
  auto a = Blocks(1, 1);
  a->SetDesignText(EmbTextType::Notes, std::string("a"));
  auto empty = Blocks(1, 1);
  empty->SetDesignText(EmbTextType::Notes, std::string(""));
  auto b = Blocks(1, 1);
  b->SetDesignText(EmbTextType::Notes, std::string("b\r\nc"));
  // Covers the entries that must add nothing: an empty note, a null pointer and a sub-design
  // without notes.
  design.subDesigns = {a, empty, nullptr, Blocks(1, 1), b};
  design.CalculateNotation();
  // Notes are joined with a line feed, and the skipped entries leave no blank lines behind. The
  // break inside the last note becomes U+2028, which keeps it distinct from the separator. Entry 1
  // is present even though its text is empty.
  EXPECT_EQ(design.info.notation, (libZr4::Notation{{0, "a\nb\u2028c"}, {1, ""}}));
}

TEST(EmbIO, BoundsOfAList) {
  // An empty list gives a zero rectangle, unlike a list whose sub-designs contribute no bounds, as
  // checked below.
  EXPECT_EQ(GetBounds(SubDesignList{}, EGetBounds::Stitches), (CommonTypes::RectI{0, 0, 0, 0}));
  auto applique = std::make_shared<CEmbSubDesign>();
  applique->AddStitch(CEmbStitch({5, 5}, EmbStitchType::Applique, true, true,
                                 std::make_unique<AppliqueData>()));
  auto line = std::make_shared<CEmbSubDesign>();
  line->AddStitch(CEmbStitch({-10, 3}, EmbStitchType::Normal));
  line->AddStitch(CEmbStitch({20, 3}, EmbStitchType::Normal));
  auto box = std::make_shared<CEmbSubDesign>();
  box->AddStitch(CEmbStitch({0, 0}, EmbStitchType::Normal));
  box->AddStitch(CEmbStitch({5, 8}, EmbStitchType::Normal));
  // The result is inside out, with the minimum above the maximum. Taking a union with it by
  // minimum and maximum therefore changes nothing.
  EXPECT_EQ(GetBounds(SubDesignList{applique}, EGetBounds::Stitches),
            (CommonTypes::RectI{536870911, 536870911, -536870912, -536870912}));
  // A straight line keeps its place in the union, first or not.
  EXPECT_EQ(GetBounds(SubDesignList{line, nullptr, box}, EGetBounds::Stitches),
            (CommonTypes::RectI{-10, 0, 20, 8}));
  // The line has no height, yet it must still widen the box from 0..5 to -10..20. Treating a flat
  // rectangle as empty would lose that.
  EXPECT_EQ(GetBounds(SubDesignList{box, line}, EGetBounds::Stitches),
            (CommonTypes::RectI{-10, 0, 20, 8}));
  // Applique-only sub-designs add nothing, before or after others.
  EXPECT_EQ(GetBounds(SubDesignList{applique, line, applique}, EGetBounds::Stitches),
            (CommonTypes::RectI{-10, 3, 20, 3}));
}

TEST(EmbIO, ThreadChunksOnArchiverStreams) {
  CEmbThread thread = Named("2527");
  thread.colours = {{0x102030, 4}, {0x405060, 9}};
  auto effect = std::make_shared<CE_CutworkNeedle>();
  effect->needle = 2;
  thread.colourEffect = effect;

  Archivers::MemoryStreamRW<> stream;
  // Three bytes in front show that the chunk is written and read at the current position, not at
  // the start of the stream.
  stream.Write("pre", 3);
  SerializeWriteAsChunk(thread, stream);
  // A reference to the stream's own bytes, used until the end of the test, so nothing more may be
  // written to that stream.
  const Bytes& written = stream.Bytes();
  EXPECT_EQ(Bytes(written.begin() + 3, written.begin() + 7), Zr4Test::Text("thrd"));

  stream.SetPos(3);
  CEmbThread read;
  ASSERT_TRUE(SerializeReadAsChunk(read, stream));
  // Reading must stop exactly at the end of the chunk, so that whatever follows could be read
  // next.
  EXPECT_EQ(stream.GetPos(), written.size());
  EXPECT_TRUE(Equal_Simple(read, thread, true));
  EXPECT_EQ(read.colours, thread.colours);

  // A thread chunk of a newer version is passed over.
  Bytes newer = Zr4Test::Chunk("thrd", 1, Zr4Test::BodyOf(Bytes(written.begin() + 3, written.end())));
  // The body is the same as before and only the version differs, so a refusal can come from
  // nothing else. The result is false, the thread keeps its values and the position moves past the
  // chunk.
  Archivers::MemoryStreamRW<> newerStream(newer);
  CEmbThread untouched = Named("keep");
  EXPECT_FALSE(SerializeReadAsChunk(untouched, newerStream));
  EXPECT_EQ(untouched.serialNumber, "keep");
  EXPECT_EQ(newerStream.GetPos(), newer.size());

  // With one byte missing the chunk cannot be skipped either, so this is an error and not a plain
  // false.
  Archivers::MemoryStreamRW<> shortStream(Bytes(written.begin() + 3, written.end() - 1));
  EXPECT_EQ(Zr4Test::CodeOf([&] { SerializeReadAsChunk(untouched, shortStream); }),
            libZr4::kZr4BadData);
  // A complete chunk of another kind is an error too. False is the answer for a thread chunk that
  // is too new.
  Archivers::MemoryStreamRW<> hoopStream(Zr4Test::ChunkBytes(libZr4::Hoop{}));
  EXPECT_EQ(Zr4Test::CodeOf([&] { SerializeReadAsChunk(untouched, hoopStream); }),
            libZr4::kZr4UnexpectedChunk);
}

}  // namespace emb_io_test
