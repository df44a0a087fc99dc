#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE and size_t first

#include <jpeglib.h>
#include <jerror.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "graphics/ImageIO.h"
#include "graphics/PictureCodecs.h"

// libjpeg reports errors through error_exit, which here longjmps back to the setjmp of the
// calling function. The functions holding a setjmp keep no objects with destructors of their
// own: containers they fill belong to their callers, and the libjpeg structures are released
// by the callers' guards.

namespace KyvSoftware::Graphics {

namespace {

struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

[[noreturn]] void Fail(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

// Warnings about damaged data mean libjpeg would make up the missing pixels: refuse the file.
void OnMessage(j_common_ptr cinfo, int level) {
  if (level >= 0) return;
  switch (cinfo->err->msg_code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_MUST_RESYNC:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
    case JWRN_NOT_SEQUENTIAL:
    case JWRN_BOGUS_PROGRESSION:
      Fail(cinfo);
    default:
      break;
  }
}

void Silent(j_common_ptr) {}

// Every scan of a progressive file walks the whole picture, so a small file of many scans
// costs as much as many big pictures. Encoders write about ten.
constexpr int kMaxScans = 100;

void LimitScans(j_common_ptr cinfo) {
  if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans) Fail(cinfo);
}

void InitErrors(ErrorManager& errors) {
  jpeg_std_error(&errors.base);
  errors.base.error_exit = Fail;
  errors.base.emit_message = OnMessage;
  errors.base.output_message = Silent;
}

// Appends the compressed bytes to a vector a block at a time.
struct VectorDestination {
  static constexpr std::size_t kBlock = 65536;
  jpeg_destination_mgr base;
  std::vector<std::uint8_t>* bytes;
  JOCTET block[kBlock];
};

bool Append(VectorDestination& dest, std::size_t count) {
  try {
    dest.bytes->insert(dest.bytes->end(), dest.block, dest.block + count);
  } catch (...) {
    return false;
  }
  dest.base.next_output_byte = dest.block;
  dest.base.free_in_buffer = VectorDestination::kBlock;
  return true;
}

void InitDestination(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<VectorDestination*>(cinfo->dest);
  dest->base.next_output_byte = dest->block;
  dest->base.free_in_buffer = VectorDestination::kBlock;
}

boolean EmptyOutputBuffer(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<VectorDestination*>(cinfo->dest);
  if (!Append(*dest, VectorDestination::kBlock)) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 0);
  return TRUE;
}

void TermDestination(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<VectorDestination*>(cinfo->dest);
  if (!Append(*dest, VectorDestination::kBlock - dest->base.free_in_buffer))
    ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 0);
}

struct DecompressGuard {
  jpeg_decompress_struct cinfo;
  jpeg_progress_mgr progress{};
  bool created = false;
  ~DecompressGuard() {
    if (created) jpeg_destroy_decompress(&cinfo);
  }
};

struct CompressGuard {
  jpeg_compress_struct cinfo;
  bool created = false;
  ~CompressGuard() {
    if (created) jpeg_destroy_compress(&cinfo);
  }
};

// Adobe's CMYK files store the samples inverted, others as they are.
void CmykToRgb(const JSAMPLE* cmyk, std::uint8_t* rgb, std::uint32_t width, bool inverted) {
  for (std::uint32_t x = 0; x < width; ++x, cmyk += 4, rgb += 3) {
    const unsigned k = inverted ? cmyk[3] : 255u - cmyk[3];
    for (int c = 0; c < 3; ++c) {
      const unsigned v = inverted ? cmyk[c] : 255u - cmyk[c];
      rgb[c] = std::uint8_t((v * k + 127) / 255);
    }
  }
}

double DpiOf(unsigned density, int unit) {
  if (density == 0) return 72;
  if (unit == 1) return density;
  if (unit == 2) return density * 2.54;
  return 72;
}

