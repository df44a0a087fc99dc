/*
 * Exercises CTzkObject and CTzkFolder on small object trees built from one template: a stick of
 * two floppies, a floppy of two menus, a menu of three plain objects. Names, titles, status bits
 * and caches belong to a single node, while error flags and progress calls climb the parent links
 * to the root. The parent links are made when a folder adopts its children, so root lookup, full
 * paths and child indexes depend on that step. The cache tests add real files in a temporary
 * folder and check both the bytes and the flags left in the tree.
 */
#include "stitchexport/calyx/TzkObject.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "fundamentals/ArchiverStreams.h"
#include "fundamentals/TempFolder.h"
#include "stitchexport/calyx/TzkHelpers.h"

namespace tzk_object_test {

using namespace KyvSoftware;
namespace fs = std::filesystem;

namespace {

std::wstring W(const fs::path& p) { return makeWString(p.string()); }

// A container of N children of one kind, as the media classes hold theirs.
template <class Child, std::size_t N, std::int32_t Type>
class TestFolder : public CTzkFolder {
 public:
  // The member array is fully built before this body runs, so Adopt can set the parent link of
  // children that already exist. Without that call a child would count as its own root, and its
  // flags would never reach the folder.
  explicit TestFolder(CTzkObject* parent = nullptr) : CTzkFolder(parent) {
    m_ObjectType = Type;
    Adopt(m_children);
  }
  // Counts direct children only: a Stick reports 2, not the floppies, menus and files below it.
  unsigned GetNumberOfObjects() const override { return N; }
  CTzkObject* GetTzkObject(unsigned index) override { return ChildAt(m_children, index); }
  const CTzkObject* GetTzkObjectConst(unsigned index) const override {
    return ChildAt(m_children, index);
  }
  unsigned GetNumberOfObjectsWithFlag(ObjectState flag, RecursionForFlagOpp how) const override {
    return CountObjectsWithFlag(flag, how);
  }
  // Returns the concrete child type, so that indexes chain as in stick[1][0][2]. Unlike
  // GetTzkObject it does no range check, so i must stay below N.
  Child& operator[](std::size_t i) { return m_children[i]; }

