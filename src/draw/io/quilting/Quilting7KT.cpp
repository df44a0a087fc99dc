// The quilting path as a quilting-robot file whose drawing is carried by its HPGL text
// alone: the file holds document properties but no node tree.
#include "draw/Root.h"
#include "draw/VectorDrawingDocProperties.h"
#include "draw/io/Graphics7KT.h"
#include "draw/io/quilting/QuiltingWriters.h"
#include "fundamentals/ArchiverStreams.h"

namespace KyvSoftware::RorodIdev {

std::vector<std::uint8_t> Save7KTGraphics(const QuiltingPolylines& polylines, CommonTypes::SizeI documentSize) {
  std::vector<std::string> commands;
  if (SaveHPGLGraphics(polylines, &commands).empty()) return {};

  CRoot root;
  root.SetUuid(CNode::CreateNewUuid());
  CVectorDrawingDocProperties properties;
  properties.m_documentType = CVectorDrawingDocProperties::WorkArea;
  properties.m_width = static_cast<std::uint32_t>(documentSize.width);
  properties.m_height = static_cast<std::uint32_t>(documentSize.height);

  Archivers::MemoryStreamRW<> out;
  if (Save7KTGraphics_New(out, properties, &root, true, std::move(commands)) != 0) return {};
  return std::move(out.Bytes());
}

}  // namespace KyvSoftware::RorodIdev
