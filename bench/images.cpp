// The picture paths beside their floors: libpng reading into one buffer for PNG decoding,
// libjpeg reading into one buffer for JPEG decoding, libjpeg compressing the same samples
// for JPEG encoding, a plain copy of the picture for the per-pixel filters, the city-block
// distance and the border tracing.
#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include "PictureSource.h"
#include "graphics/FiltersHandler.h"
#include "graphics/ImageEnhance.h"
#include "graphics/ImageIO.h"
#include "graphics/MedianQuant.h"
#include "maths/BorderTracer.h"

using namespace KyvSoftware::Graphics;

namespace {

// The picture's width is the first benchmark argument and its height the second, so a registration
// has to supply both before a body here can run.
std::uint32_t Width(const benchmark::State& state) { return std::uint32_t(state.range(0)); }
std::uint32_t Height(const benchmark::State& state) { return std::uint32_t(state.range(1)); }

void CountPixels(benchmark::State& state)
{
    // Width becomes a double before the product, so a large picture times many iterations cannot
    // wrap in 32 bits. kIsRate divides the total by the measured time: 50 rounds of 1000 x 1000
    // are 50 megapixels, which over 2 seconds print as 25.
    state.counters["MP/s"] = benchmark::Counter(double(Width(state)) * Height(state) * double(state.iterations()) / 1e6,
                                                benchmark::Counter::kIsRate);
}

// ARGB words of the photo, as callers hand them to the image service.
std::vector<std::uint32_t> PhotoARGB(std::uint32_t width, std::uint32_t height, bool transparentEdge = false)
{
    // The map keeps red in the low byte of each word and blue in the third, so the loop below
    // swaps the two and leaves alpha and green alone: 0xFF112233 becomes 0xFF332211.
    const CColourMap32bit map = BenchPictures::Photo(width, height, transparentEdge);
    std::vector<std::uint32_t> argb(map.GetData(), map.GetData() + std::size_t(width) * height);
    for (std::uint32_t& p : argb)
        p = (p & 0xFF00FF00u) | (p >> 16 & 0xFFu) | (p & 0xFFu) << 16;
    return argb;
}

// Encodes the photo once, ahead of the timed loop. The decoder and its libpng floor both start
// from this function, so they read a file made in the same way.
std::vector<unsigned char> PhotoPng(std::uint32_t width, std::uint32_t height)
{
    const std::vector<std::uint32_t> argb = PhotoARGB(width, height);
    auto bytes = MakeImageIO()->EncodedPngBytesFromARGB(width, height, reinterpret_cast<const unsigned char*>(argb.data()),
                                                        width * 4, false, {});
    // There is no benchmark state here to mark as failed, so an empty result stops the set-up by
    // exception instead of letting a decoder be timed on nothing.
    if (bytes.empty())
        throw std::runtime_error("no PNG");
    return bytes;
}

void PngDecode(benchmark::State& state, bool premultiplied)
{
    const auto bytes = PhotoPng(Width(state), Height(state));
    const auto io = MakeImageIO();
    for (auto _ : state) {
        // A new DIB each round keeps the allocation of the pixels inside the time, as the floor's
        // buffer is. The premultiplied flag is an input and has to be set before the decoding
        // call.
        DIB_ARGB dib;
        dib.premultiplied = premultiplied;
        if (!io->CreateDIBFromImageFileBytes(bytes.data(), unsigned(bytes.size()), dib))
            state.SkipWithError("decoding failed");
        benchmark::DoNotOptimize(dib.pixels.data());
    }
    CountPixels(state);
}

// BENCHMARK takes a function of the state alone, so these wrappers bind the flag and give each
// case its own printed name.
void PngDecodeOurs(benchmark::State& state) { PngDecode(state, false); }
void PngDecodeOursPremultiplied(benchmark::State& state) { PngDecode(state, true); }

void PngDecodeLibpngFloor(benchmark::State& state)
{
    const auto bytes = PhotoPng(Width(state), Height(state));
    for (auto _ : state) {
        png_image image;
        // libpng's simplified reader requires a zeroed structure with its version filled in;
        // otherwise the call to begin reading refuses it.
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
            state.SkipWithError("libpng refused");
        // Beginning the read sets format to the file's own, so the wanted one goes in afterwards.
        // It must also come before PNG_IMAGE_SIZE, which works from it: with four bytes a pixel,
        // 1000 x 1000 needs 4,000,000 bytes.
        image.format = PNG_FORMAT_BGRA;
        // Plain new[] leaves the bytes uninitialised; std::make_unique would zero them first and
        // add a pass over the memory to the floor.
        std::unique_ptr<png_byte[]> buffer(new png_byte[PNG_IMAGE_SIZE(image)]);
        // A row stride of 0 means tightly packed rows. This call also releases what libpng
        // allocated when the read began, so no separate clean-up follows.
        if (!png_image_finish_read(&image, nullptr, buffer.get(), 0, nullptr))
            state.SkipWithError("libpng failed");
        benchmark::DoNotOptimize(buffer.get());
    }
    CountPixels(state);
}

std::vector<unsigned char> PhotoJpeg(std::uint32_t width, std::uint32_t height)
{
    const std::vector<std::uint32_t> argb = PhotoARGB(width, height);
    // The empty options leave the quality to the service's default.
    auto bytes = MakeImageIO()->EncodedJpgBytesFromARGB(width, height, reinterpret_cast<const unsigned char*>(argb.data()),
                                                        width * 4, false, {});
    if (bytes.empty())
        throw std::runtime_error("no JPEG");
    return bytes;
}

void JpegDecodeOurs(benchmark::State& state)
{
    const auto bytes = PhotoJpeg(Width(state), Height(state));
    const auto io = MakeImageIO();
    for (auto _ : state) {
        DIB_ARGB dib;
        if (!io->CreateDIBFromImageFileBytes(bytes.data(), unsigned(bytes.size()), dib))
            state.SkipWithError("decoding failed");
        benchmark::DoNotOptimize(dib.pixels.data());
    }
    CountPixels(state);
}

// libjpeg alone, RGB rows into one buffer.
void JpegDecodeLibjpegFloor(benchmark::State& state)
{
    const auto bytes = PhotoJpeg(Width(state), Height(state));
    for (auto _ : state) {
        jpeg_decompress_struct cinfo;
        jpeg_error_mgr jerr;
        // The error handler has to be in place before the decompressor is created, since libjpeg
        // reports failures through it from that call on.
        cinfo.err = jpeg_std_error(&jerr);
        jpeg_create_decompress(&cinfo);
        // libjpeg reads straight from these bytes without copying them, so they must outlive the
        // decompression.
        jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
        jpeg_read_header(&cinfo, TRUE);
        // Reading the header chooses a default output colour space, so this override belongs after
        // it and before the start of decompression, which fixes the output layout.
        cinfo.out_color_space = JCS_RGB;
        jpeg_start_decompress(&cinfo);
        // output_width and output_height are valid only once decompression has started, so the
        // buffer cannot be sized earlier.
        const std::size_t rowBytes = std::size_t(cinfo.output_width) * 3;
        std::unique_ptr<unsigned char[]> buffer(new unsigned char[rowBytes * cinfo.output_height]);
        while (cinfo.output_scanline < cinfo.output_height) {
            // jpeg_read_scanlines advances output_scanline, which both ends the loop and places
            // the next row: at width 1000, row 2 starts at byte 6000.
            JSAMPROW row = buffer.get() + cinfo.output_scanline * rowBytes;
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_decompress(&cinfo);
        jpeg_destroy_decompress(&cinfo);
        benchmark::DoNotOptimize(buffer.get());
    }
    CountPixels(state);
}

void JpegEncodeOurs(benchmark::State& state, bool transparentEdge)
{
    // The ARGB words are prepared once outside the loop, so the time covers the service's own
    // conversion and compression but not the making of the picture.
    const std::vector<std::uint32_t> argb = PhotoARGB(Width(state), Height(state), transparentEdge);
    const auto io = MakeImageIO();
    for (auto _ : state) {
        auto bytes = io->EncodedJpgBytesFromARGB(Width(state), Height(state),
                                                 reinterpret_cast<const unsigned char*>(argb.data()), Width(state) * 4,
                                                 false, {});
        if (bytes.empty())
            state.SkipWithError("encoding failed");
        benchmark::DoNotOptimize(bytes.data());
    }
    CountPixels(state);
}

void JpegEncodeOursOpaque(benchmark::State& state) { JpegEncodeOurs(state, false); }
void JpegEncodeOursTransparentEdge(benchmark::State& state) { JpegEncodeOurs(state, true); }

// libjpeg alone on ready RGB rows, at the quality the service picks by default.
void JpegEncodeLibjpegFloor(benchmark::State& state)
{
    const std::uint32_t width = Width(state), height = Height(state);
    const CColourMap32bit map = BenchPictures::Photo(width, height);
    // The samples are unpacked before timing, red from the low byte: 0xFF112233 gives 0x33, 0x22,
    // 0x11. The floor therefore pays for no pixel conversion.
    std::vector<unsigned char> rgb(std::size_t(width) * height * 3);
    for (std::size_t i = 0; i < std::size_t(width) * height; ++i) {
        const std::uint32_t p = map.GetData()[i];
        rgb[3 * i] = static_cast<unsigned char>(p);
        rgb[3 * i + 1] = static_cast<unsigned char>(p >> 8);
        rgb[3 * i + 2] = static_cast<unsigned char>(p >> 16);
    }
    // Asking the service's own functions with empty options keeps the floor at the same quality as
    // the encoder above, even if that default changes.
    const int quality = JpegQualityFromCompressionFactor(JpegCompressionFactor({}));
    for (auto _ : state) {
        jpeg_compress_struct cinfo;
        jpeg_error_mgr jerr;
        cinfo.err = jpeg_std_error(&jerr);
        jpeg_create_compress(&cinfo);
        // A null pointer and zero size make libjpeg allocate the output itself and enlarge it as
        // needed. It keeps the addresses of both variables and fills them in when compression
        // finishes, so neither is meaningful before that.
        unsigned char* out = nullptr;
        unsigned long outSize = 0;
        jpeg_mem_dest(&cinfo, &out, &outSize);
        cinfo.image_width = width;
        cinfo.image_height = height;
        cinfo.input_components = 3;
        cinfo.in_color_space = JCS_RGB;
        // The defaults depend on in_color_space, so that is set first. The quality comes after
        // them, because they would otherwise replace its quantisation tables.
        jpeg_set_defaults(&cinfo);
        jpeg_set_quality(&cinfo, quality, TRUE);
        jpeg_start_compress(&cinfo, TRUE);
        while (cinfo.next_scanline < height) {
            JSAMPROW row = rgb.data() + std::size_t(cinfo.next_scanline) * width * 3;
            jpeg_write_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_compress(&cinfo);
        jpeg_destroy_compress(&cinfo);
        benchmark::DoNotOptimize(out);
        // Destroying the compressor does not release the output buffer, which belongs to the
        // caller; without this each round would leak one compressed picture.
        std::free(out);
    }
    CountPixels(state);
}

// The floor of the in-place filters: one copy of the picture.
void CopyFloor(benchmark::State& state)
{
    const CColourMap32bit source = BenchPictures::Photo(Width(state), Height(state));
    CColourMap32bit target(Width(state), Height(state), 0);
    const std::size_t bytes = std::size_t(Width(state)) * Height(state) * 4;
    for (auto _ : state) {
        std::memcpy(target.GetData(), source.GetData(), bytes);
        benchmark::DoNotOptimize(target.GetData());
        // Together with the escaped pointer above, this makes the compiler treat the copied pixels
        // as read, so it cannot drop the memcpy.
        benchmark::ClobberMemory();
    }
    CountPixels(state);
}

void GaussianBlurSigma2(benchmark::State& state)
{
    // The map is blurred in place and carried from round to round, so no restoring copy is needed.
    CColourMap32bit map = BenchPictures::Photo(Width(state), Height(state));
    // Blurring again costs the same: the work does not depend on the pixels.
    for (auto _ : state) {
        CImageEnhance::GaussianBlur(map, 2.0f);
        benchmark::DoNotOptimize(map.GetData());
    }
    CountPixels(state);
}

void GrowObjects3x3(benchmark::State& state)
{
    const CColourMap32bit source = BenchPictures::Shapes(Width(state), Height(state));
    CColourMap32bit map(source);
    const CFiltersHandler grow(1, 4);
    const std::size_t bytes = std::size_t(Width(state)) * Height(state) * 4;
    for (auto _ : state) {
        // The filter changes the map in place, so each round starts again from the untouched
        // shapes; otherwise later rounds would work on already grown ones. The copy is kept out of
        // the time.
        state.PauseTiming();
        std::memcpy(map.GetData(), source.GetData(), bytes);
        state.ResumeTiming();
        grow.ApplyFilter(&map, 0, 0xFFFFFF);
        benchmark::DoNotOptimize(map.GetData());
    }
    CountPixels(state);
}

// The shape picture as the int grid the distance marking and the border tracer take:
// 1 on black.
std::vector<std::int32_t> ShapeGrid(std::uint32_t width, std::uint32_t height)
{
    const CColourMap32bit map = BenchPictures::Shapes(width, height);
    std::vector<std::int32_t> grid(std::size_t(width) * height);
    // The mask drops alpha, so black counts at any opacity: 0xFF000000 gives 1 and 0xFF000001
    // gives 0. Cells follow the map's order, row after row.
    for (std::size_t i = 0; i < grid.size(); ++i)
        grid[i] = (map.GetData()[i] & 0xFFFFFFu) == 0 ? 1 : 0;
    return grid;
}

void CityBlockDistance(benchmark::State& state)
{
    const std::vector<std::int32_t> source = ShapeGrid(Width(state), Height(state));
    std::vector<std::int32_t> grid(source.size());
    for (auto _ : state) {
        state.PauseTiming();
        // The marking overwrites its grid with distances, so the 0 and 1 cells are restored before
        // each round, untimed. The factor 4 is the size of an int32 in bytes.
        std::memcpy(grid.data(), source.data(), 4 * source.size());
        state.ResumeTiming();
        CImageEnhance::TwoPassDilateDistanceMarking(grid, Width(state), Height(state));
        benchmark::DoNotOptimize(grid.data());
    }
    CountPixels(state);
}

// The outlines as pixel chains, or with curves fitted to them (the tracer's default).
void Trace(benchmark::State& state, bool curves)
{
    // The tracer reaches the grid through a pointer to const, so one grid serves all rounds
    // without restoring. It has to outlive each tracer.
    const std::vector<std::int32_t> grid = ShapeGrid(Width(state), Height(state));
    for (auto _ : state) {
        KyvSoftware::Maths::CBorderTracer tracer;
        // Size, bitmap and the curve choice are the tracer's inputs and are set before
        // CreateBorderPoints, which runs on them. A new tracer each round starts with no results
        // from the last.
        tracer.size = {std::int32_t(Width(state)), std::int32_t(Height(state))};
        tracer.bitmap = grid.data();
        tracer.createControlPoints = curves;
        tracer.CreateBorderPoints();
        benchmark::DoNotOptimize(tracer.controlPoints.data());
    }
    CountPixels(state);
}

void BorderTracing(benchmark::State& state) { Trace(state, false); }
void BorderTracingCurves(benchmark::State& state) { Trace(state, true); }

void MedianCut256(benchmark::State& state)
{
    const CColourMap32bit map = BenchPictures::Photo(Width(state), Height(state));
    for (auto _ : state) {
        // Construction, the median cut and the fetching of the palette are all timed. The cut must
        // run before the palette is asked for, and both calls are given the same 256 colours.
        CICRMedianQuant quantizer(&map, ECICRMedianQuantOptimizationNone);
        quantizer.RunMedianQ(256);
        ColourRange palette;
        quantizer.GetAutoColorRange(palette, 256);
        benchmark::DoNotOptimize(palette.data());
    }
    CountPixels(state);
}

}  // namespace

// Each case takes its sizes from the same function, so a row can be set against its floor at equal
// width and height.
BENCHMARK(PngDecodeOurs)->Apply(BenchPictures::PictureSizes);
BENCHMARK(PngDecodeOursPremultiplied)->Apply(BenchPictures::PictureSizes);
BENCHMARK(PngDecodeLibpngFloor)->Apply(BenchPictures::PictureSizes);
BENCHMARK(JpegDecodeOurs)->Apply(BenchPictures::PictureSizes);
BENCHMARK(JpegDecodeLibjpegFloor)->Apply(BenchPictures::PictureSizes);
BENCHMARK(JpegEncodeOursOpaque)->Apply(BenchPictures::PictureSizes);
BENCHMARK(JpegEncodeOursTransparentEdge)->Apply(BenchPictures::PictureSizes);
BENCHMARK(JpegEncodeLibjpegFloor)->Apply(BenchPictures::PictureSizes);
// This is the row to compare the filters, the distance marking and the tracing with; the PNG and
// JPEG cases have library floors of their own.
BENCHMARK(CopyFloor)->Apply(BenchPictures::PictureSizes);
BENCHMARK(GaussianBlurSigma2)->Apply(BenchPictures::PictureSizes);
BENCHMARK(GrowObjects3x3)->Apply(BenchPictures::PictureSizes);
BENCHMARK(CityBlockDistance)->Apply(BenchPictures::PictureSizes);
BENCHMARK(BorderTracing)->Apply(BenchPictures::PictureSizes);
BENCHMARK(BorderTracingCurves)->Apply(BenchPictures::PictureSizes);
BENCHMARK(MedianCut256)->Apply(BenchPictures::PictureSizes);