 private:
  // Children are held by value: the whole tree lives inside its root and ends with it.
  std::array<Child, N> m_children;
};

using Menu = TestFolder<CTzkObject, 3, CTzkObject::kTypeMenu>;
using Floppy = TestFolder<Menu, 2, CTzkObject::kTypeFloppy>;
using Stick = TestFolder<Floppy, 2, CTzkObject::kTypeObject>;

// Not a named enumerator: 255 has the low eight bits on, so it asks for CountChildren and
// CountDescendants together.
const auto kBoth = static_cast<CTzkFolder::RecursionForFlagOpp>(255);

// Copies the cache so that it can be compared as a value. A null cache gives an empty vector.
std::vector<unsigned char> Cache(const CTzkObject& object) {
  const unsigned char* bytes = object.GetMemoryCache();
  return bytes ? std::vector<unsigned char>(bytes, bytes + object.GetMemoryCacheSize())
               : std::vector<unsigned char>{};
}

}  // namespace

TEST(TzkObject, ConstructedEmpty) {
  CTzkObject object(nullptr);
  EXPECT_EQ(object.GetStatus(), 0u);
  EXPECT_EQ(object.GetErrorFlags(), 0u);
  EXPECT_EQ(object.GetObjectType(), 256);
  EXPECT_EQ(object.GetName(), L"");
  EXPECT_EQ(object.GetMemoryCache(), nullptr);
  EXPECT_EQ(object.GetParent(), nullptr);

  // The defaults do nothing.
  unsigned index = 7;
  Archivers::MemoryStreamRW<> stream;
  CBaseArchiver archiver(&stream, true);
  EXPECT_EQ(object.WriteTo(L"/x"), 0);
  EXPECT_EQ(object.ReadFrom(L"/x", 0), 0);
  // The index goes in as 7 and must come back as 7: the default OpenFile leaves the caller's
  // variable alone.
  EXPECT_EQ(object.OpenFile(L"/x", index, 0), 0);
  EXPECT_EQ(index, 7u);
  EXPECT_EQ(object.SaveFile(L"/x"), 0);
  EXPECT_EQ(object.SerializeObj(archiver), 0);
  EXPECT_EQ(object.InitFrom(std::vector<CTzkObject*>{&object}), 0);
  EXPECT_FALSE(object.CanInitFrom(std::vector<CTzkObject*>{&object}));
}

TEST(TzkObject, StatusBits) {
  CTzkObject object;
  object.SetStatus(CTzkObject::StateUsed | CTzkObject::StateChangeable);
  EXPECT_TRUE(object.CheckStatus(CTzkObject::StateUsed));
  // StateBlank was never set, yet the check passes: one matching bit of the mask is enough.
  EXPECT_TRUE(object.CheckStatus(CTzkObject::StateBlank | CTzkObject::StateChangeable));
  object.ClearStatus(CTzkObject::StateUsed);
  EXPECT_FALSE(object.CheckStatus(CTzkObject::StateUsed));
  EXPECT_EQ(object.GetStatus(), 0x008u);
}

// The tree is three levels deep so that there are nodes between the file and the root, which must
// stay without flags.
TEST(TzkObject, ErrorFlagReachesTheObjectAndTheRootOnly) {
  Stick stick;
  CTzkObject& file = stick[1][0][2];
  file.AddErrorFlag(CTzkObject::ErrorDesignLoad);
  file.AddErrorFlag(CTzkObject::ErrorDesignRotated);
  // Flags are combined, not replaced: the second call keeps the bit of the first, and 0x1001 holds
  // both.
  EXPECT_EQ(file.GetErrorFlags(), 0x1001u);
  EXPECT_EQ(stick.GetErrorFlags(), 0x1001u);
  EXPECT_EQ(stick[1].GetErrorFlags(), 0u);
  EXPECT_EQ(stick[1][0].GetErrorFlags(), 0u);
  EXPECT_EQ(stick[0][0][2].GetErrorFlags(), 0u);

  // Called on the root itself, the object and the root are the same node. The new bit 0x2000 joins
  // 0x1001 to make 0x3001.
  stick.AddErrorFlag(CTzkObject::ErrorStickWrite);
  EXPECT_EQ(stick.GetErrorFlags(), 0x3001u);
}

TEST(TzkObject, FullPathsJoinWithOneSeparator) {
  // The separator is added only where it is missing, so the root names F and F/ must give the same
  // paths.
  for (const std::wstring& rootName : {std::wstring(L"F"), std::wstring(L"F/")}) {
    Floppy floppy;
    floppy.SetName(rootName);
    floppy[1].SetName(L"MENU_02");
    floppy[1][0].SetName(L"DES02_01.DZE");
    std::wstring path;
    floppy.GetObjectFullPath(path);
    EXPECT_EQ(path, L"F/");
    floppy[1].GetObjectFullPath(path);
    EXPECT_EQ(path, L"F/MENU_02/");
    floppy[1][0].GetObjectFullPath(path);
    // A plain object is no folder, so its path ends without a separator, while the two folders
    // above it end with one.
    EXPECT_EQ(path, L"F/MENU_02/DES02_01.DZE");
  }
  CTzkObject lone;
  lone.SetName(L"single.bin");
  // The old text must be gone afterwards: the method replaces the string and does not append to
  // it.
  std::wstring path = L"old";
  lone.GetObjectFullPath(path);
  EXPECT_EQ(path, L"single.bin");
  Floppy unnamed;
  // An unnamed root folder gives an empty path rather than a lone separator, which would point at
  // the file system root.
  unnamed.GetObjectFullPath(path);
  EXPECT_EQ(path, L"");
}

TEST(TzkFolder, ChildrenAreAdoptedAndIndexed) {
  Floppy floppy;
  EXPECT_EQ(floppy[0].GetParent(), &floppy);
  EXPECT_EQ(floppy[1][2].GetParent(), &floppy[1]);
  EXPECT_EQ(floppy.GetChildIndex(&floppy[1]), 1u);
  // Only direct children have an index. A grandchild, a stranger and null all give 0xFFFFFFFF.
  EXPECT_EQ(floppy.GetChildIndex(&floppy[1][2]), 0xFFFFFFFFu);
  CTzkObject stranger;
  EXPECT_EQ(floppy.GetChildIndex(&stranger), 0xFFFFFFFFu);
  EXPECT_EQ(floppy.GetChildIndex(nullptr), 0xFFFFFFFFu);
  // Past the end there is no child.
  EXPECT_EQ(floppy.GetTzkObject(2), nullptr);
  // The not-found value of GetChildIndex, used as an index, gives null and not some child.
  EXPECT_EQ(floppy.GetTzkObjectConst(0xFFFFFFFFu), nullptr);
  EXPECT_EQ(floppy.Get1stObjectWithFlag(CTzkObject::StateUsed), nullptr);
}

TEST(TzkFolder, ClearChildsStatusSparesTheFolderItself) {
  Stick stick;
  const auto bits = CTzkObject::StateUsed | CTzkObject::StateImported;
  stick.SetStatus(bits);
  stick[0].SetStatus(bits);
  // The additional StateChangeable bit shows that only the bits asked for are cleared, here on a
  // grandchild.
  stick[1][1].SetStatus(bits | CTzkObject::StateChangeable);
  // Three levels down, to show that the clearing goes through the whole tree and not just one
  // level.
  stick[1][0][2].SetStatus(bits);
  stick.ClearChildsStatus(CTzkObject::StateUsed);
  EXPECT_EQ(stick.GetStatus(), static_cast<std::uint32_t>(bits));
  EXPECT_EQ(stick[0].GetStatus(), static_cast<std::uint32_t>(CTzkObject::StateImported));
  EXPECT_EQ(stick[1][1].GetStatus(), static_cast<std::uint32_t>(CTzkObject::StateImported |
                                                                 CTzkObject::StateChangeable));
  EXPECT_EQ(stick[1][0][2].GetStatus(), static_cast<std::uint32_t>(CTzkObject::StateImported));
}

TEST(TzkFolder, CountingFollowsTheRecursionBits) {
  Floppy floppy;
  floppy[0].SetStatus(CTzkObject::StateUsed);
  floppy[0][0].SetStatus(CTzkObject::StateUsed);
  floppy[1][1].SetStatus(CTzkObject::StateUsed);
  floppy[1][2].SetStatus(CTzkObject::StateUsed);
  // CountChildren sees only the floppy's own menus, of which floppy[0] is marked.
  EXPECT_EQ(floppy.GetNumberOfObjectsWithFlag(CTzkObject::StateUsed, CTzkFolder::CountChildren), 1u);
  // CountDescendants alone finds nothing here: the marked files are direct children of their
  // menus, and those are counted only if the CountChildren bit is passed along too.
  EXPECT_EQ(floppy.GetNumberOfObjectsWithFlag(CTzkObject::StateUsed, CTzkFolder::CountDescendants), 0u);
  // With both bits the marked menu and the three marked files add up to 4.
  EXPECT_EQ(floppy.GetNumberOfObjectsWithFlag(CTzkObject::StateUsed, kBoth), 4u);
}

TEST(TzkFolder, DeleteDataEmptiesEveryNodeButKeepsFlags) {
  Floppy floppy;
  floppy.SetName(L"/disk");
  floppy[1].SetTitle(L"Menu");
  floppy[1][2].SetName(L"DES02_03.DZE");
  const unsigned char bytes[] = {1, 2, 3};
  floppy[1][2].CopyFromMemory(bytes, 3);
  floppy[1][2].SetStatus(CTzkObject::StateUsed);
  floppy[1][2].AddErrorFlag(CTzkObject::ErrorDiskFull);
  floppy.DeleteData();
  EXPECT_EQ(floppy.GetName(), L"");
  EXPECT_EQ(floppy[1].GetTitle(), L"");
  EXPECT_EQ(floppy[1][2].GetName(), L"");
  EXPECT_EQ(floppy[1][2].GetMemoryCache(), nullptr);
  EXPECT_EQ(floppy[1][2].GetMemoryCacheSize(), 0u);
  EXPECT_TRUE(floppy[1][2].CheckStatus(CTzkObject::StateUsed));
  // The flag reached the root when the file raised it, and emptying the tree does not take it
  // back. Code that reuses a tree must not expect DeleteData to reset flags or status.
  EXPECT_EQ(floppy.GetErrorFlags(), static_cast<std::uint64_t>(CTzkObject::ErrorDiskFull));
}

TEST(TzkObject, InitFromCopiesTheCommonData) {
  Menu source, target;
  source.SetName(L"MENU_03");
  source.SetTitle(L"Flowers");
  source.SetStatus(CTzkObject::StateUsed);
  CTzkObject plain;
  const unsigned char old[] = {9, 9};
  plain.CopyFromMemory(old, 2);
  // A source without a cache keeps the target's.
  EXPECT_EQ(plain.InitFrom(source), 0);
  EXPECT_EQ(plain.GetName(), L"MENU_03");
  EXPECT_EQ(plain.GetTitle(), L"Flowers");
  // The type is copied as well, so a plain object reports itself as a menu afterwards, though its
  // class has not changed.
  EXPECT_EQ(plain.GetObjectType(), CTzkObject::kTypeMenu);
  // The source is StateUsed, but status bits are not part of the common data.
  EXPECT_EQ(plain.GetStatus(), 0u);
  EXPECT_EQ(Cache(plain), (std::vector<unsigned char>{9, 9}));

  const unsigned char fresh[] = {1, 2, 3};
  source.CopyFromMemory(fresh, 3);
  plain.InitFrom(source);
  EXPECT_EQ(Cache(plain), (std::vector<unsigned char>{1, 2, 3}));
  // The bytes are the same but the buffers differ, so either object can drop its cache without
  // touching the other's.
  EXPECT_NE(plain.GetMemoryCache(), source.GetMemoryCache());
  // Source and target are one object here: freeing the old cache before copying from it would lose
  // the bytes.
  plain.InitFrom(plain);
  EXPECT_EQ(Cache(plain), (std::vector<unsigned char>{1, 2, 3}));
}

TEST(TzkObject, ProgressGoesToTheRootsCallbacks) {
  Floppy floppy;
  CTzkObject& file = floppy[0][1];
  // No callbacks, and empty ones, are never called.
  file.StepProgress(4, "read");
  file.AddProgressRange(64, "menus");
  // Valid pointers to empty functions are a separate case from null pointers: calling an empty
  // std::function throws std::bad_function_call.
  std::function<void(int)> emptyStep, emptyAdd;
  floppy.SetProgressFunctions(&emptyStep, &emptyAdd);
  file.StepProgress(4, "read");
  file.AddProgressRange(64, "menus");

  std::vector<int> steps, ranges;
  std::function<void(int)> step = [&](int n) { steps.push_back(n); };
  std::function<void(int)> add = [&](int n) { ranges.push_back(n); };
  floppy.SetProgressFunctions(&step, &add);
  // A child's own callbacks are not used.
  std::function<void(int)> wrong = [](int) { FAIL() << "child callback called"; };
  file.SetProgressFunctions(&wrong, &wrong);
  file.AddProgressRange(64, "menus");
  file.StepProgress(4, "read");
  // The root looks itself up as its own root, so its step lands in the same list after the child's
  // 4.
  floppy.StepProgress(1, "root");
  EXPECT_EQ(ranges, std::vector<int>{64});
  EXPECT_EQ(steps, (std::vector<int>{4, 1}));
  // The address is compared: the object keeps a pointer to the caller's function, not a copy, so
  // the function must live as long as it may be called.
  EXPECT_EQ(file.GetStepInRootObject(), &step);
  EXPECT_EQ(file.GetAddProgressInRootObject(), &add);
}

TEST(TzkObject, PerformOnRootObjectNeedsAnAction) {
  Floppy floppy;
  CTzkObject* seen = nullptr;
  EXPECT_TRUE(floppy[1][2].PerformOnRootObject([&](CTzkObject* root) { seen = root; }));
  EXPECT_EQ(seen, &floppy);
  // nullptr turns into an empty std::function, and calling that throws. An empty action is not
  // skipped quietly.
  EXPECT_THROW(floppy[1].PerformOnRootObject(nullptr), std::bad_function_call);
}

TEST(TzkObjectCache, ReadAndWriteWholeFiles) {
  Testing::TempFolder tmp;
  // The length 7 is given because the text starts with a zero byte; without it the string would
  // end there and be empty.
  const std::string content("\x00\x01\xFFmenu", 7);
  const fs::path file = tmp.Write("MENU_01.MZE", content);
  Floppy floppy;
  CTzkObject& object = floppy[0][0];
  ASSERT_TRUE(object.ReadFileToMemory(W(file).c_str()));
  EXPECT_EQ(object.GetMemoryCacheSize(), 7u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(object.GetMemoryCache()), 7), content);

