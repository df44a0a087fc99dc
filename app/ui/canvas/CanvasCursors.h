#pragma once
// Cursors by name for the canvas: the platform's standard cursors and cursors made from
// the application's images with the hot spot their names carry. An image cursor is made
// once per (hot spot, resolution, image) and kept for the rest of the run. Main thread.
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>

#include <QCursor>

#include "ui/controls/NamedImages.h"

class ToolDelegate;

// Registers the cursor images of the application's resources under their names, each
// with its 1x bitmap and its 2x one; an image whose 1x file is missing is left out.
void RegisterCursorImages();

// High resolution while KYV_MIRELO_FAKE_2X_CURSORS is on or the canvas's window has a
// device pixel ratio above 1.5. None for a name outside the table, for "point_drag" and
// for an image that is not registered.
std::optional<QCursor> CanvasCursorFromName(const std::string& name, ToolDelegate& delegate);
std::optional<QCursor> CanvasCursorFromName(const std::string& name, bool highResolution);

class CachedCursor {
 public:
  static CachedCursor& Shared();

  // The cursor of the registered image: at high resolution from its widest bitmap alone
  // (tinted first while KYV_MIRELO_COLOURIZE_2X_CURSORS is on). Null without the image.
  std::shared_ptr<const QCursor> ImageCursor(const std::string& imageName, int x, int y, bool highResolution);
  // Images taken from the registry to make a cursor so far.
  std::size_t imagesLoaded() const;
  // Forgets every cursor (the tests start afresh).
  void clear();

 private:
  using Key = std::tuple<int, int, bool, std::string>;
  mutable std::mutex m_mutex;
  std::map<Key, std::shared_ptr<const QCursor>> m_cursors;
  std::size_t m_imagesLoaded = 0;
};

// Tints the widest bitmap of the image in place: grey 0.5 becomes red, black red half
// mixed with black, white red half mixed with white; alpha stays. Nothing without bitmaps.
void ColourizeBestBitmapRep(NamedImage& image);
