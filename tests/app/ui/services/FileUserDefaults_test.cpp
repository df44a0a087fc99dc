/*
 * Checks the settings store that keeps its values in a JSON file: where the file lies, which
 * values survive a round trip, and what happens when reading or writing fails. Several tests write
 * through one store and read through a second one on the same path, so that the file's content is
 * tested and not the first store's memory. ReadError speaks of loading the file, LastError of
 * writing it.
 */
#include "ui/services/FileUserDefaults.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace file_user_defaults_test {

using Runtime::DefaultsValue;

namespace {

TEST(FileUserDefaultsTest, DefaultPathIsInTheXdgConfigFolder) {
  EXPECT_EQ(FileUserDefaults::DefaultPath(),
            qEnvironmentVariable("XDG_CONFIG_HOME") + "/corvian-fyx/defaults.json");
}

TEST(FileUserDefaultsTest, EveryKindRoundTripsThroughTheFile) {
  QTemporaryDir folder;
  // Neither "new" nor "sub" exists yet, so the store has to create both folders before it can
  // write.
  const QString path = folder.filePath("new/sub/defaults.json");
  // The literal with the sharp s is split because a hex escape takes every hex digit that follows,
  // and the "e" would become part of it. 0.1 has no exact binary form, so it comes back equal only
  // if it is written with enough digits.
  const DefaultsValue values[] = {DefaultsValue(true), DefaultsValue(false), DefaultsValue(0.1),
                                  DefaultsValue(-3), DefaultsValue("Stra\xC3\x9F" "e"),
                                  DefaultsValue(DefaultsValue::Array{85, 150, DefaultsValue::Array{"x"}})};
  {
    FileUserDefaults store(path);
    for (std::size_t i = 0; i < std::size(values); ++i) store.Set("k" + std::to_string(i), values[i]);
    store.Set("gone", 1);
    store.Remove("gone");
    EXPECT_TRUE(store.Synchronise());
    EXPECT_TRUE(store.LastError().isEmpty());
  }
  FileUserDefaults reread(path);
  EXPECT_EQ(reread.Keys().size(), std::size(values));
  for (std::size_t i = 0; i < std::size(values); ++i) {
    const std::optional<DefaultsValue> value = reread.Get("k" + std::to_string(i));
    ASSERT_TRUE(value.has_value()) << i;
    EXPECT_EQ(*value, values[i]) << i;
  }
  EXPECT_FALSE(reread.Get("gone").has_value());
}

TEST(FileUserDefaultsTest, MalformedFileStartsEmptyAndIsReplacedOnTheNextChange) {
  QTemporaryDir folder;
  const QString path = folder.filePath("defaults.json");
  // In turn: an object cut short, an array at the top, bytes that are not UTF-8, and an object in
  // which null and a nested object are no values of ours. From the last one "d" may stay, hence at
  // most one key.
  for (const QByteArray& bytes : {QByteArray("{\"a\": [1, 2"), QByteArray("[1, 2]"), QByteArray("\xff\xfe"),
                                  QByteArray("{\"a\": null, \"b\": {\"c\": 1}, \"d\": 4}")}) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    FileUserDefaults store(path);
    // Only what is a value of ours is kept.
    EXPECT_LE(store.Keys().size(), 1u);
    // "[1, 2]" is valid JSON, so the parser's own message would be that there was no error. The
    // store has to give a reason of its own.
    EXPECT_FALSE(store.ReadError().contains("no error")) << store.ReadError().toStdString();
    store.Set("z", 1);
    // The first store is still alive and was not asked to synchronise, so Set itself must have
    // brought the change to the file.
    EXPECT_EQ(*FileUserDefaults(path).Get("z"), DefaultsValue(1));
  }
}

TEST(FileUserDefaultsTest, FailedWriteReportsTheReasonAndKeepsTheOldFile) {
  QTemporaryDir folder;
  const QString path = folder.filePath("defaults.json");
  {
    FileUserDefaults store(path);
    store.Set("kept", 1);
  }
  // A folder that may not be written makes the temporary file impossible.
  QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  // A user such as root is not held back by permission bits, so the write would succeed and there
  // would be no failure to test.
  if (QFileInfo(folder.path()).isWritable()) GTEST_SKIP() << "running with rights over every folder";
  FileUserDefaults store(path);
  store.Set("lost", 2);
  EXPECT_FALSE(store.Synchronise());
  EXPECT_FALSE(store.LastError().isEmpty());
  // Write permission is given back so that the temporary folder can be emptied and removed.
  QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  FileUserDefaults reread(path);
  EXPECT_EQ(*reread.Get("kept"), DefaultsValue(1));
  EXPECT_FALSE(reread.Get("lost").has_value());
}

TEST(FileUserDefaultsTest, AFileThatIsNoObjectOfKeysSaysWhatItHolds) {
  QTemporaryDir folder;
  const QString path = folder.filePath("defaults.json");
  // The error is a fragment to look for in ReadError; an empty one means that the file must load
  // without complaint.
  const struct {
    QByteArray bytes;
    const char* error;
  } cases[] = {
      {"[1, 2]", "the file holds a JSON array, not an object"},
      {"\"text\"", "illegal value at byte"},
      {"{\"a\": 1", "at byte"},
      {"{\"a\": 1}", ""},
  };
  for (const auto& c : cases) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(c.bytes);
    file.close();
    const FileUserDefaults store(path);
    if (*c.error == 0) {
      EXPECT_TRUE(store.ReadError().isEmpty()) << c.bytes.constData();
    } else {
      EXPECT_TRUE(store.ReadError().contains(c.error)) << store.ReadError().toStdString();
    }
  }
}

}  // namespace

}  // namespace file_user_defaults_test
