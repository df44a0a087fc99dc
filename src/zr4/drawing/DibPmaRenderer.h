#pragma once
// The software renderer of the realistic picture: boxes in design coordinates painted
// with exact area coverage into a buffer of premultiplied pixels, bytes red, green, blue,
// alpha, row 0 at the top. Read as 32-bit values the pixels are 0xAABBGGRR.
#include <bit>
#include <cstdint>

#include "fundamentals/CommonTypes.h"
#include "zr4/drawing/DD3DRenderer.h"

namespace KyvSoftware::Zr4::Drawing {

// Pixel buffers are held as 32-bit values and painted as bytes: the two agree only on a
// little-endian machine.
static_assert(std::endian::native == std::endian::little);

// Lays count premultiplied source pixels (0xAABBGGRR values) over the target bytes. A
// source pixel 0 or of alpha 0 changes nothing; alpha 255 replaces the colour and makes
// the target opaque; other alphas, stretched to 0 ... 256, blend. With copyOntoEmpty a
// target pixel 0 takes the source pixel as it is, which keeps a design laid on an empty
// place exactly as it was drawn. With redBlueExchanged the source pixels are 0xAARRGGBB
// values, laid as their 0xAABBGGRR counterparts would be.
void BlendRowPMA(std::uint8_t* target, const std::uint32_t* source, int count,
                 bool copyOntoEmpty, bool redBlueExchanged = false);

template <class Base>
class DibPmaRendererT final : public Base {
 public:
  // The buffer holds width x height pixels and stays the caller's. A design point at
  // designCentre lands on bitmapCentre; design units are scaled by scale.
  DibPmaRendererT(std::uint8_t* data, int width, int height, CommonTypes::PointF bitmapCentre,
                  CommonTypes::PointF designCentre, CommonTypes::PointF scale)
      : data(data),
        stride(4 * width),
        width(width),
        height(height),
        bitmapCentre(bitmapCentre),
        designCentre(designCentre),
        scale(scale),
        rowEnd(height) {}

  // Paints only rows first ... end - 1 of the buffer, as if the others were not there:
  // a band of the picture painted apart gives the bytes the whole picture would.
  void LimitRows(int first, int end) {
    rowBegin = first;
    rowEnd = end;
  }

  // Box edges are kept with 8 fraction bits; each pixel gets the area it covers, 0 ... 256.
  void operator()(float x, float y, float w, float h, unsigned c0, unsigned c1,
                  unsigned c2) override;
  // The covered areas scaled by alpha (0 ... 256).
  void operator()(float x, float y, float w, float h, unsigned alpha, unsigned c0, unsigned c1,
                  unsigned c2) override;
  // A batch of squares without a call through the interface for each.
  void Squares(const ThreadSquare* squares, int count, float half, float size) override;
  void Flush() override {}
  void DocToBmp(float& x, float& y) const override {
    x = (x - designCentre.x) * scale.x + bitmapCentre.x;
    y = (y - designCentre.y) * scale.y + bitmapCentre.y;
  }
  void BmpToDoc(float& x, float& y) const override {
    x = (x - bitmapCentre.x) / scale.x + designCentre.x;
    y = (y - bitmapCentre.y) / scale.y + designCentre.y;
  }
  // Paints one pixel with a coverage of 0 ... 256: 256 replaces it by the opaque colour,
  // less blends. Pixels outside the buffer are left alone.
  void operator()(int x, int y, unsigned coverage, unsigned c0, unsigned c1, unsigned c2);
  // Lays count source pixels over row y from column x on (see BlendRowPMA); the row is
  // clipped to the buffer.
  void SetPixelRow255_PMA(int x, int count, const std::uint32_t* src, int y, bool redBlueExchanged = false);

  std::uint8_t* data;
  int stride;  // bytes per row
  int width;
  int height;
  CommonTypes::PointF bitmapCentre;
  CommonTypes::PointF designCentre;
  CommonTypes::PointF scale;
  int rowBegin = 0;  // the rows painted, rowBegin ... rowEnd - 1
  int rowEnd;

 private:
  void Box(float x, float y, float w, float h, const unsigned* alpha, unsigned c0, unsigned c1,
           unsigned c2);
  template <bool kOpaque>
  void BoxOf(float x, float y, float w, float h, const unsigned* alpha, unsigned c0, unsigned c1,
             unsigned c2);
};

extern template class DibPmaRendererT<IDD3DRenderer>;

using DibPmaRenderer = DibPmaRendererT<IDD3DRenderer>;

}  // namespace KyvSoftware::Zr4::Drawing
