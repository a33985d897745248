// The recent-files list and files dropped on the main window.

#include <gtest/gtest.h>

#include <unistd.h>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QIcon>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QThreadPool>
#include <QUrl>
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/PaintMain.h"
#include "canvas/CanvasImage.h"
#include "pictures/BmpWrite.h"
#include "pictures/PictureFile.h"
#include "pictures/ThumbnailCache.h"
#include "platform/Registry.h"
#include "platform/qt/FilePath.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempDir.h"
#include "tests/ui/MainWindowFixture.h"

namespace quillo {
namespace {

using test::Script;

// Registry key that holds the list, one value per place, named "01" to "10".
constexpr char kOpenFiles[] = "\\Software\\Quillo\\Paint\\OpenFiles";

void Settle() {
  // Several passes let events posted while earlier ones are handled run as well.
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

class RecentFiles : public testing::Test {
 protected:
  // A small picture file named `name` in the test's folder; its full path.
  QString Picture(const std::string& name, int width = 4, int height = 3) {
    // A black width by height BMP written into the temporary folder.
    WriteBmpFile(dir_ / name, Bitmap::Filled(width, height, clBlack));
    return QString::fromStdString((dir_ / name).string());
  }
  // Pictures f1 ... fN stored as the list's entries "01" ... (nullptr leaves a place empty).
  std::vector<QString> StoreList(const std::vector<const char*>& names) {
    std::vector<QString> paths;
    for (size_t i = 0; i < names.size(); ++i) {
      if (names[i] == nullptr) {
        paths.emplace_back();
        continue;
      }
      paths.push_back(Picture(names[i]));
      // Place i + 1 is stored under a two-digit name: "01" to "09", then "10" for the tenth. A
      // nullptr writes nothing but keeps an empty path, so indexes still match places.
      WriteRegString(kOpenFiles, (i < 9 ? "0" : "") + std::to_string(i + 1),
                     paths.back().toStdString());
    }
    return paths;
  }
  std::unique_ptr<TPaintForm> Start() { return test::StartMainWindow(); }
  // The shown entries' file names (their last part), in order; "-" for a hidden place.
  static std::string Listed(const TPaintForm& form) {
    std::string listed;
    for (const QAction* item : form.OpenFiles) {
      if (!listed.empty()) listed += ' ';
      // RecentFileName gives the entry's full path; only its last part is compared.
      listed += item->isVisible() ? QDir(form.RecentFileName(item)).dirName().toStdString()
                                  : std::string("-");
    }
    return listed;
  }
  QString Path(const std::string& name) { return QString::fromStdString((dir_ / name).string()); }

  test::ScopedSettings settings_;
  test::TempDir dir_;
};

TEST_F(RecentFiles, PuttingAFileAtTheTop) {
  struct Row {
    const char* name;
    std::vector<const char*> stored;
    const char* put;
    const char* listed;
  };
  const char* all[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};
  const std::vector<const char*> ten(std::begin(all), std::end(all));
  // A file already at place k moves to place 1, and places 1 to k - 1 shift down one, gaps
  // included: j from place 10 gives j a b - d e f g h i. A new file shifts only the places above
  // the first gap and fills that gap: new, a, b, c take 1 to 4 while e and f keep 5 and 6. With no
  // gap, the tenth falls off. "A" and "a" stay apart.
  const Row rows[] = {
      {"item 4 becomes item 1", ten, "d", "d a b c e f g h i j"},
      {"a new file pushes 1-3 into the hidden 4",
       {"a", "b", "c", nullptr, "e", "f"},
       "new",
       "new a b c e f - - - -"},
      {"all ten shown drop the tenth", ten, "new", "new a b c d e f g h i"},
      {"a file in place 10 moves up once",
       {"a", "b", nullptr, "d", "e", "f", "g", "h", "i", "j"},
       "j",
       "j a b - d e f g h i"},
      {"letter case makes another file", {"a", "b"}, "A", "A a b - - - - - - -"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row starts from an emptied key and a new window, so no row sees another's list.
    EraseRegKey(kOpenFiles);
    StoreList(row.stored);
    auto form = Start();
    form->PutRecentFile(Picture(row.put));
    EXPECT_EQ(Listed(*form), row.listed);
  }
}

TEST_F(RecentFiles, OnlyExistingAbsoluteFilesAreListedAndNamesAreCleaned) {
  // Both files exist in the folder made current below. So the relative "x.bmp" and the missing
  // "01" are hidden for being relative, not for being absent.
  Picture("Error");
  Picture("x.bmp");
  const std::string previous = std::filesystem::current_path().string();
  std::filesystem::current_path(dir_.Path());
  WriteRegString(kOpenFiles, "02", "x.bmp");  // relative
  WriteRegString(kOpenFiles, "03", (dir_ / "sub" / ".." / "x.bmp").string());
  WriteRegString(kOpenFiles, "04", (dir_ / "gone.bmp").string());
  WriteRegString(kOpenFiles, "05", dir_.Path().string());  // a folder
  auto form = Start();  // "01" is missing: it reads "Error", a file of the current folder
  // The working folder is restored as soon as the window has read the list.
  std::filesystem::current_path(previous);
  EXPECT_EQ(Listed(*form), "- - x.bmp - - - - - - -");
  // The entry written through "sub" and ".." is shown, and its full name has them removed.
  EXPECT_EQ(form->RecentFileName(form->OpenFiles[2]), Path("x.bmp"));
}

// Pictures are made when the menu opens, off the window's thread: each appears as it is made.
TEST_F(RecentFiles, PicturesAreScaledDownAndUnreadableFilesListedWithout) {
  const QString large = Picture("large.bmp", 200, 100);
  const QString small = Picture("small.bmp", 10, 20);
  // Starts with BM but holds no bitmap, so decoding it fails.
  test::WriteFileBytes(dir_ / "broken.bmp", "BM not a bitmap");
  auto form = Start();
  // Put in reverse order so the list reads large, small, broken.
  form->PutRecentFile(Path("broken.bmp"));
  form->PutRecentFile(small);
  form->PutRecentFile(large);
  EXPECT_EQ(Listed(*form), "large.bmp small.bmp broken.bmp - - - - - - -");
  EXPECT_TRUE(form->OpenFiles[0]->icon().isNull());  // nothing decoded yet
  form->RecentPicturesWanted();
  const auto sizeOf = [&](int i) {
    const QList<QSize> sizes = form->OpenFiles[i]->icon().availableSizes();
    return sizes.isEmpty() ? QSize() : sizes.first();
  };
  // Polls up to 200 times, 20 ms apart (about four seconds), until both good icons have appeared.
  for (int wait = 0; wait < 200 && (sizeOf(0).isEmpty() || sizeOf(1).isEmpty()); ++wait) {
    QTest::qWait(20);
  }
  // 200 by 100 is scaled down to 64 by 32, keeping its 2:1 shape; 10 by 20 keeps its own size.
  EXPECT_EQ(sizeOf(0), QSize(64, 32));
  EXPECT_EQ(sizeOf(1), QSize(10, 20));
  // Waits for every task and the results it posted before checking the broken file, so a late icon
  // could not be missed.
  QThreadPool::globalInstance()->waitForDone();
  Settle();
  EXPECT_TRUE(form->OpenFiles[2]->icon().isNull());
}

// Ten listed photos at start read at most their cached thumbnails: no picture file is decoded
// until the menu opens, and then each once; the next start finds them all in the cache.
TEST_F(RecentFiles, ListedFilesAreDecodedOnlyWhenTheMenuOpens) {
  // Static so the capture-less reader can reach it, and atomic because decoding runs on pool
  // threads.
  static std::atomic<int> decoded{0};
  // Returns a 300 by 200 blue picture for any bytes and counts each call.
  RegisterPictureReader("probe", [](std::span<const std::uint8_t>) {
    ++decoded;
    return Bitmap::Filled(300, 200, RGB(0, 0, 255));
  });
  std::vector<const char*> names;
  std::vector<std::string> files;
  for (int i = 0; i < 10; ++i) files.push_back("photo" + std::to_string(i) + ".probe");
  // The pointers are taken only once every string is in place, since growing the vector afterwards
  // could move the strings and leave them dangling.
  for (const std::string& f : files) names.push_back(f.c_str());
  StoreList(names);
  // Counting starts from zero just before any window starts.
  decoded = 0;
  {
    // This window lives only in this block, so it is gone before the second one starts.
    auto form = Start();
    EXPECT_EQ(decoded, 0);
    form->OpenFilePopupMenu->popup({0, 0});  // aboutToShow asks for the pictures
    Settle();
    // Settle lets the menu ask for the pictures, waitForDone lets every decode finish, and the
    // second Settle delivers the results to the items.
    QThreadPool::globalInstance()->waitForDone();
    Settle();
    // Ten files and ten decodes: each was decoded exactly once.
    EXPECT_EQ(decoded, 10);
    for (QAction* item : form->OpenFiles) EXPECT_FALSE(item->icon().isNull());
    form->OpenFilePopupMenu->hide();
  }
  auto again = Start();
  // Same ten files in a new window: the count stays at 10, so every icon came from the cache.
  again->RecentPicturesWanted();
  QThreadPool::globalInstance()->waitForDone();
  Settle();
  EXPECT_EQ(decoded, 10);
  for (QAction* item : again->OpenFiles) EXPECT_FALSE(item->icon().isNull());
}

// The picture the window holds gives the list its picture and the cache its thumbnail.
TEST_F(RecentFiles, AnOpenedPictureGivesItsThumbnailFromMemory) {
  const QString file = Picture("opened.bmp", 300, 150);
  auto form = Start();
  form->CanvasImage->OpenPicture(false, file, 1);
  // The icon is there at once, before the pool is waited on, so it comes from the picture already
  // in memory.
  EXPECT_FALSE(form->OpenFiles[0]->icon().isNull());
  QThreadPool::globalInstance()->waitForDone();
  const thumbnails::Lookup cached = thumbnails::Find(FilePath(file));
  ASSERT_EQ(cached.state, thumbnails::State::kValid);
  // The cache holds a 128 by 64 thumbnail of the 300 by 150 picture.
  EXPECT_EQ(cached.picture.Width(), 128);
  EXPECT_EQ(cached.picture.Height(), 64);
}

TEST_F(RecentFiles, ChoosingAnItemOpensItsFileAndAGoneFileLeavesTheList) {
  const std::vector<QString> paths = StoreList({"a.bmp", "b.bmp", "c.bmp"});
  auto form = Start();
  form->OpenFiles[1]->trigger();
  EXPECT_EQ(form->CanvasImage->Caption(), paths[1]);
  // Opening b also moved it to the top: b a c.
  EXPECT_EQ(Listed(*form), "b.bmp a.bmp c.bmp - - - - - - -");

  std::filesystem::remove(paths[2].toStdString());
  Script().AnswerMessage(idOk);  // the open says the file cannot be read
  form->OpenFiles[2]->trigger();
  // After the failed open, the caption still names b, and c's entry is hidden.
  EXPECT_EQ(form->CanvasImage->Caption(), paths[1]);
  EXPECT_EQ(Listed(*form), "b.bmp a.bmp - - - - - - - -");
}

TEST_F(RecentFiles, TheShownEntriesAreStoredUnderTheirOwnNumbers) {
  StoreList(
      {"a.bmp", "b.bmp", nullptr, nullptr, "e.bmp", nullptr, nullptr, nullptr, nullptr, "j.bmp"});
  // Place 10's file is deleted before start, so only places 1, 2 and 5 are shown.
  std::filesystem::remove(dir_ / "j.bmp");
  auto form = Start();
  // Closing writes the list: shown entries keep their own numbers, gaps are not closed up, and
  // hidden entries are not written.
  EXPECT_TRUE(form->close());
  RegValues stored = ReadRegValues(kOpenFiles);
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(stored[0], (std::pair<std::string, std::string>{"01", (dir_ / "a.bmp").string()}));
  EXPECT_EQ(stored[1].first, "02");
  EXPECT_EQ(stored[2].first, "05");
}

// The caller owns the returned data; each use wraps it in a unique_ptr.
QMimeData* Urls(const QList<QUrl>& urls) {
  auto* data = new QMimeData;
  data->setUrls(urls);
  return data;
}

TEST_F(RecentFiles, WhatADropOpens) {
  const QString photo = Picture("my photo 写真.bmp");
  const QString other = Picture("other.bmp");
  struct Row {
    const char* name;
    QList<QUrl> urls;
    QString opens;
  };
  // Only the first URL counts, and it must be a local file; a folder, a web address or an empty
  // list gives an empty path. The percent-encoded name, with its blanks and Japanese characters,
  // decodes back to the same file.
  const Row rows[] = {
      {"one file", {QUrl::fromLocalFile(other)}, other},
      {"of two the first", {QUrl::fromLocalFile(photo), QUrl::fromLocalFile(other)}, photo},
      {"a folder", {QUrl::fromLocalFile(QString::fromStdString(dir_.Path().string()))}, {}},
      {"a web address", {QUrl(QStringLiteral("https://example.org/a.bmp"))}, {}},
      {"blanks and Japanese, encoded",
       {QUrl(QStringLiteral("file://") + QString::fromLatin1(QUrl::toPercentEncoding(photo, "/")))},
       photo},
      {"nothing", {}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::unique_ptr<QMimeData> data(Urls(row.urls));
    EXPECT_EQ(DroppedFile(*data).toStdString(), row.opens.toStdString());
  }
}

TEST_F(RecentFiles, ADroppedFileOpensAfterTheDropHasReturned) {
  const QString photo = Picture("photo.bmp", 7, 5);
  auto form = Start();
  // A press and release on the canvas leave an unsaved change, so opening another file asks about
  // saving.
  form->CanvasImage->MouseDown(TMouseButton::mbLeft, ssLeft, 5, 5);  // a change to save
  form->CanvasImage->MouseUp(TMouseButton::mbLeft, 0, 5, 5);

  std::unique_ptr<QMimeData> data(Urls({QUrl::fromLocalFile(photo)}));
  QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, data.get(), Qt::LeftButton, {});
  QApplication::sendEvent(form.get(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(50, 50), Qt::CopyAction, data.get(), Qt::LeftButton, {});
  QApplication::sendEvent(form.get(), &drop);
  EXPECT_TRUE(drop.isAccepted());
  EXPECT_TRUE(Script().Messages().empty());  // the save prompt waits until the drop is over

  // Once events run, the single save prompt is answered No, and the file opens and heads the list.
  Script().AnswerMessage(idNo);
  Settle();
  ASSERT_EQ(Script().Messages().size(), 1u);
  EXPECT_EQ(form->CanvasImage->Caption(), photo);
  EXPECT_EQ(Listed(*form), "photo.bmp - - - - - - - - -");

  std::unique_ptr<QMimeData> folder(
      Urls({QUrl::fromLocalFile(QString::fromStdString(dir_.Path().string()))}));
  // A folder on its own is refused already at drag enter.
  QDragEnterEvent refused(QPoint(50, 50), Qt::CopyAction, folder.get(), Qt::LeftButton, {});
  QApplication::sendEvent(form.get(), &refused);
  EXPECT_FALSE(refused.isAccepted());
}

}  // namespace
}  // namespace quillo