// CMYK rows as ARGB words (blue, green, red, alpha in memory), opaque.
void CmykToArgb(const JSAMPLE* cmyk, std::uint32_t* argb, std::uint32_t width, bool inverted) {
  std::uint8_t rgb[3];
  for (std::uint32_t x = 0; x < width; ++x, cmyk += 4) {
    CmykToRgb(cmyk, rgb, 1, inverted);
    argb[x] = 0xFF000000u | std::uint32_t{rgb[0]} << 16 | std::uint32_t{rgb[1]} << 8 | rgb[2];
  }
}

// Where the rows go: bytes red, green, blue (DecodedBitmap), or opaque ARGB words.
struct JpegTarget {
  std::vector<std::uint8_t>* bytes = nullptr;
  std::vector<std::uint32_t>* words = nullptr;
};

// How many rows libjpeg is asked for at once: what one call can give without a copy.
constexpr int kRowsPerRead = 4;

bool ReadJpeg(DecompressGuard& guard, ErrorManager& errors, const std::uint8_t* bytes,
              std::size_t length, JpegTarget target, JpegPictureInfo& picture,
              std::vector<JSAMPLE>& cmykRow) {
  if (setjmp(errors.jump)) return false;
  jpeg_decompress_struct& cinfo = guard.cinfo;
  cinfo.err = &errors.base;
  jpeg_create_decompress(&cinfo);
  guard.created = true;
  guard.progress.progress_monitor = LimitScans;
  cinfo.progress = &guard.progress;
  jpeg_mem_src(&cinfo, bytes, static_cast<unsigned long>(length));
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) return false;
  const std::uint32_t width = cinfo.image_width, height = cinfo.image_height;
  if (width == 0 || height == 0 || std::uint64_t{width} * height > kMaxDecodedPixels) return false;
  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  const bool words = target.words != nullptr;
  // libjpeg's colour conversion writes the same samples in either layout.
  cinfo.out_color_space = cmyk ? JCS_CMYK : words ? JCS_EXT_BGRA : JCS_RGB;
  jpeg_start_decompress(&cinfo);
  if (cinfo.output_width != width || cinfo.output_height != height ||
      cinfo.output_components != (cmyk || words ? 4 : 3))
    return false;

  // The whole picture is reserved but only touched as rows arrive, so a short file that
  // claims a big picture fails cheaply.
  const std::size_t rowBytes = std::size_t{width} * 3;
  if (words)
    target.words->reserve(std::size_t{width} * height);
  else
    target.bytes->reserve(rowBytes * height);
  if (cmyk) cmykRow.resize(std::size_t{width} * 4);
  while (cinfo.output_scanline < height) {
    const std::uint32_t y = cinfo.output_scanline;
    const std::uint32_t count = cmyk ? 1 : std::min<std::uint32_t>(kRowsPerRead, height - y);
    JSAMPROW rows[kRowsPerRead];
    std::uint8_t* first;
    std::size_t stride;
    if (words) {
      target.words->resize(target.words->size() + std::size_t{count} * width);
      first = reinterpret_cast<std::uint8_t*>(target.words->data() + std::size_t{y} * width);
      stride = std::size_t{width} * 4;
    } else {
      target.bytes->resize(target.bytes->size() + count * rowBytes);
      first = target.bytes->data() + std::size_t{y} * rowBytes;
      stride = rowBytes;
    }
    for (std::uint32_t k = 0; k < count; ++k) rows[k] = cmyk ? cmykRow.data() : first + k * stride;
    const JDIMENSION got = jpeg_read_scanlines(&cinfo, rows, count);
    if (got == 0) return false;
    if (got < count) {
      // Fewer rows than asked for: the rest are asked for again.
      if (words)
        target.words->resize(std::size_t{y + got} * width);
      else
        target.bytes->resize(std::size_t{y + got} * rowBytes);
    }
    if (!cmyk) continue;
    if (words)
      CmykToArgb(cmykRow.data(), reinterpret_cast<std::uint32_t*>(first), width, cinfo.saw_Adobe_marker != 0);
    else
      CmykToRgb(cmykRow.data(), first, width, cinfo.saw_Adobe_marker != 0);
  }
  jpeg_finish_decompress(&cinfo);

  picture.width = width;
  picture.height = height;
  if (cinfo.saw_JFIF_marker) {
    picture.xDpi = DpiOf(cinfo.X_density, cinfo.density_unit);
    picture.yDpi = DpiOf(cinfo.Y_density, cinfo.density_unit);
  }
  return true;
}