  const fs::path copy = tmp.path() / "copy.bin";
  ASSERT_TRUE(object.WriteFileFromMemory(W(copy).c_str()));
  std::ifstream in(copy, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), content);

  object.DeleteMemoryCache();
  // Writing without a cache succeeds and cuts the existing seven-byte copy down to an empty file.
  EXPECT_TRUE(object.WriteFileFromMemory(W(copy).c_str()));
  EXPECT_EQ(fs::file_size(copy), 0u);
  EXPECT_EQ(floppy.GetErrorFlags(), 0u);
}

TEST(TzkObjectCache, FailuresKeepTheCache) {
  Testing::TempFolder tmp;
  const fs::path empty = tmp.Write("empty.bin", "");
  Floppy floppy;
  CTzkObject& object = floppy[1][1];
  const unsigned char kept[] = {5, 6};
  object.CopyFromMemory(kept, 2);

  // An empty file: false, no flag.
  EXPECT_FALSE(object.ReadFileToMemory(W(empty).c_str()));
  // An empty file is told from a failed read by the flags alone, since both return false.
  EXPECT_EQ(object.GetErrorFlags(), 0u);
  EXPECT_EQ(Cache(object), (std::vector<unsigned char>{5, 6}));

  struct Case {
    const char* what;
    std::wstring path;
  };
  for (const Case& c : {Case{"missing", W(tmp.path() / "none.bin")}, Case{"folder", W(tmp.path())}}) {
    // A new tree for each case, so that a flag from the missing file cannot stand in for the one
    // the folder must raise.
    Floppy root;
    CTzkObject& child = root[0][0];
    child.CopyFromMemory(kept, 2);
    EXPECT_FALSE(child.ReadFileToMemory(c.path.c_str())) << c.what;
    EXPECT_EQ(child.GetErrorFlags(), 0x0400u) << c.what;
    EXPECT_EQ(root.GetErrorFlags(), 0x0400u) << c.what;
    EXPECT_EQ(root[0].GetErrorFlags(), 0u) << c.what;
    EXPECT_EQ(Cache(child), (std::vector<unsigned char>{5, 6})) << c.what;
  }

  // The folder "no" does not exist and is not created. A failed write raises the same 0x0400 as a
  // failed read.
  EXPECT_FALSE(object.WriteFileFromMemory(W(tmp.path() / "no" / "folder.bin").c_str()));
  EXPECT_EQ(floppy.GetErrorFlags(), 0x0400u);
}

TEST(TzkObject, NameConstants) {
  EXPECT_STREQ(CTzkObject::m_szVirtualDiskNameFormat, L"VFD%02d.bin");
  EXPECT_STREQ(CTzkObject::m_szVirtualDiskNameRoot, L"VFD.bin");
  EXPECT_STREQ(CTzkObject::m_szVirtualSelectionFileName, L"DISK_SEL.uze");
  EXPECT_STREQ(CTzkObject::m_szYZEFileFormat, L"D_MEM%02d.YZE");
  EXPECT_STREQ(CTzkObject::m_szYZEFileSearch, L"D_MEM*.YZE");
  EXPECT_STREQ(CTzkObject::m_szDiskFileName, L"MENU_SEL.PZE");
  EXPECT_STREQ(CTzkObject::m_szMenuFileNameFormat, L"MENU_%02d.MZE");
  // The number is padded to two digits, so 11 fills the field and 1 would give VFD01.bin.
  EXPECT_EQ(CTzkHelpers::FormatString(CTzkObject::m_szVirtualDiskNameFormat, 11), L"VFD11.bin");
}

}  // namespace tzk_object_test