UINT16 Density(float dpi) { return UINT16(std::clamp(std::lround(double(dpi)), 1L, 65535L)); }

bool WriteJpeg(CompressGuard& guard, ErrorManager& errors, VectorDestination& dest,
               const std::uint8_t* pixels, std::size_t stride, std::uint32_t width,
               std::uint32_t height, int quality, float xDpi, float yDpi,
               const JpegRowConverter& convert, std::uint8_t* scratch) {
  if (setjmp(errors.jump)) return false;
  jpeg_compress_struct& cinfo = guard.cinfo;
  cinfo.err = &errors.base;
  jpeg_create_compress(&cinfo);
  guard.created = true;
  dest.base.init_destination = InitDestination;
  dest.base.empty_output_buffer = EmptyOutputBuffer;
  dest.base.term_destination = TermDestination;
  cinfo.dest = &dest.base;
  cinfo.image_width = width;
  cinfo.image_height = height;
  cinfo.input_components = 4;
  cinfo.in_color_space = JCS_EXT_BGRX;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, std::clamp(quality, 1, 100), TRUE);
  if (xDpi > 0 && yDpi > 0) {
    cinfo.density_unit = 1;
    cinfo.X_density = Density(xDpi);
    cinfo.Y_density = Density(yDpi);
  }
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < height) {
    const std::uint8_t* in = pixels + cinfo.next_scanline * stride;
    if (convert) {
      convert(in, scratch);
      in = scratch;
    }
    // libjpeg only reads the rows it is given.
    JSAMPROW row = const_cast<JSAMPROW>(in);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  return true;
}

}  // namespace

bool DecodeJpeg(const std::uint8_t* bytes, std::size_t length, DecodedBitmap& out) {
  if (bytes == nullptr || length == 0) return false;
  ErrorManager errors;
  InitErrors(errors);
  std::vector<std::uint8_t> samples;
  JpegPictureInfo picture;
  std::vector<JSAMPLE> cmykRow;
  DecompressGuard guard;
  if (!ReadJpeg(guard, errors, bytes, length, {&samples, nullptr}, picture, cmykRow)) return false;
  out = DecodedBitmap();
  out.samples = std::move(samples);
  out.width = picture.width;
  out.height = picture.height;
  out.samplesPerPixel = 3;
  out.xDpi = picture.xDpi;
  out.yDpi = picture.yDpi;
  return true;
}

bool DecodeJpegARGB(const std::uint8_t* bytes, std::size_t length, std::vector<std::uint32_t>& pixels,
                    JpegPictureInfo& picture) {
  if (bytes == nullptr || length == 0) return false;
  ErrorManager errors;
  InitErrors(errors);
  std::vector<std::uint32_t> words;
  JpegPictureInfo read;
  std::vector<JSAMPLE> cmykRow;
  DecompressGuard guard;
  if (!ReadJpeg(guard, errors, bytes, length, {nullptr, &words}, read, cmykRow)) return false;
  pixels = std::move(words);
  picture = read;
  return true;
}

std::vector<std::uint8_t> EncodeJpeg(const std::uint8_t* bgrx, std::size_t stride,
                                     std::uint32_t width, std::uint32_t height, int quality,
                                     float xDpi, float yDpi, const JpegRowConverter& convert) {
  if (bgrx == nullptr || width == 0 || height == 0 || stride < std::size_t{width} * 4) return {};
  ErrorManager errors;
  InitErrors(errors);
  std::vector<std::uint8_t> bytes;
  std::vector<std::uint8_t> scratch(convert ? std::size_t{width} * 4 : 0);
  auto dest = std::make_unique<VectorDestination>();
  dest->bytes = &bytes;
  CompressGuard guard;
  if (!WriteJpeg(guard, errors, *dest, bgrx, stride, width, height, quality, xDpi, yDpi, convert,
                 scratch.data()))
    return {};
  return bytes;
}

}  // namespace KyvSoftware::Graphics
