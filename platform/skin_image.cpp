/*
 * Turns PNG artwork from the compiled-in resource bundle, and picture files on disk, into cairo
 * ARGB32 surfaces, and draws rectangles of those surfaces onto a cairo context. Every loader goes
 * through ConvertPixbuf, whose per-pixel function sets the pixel rule: key pixels become 0 and the
 * rest opaque for skins, everything is blended over white for notice pictures, and alpha is
 * premultiplied for the login background. SkinImage shares one surface among its copies by cairo
 * reference count. DrawSkinPiece either fills a one-colour source rectangle or scales a
 * sub-surface with nearest-neighbour sampling, and PaintSkinBackground runs it over every piece
 * BackgroundPieces yields.
 */
#include "platform/skin_image.h"

#include <gio/gio.h>

#include <cstdint>
#include <mutex>
#include <optional>

#include "rules/notice/picture_format.h"
#include "rules/ui/skin_geometry.h"

// The bundle compiled in at build time (glib-compile-resources).
extern "C" void ylcs_artwork_register_resource(void);

namespace ylcs {

namespace {

// call_once makes the bundle registration happen once, even when the first loads come from several
// threads; resource paths resolve only after it.
void RegisterArtwork() {
  static std::once_flag once;
  std::call_once(once, [] { ylcs_artwork_register_resource(); });
}

// A missing path or a bad PNG gives a null pixbuf; GErrorPtr frees the error unreported, so
// callers see only the empty result.
GObjectPtr<GdkPixbuf> PixbufFromResource(const std::string& path) {
  RegisterArtwork();
  GError* error = nullptr;
  GObjectPtr<GdkPixbuf> pixbuf =
      GObjectPtr<GdkPixbuf>::Adopt(gdk_pixbuf_new_from_resource(path.c_str(), &error));
  GErrorPtr owned(error);
  return pixbuf;
}

// Walks the pixels of a pixbuf (RGB or RGBA, 8 bits) and writes one ARGB32 word per pixel.
template <typename PixelFn>
CairoSurfacePtr ConvertPixbuf(const GdkPixbuf* image, PixelFn to_argb) {
  // A null pixbuf or any other sample depth returns a null surface, which SkinImage treats as
  // empty.
  if (!image || gdk_pixbuf_get_bits_per_sample(image) != 8) return {};
  const int w = gdk_pixbuf_get_width(image);
  const int h = gdk_pixbuf_get_height(image);
  if (w <= 0 || h <= 0) return {};
  CairoSurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return {};
  const bool has_alpha = gdk_pixbuf_get_has_alpha(image) != FALSE;
  const int channels = gdk_pixbuf_get_n_channels(image);
  const int src_stride = gdk_pixbuf_get_rowstride(image);
  const guint8* src = gdk_pixbuf_read_pixels(image);
  unsigned char* dst = cairo_image_surface_get_data(surface.get());
  const int dst_stride = cairo_image_surface_get_stride(surface.get());
  for (int y = 0; y < h; ++y) {
    // Each row is addressed through its own stride, since both pixbuf and cairo rows may carry
    // padding past w pixels.
    const guint8* in = src + static_cast<std::ptrdiff_t>(y) * src_stride;
    auto* out = reinterpret_cast<std::uint32_t*>(dst + static_cast<std::ptrdiff_t>(y) * dst_stride);
    // in advances by channels, 3 or 4, so in[3] is read only when has_alpha.
    for (int x = 0; x < w; ++x, in += channels) {
      const std::uint8_t alpha = has_alpha ? in[3] : 255;
      out[x] = to_argb(Rgb{in[0], in[1], in[2]}, alpha);
    }
  }
  // Needed after writing the pixel memory directly, before cairo draws from the surface.
  cairo_surface_mark_dirty(surface.get());
  return surface;
}

// Packs one cairo ARGB32 word: a=255 with colour (0x12, 0x34, 0x56) gives 0xFF123456, stored as a
// native 32-bit word as cairo lays out ARGB32.
std::uint32_t Argb(std::uint8_t a, Rgb c) {
  return (std::uint32_t{a} << 24) | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
}

}  // namespace

// Takes another cairo reference instead of copying pixels, so both images draw the same surface.
SkinImage::SkinImage(const SkinImage& other)
    : surface_(other.surface_ ? cairo_surface_reference(other.surface_.get()) : nullptr) {}

SkinImage& SkinImage::operator=(const SkinImage& other) {
  if (this != &other)
    surface_.reset(other.surface_ ? cairo_surface_reference(other.surface_.get()) : nullptr);
  return *this;
}

int SkinImage::width() const { return surface_ ? cairo_image_surface_get_width(surface_.get()) : 0; }
int SkinImage::height() const { return surface_ ? cairo_image_surface_get_height(surface_.get()) : 0; }

// Key pixels were written as the all-zero word, so a zero alpha byte marks them.
bool SkinImage::IsKey(int x, int y) const {
  if (!surface_ || x < 0 || y < 0 || x >= width() || y >= height()) return false;
  const unsigned char* data = cairo_image_surface_get_data(surface_.get());
  const int stride = cairo_image_surface_get_stride(surface_.get());
  const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
  return (row[x] >> 24) == 0;
}

namespace {

// The one colour of a small source rectangle, when all its pixels share it: such a piece (the
// middle of a 9-grid, typically) is stretched by filling, far cheaper than scaling pixels.
std::optional<std::uint32_t> UniformColour(const SkinImage& image, const Rect& src) {
  // A rectangle over 4096 pixels, such as 10 x 500, is scaled instead, which keeps the scan to at
  // most 4096 reads per piece.
  constexpr int kLargestChecked = 64 * 64;
  if (src.width() * src.height() > kLargestChecked) return std::nullopt;
  // Finishes pending cairo drawing before the pixel memory is read directly.
  cairo_surface_flush(image.surface());
  const unsigned char* data = cairo_image_surface_get_data(image.surface());
  const int stride = cairo_image_surface_get_stride(image.surface());
  const auto* first =
      reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(src.top) * stride);
  const std::uint32_t colour = first[src.left];
  for (int y = src.top; y < src.bottom; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = src.left; x < src.right; ++x) {
      if (row[x] != colour) return std::nullopt;
    }
  }
  return colour;
}

}  // namespace

void DrawSkinPiece(cairo_t* cr, const SkinImage& image, const Blit& piece, bool replace) {
  const Rect& src = piece.source;
  const Rect& dst = piece.target;
  // An empty image or an empty rectangle draws nothing.
  if (!image || src.width() <= 0 || src.height() <= 0 || dst.width() <= 0 || dst.height() <= 0) return;
  // A source reaching outside the picture is skipped whole rather than clipped.
  if (src.left < 0 || src.top < 0 || src.right > image.width() || src.bottom > image.height()) return;
  // Both paths below end in cairo_restore, so the clip, operator and transform never stay on the
  // caller's context.
  cairo_save(cr);
  cairo_rectangle(cr, dst.left, dst.top, dst.width(), dst.height());
  cairo_clip(cr);
  // With SOURCE the drawn pixels replace the target, so fully clear source pixels clear it; with
  // the default OVER they leave it as it was.
  if (replace) cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  // A uniform piece fills the whole clipped target; a piece of only key pixels with replace clears
  // it.
  if (const auto colour = UniformColour(image, src)) {
    const std::uint32_t c = *colour;  // premultiplied; skin pixels are opaque or fully clear
    cairo_set_source_rgba(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                          (c >> 24) / 255.0);
    cairo_paint(cr);
    cairo_restore(cr);
    return;
  }
  cairo_translate(cr, dst.left, dst.top);
  // Maps the source size onto the target size: a 4-pixel-wide source drawn into a 10-pixel target
  // scales x by 2.5.
  cairo_scale(cr, static_cast<double>(dst.width()) / src.width(),
              static_cast<double>(dst.height()) / src.height());
  // Only the source rectangle's own pixels: a sub-surface keeps neighbours from bleeding in.
  CairoSurfacePtr sub(
      cairo_surface_create_for_rectangle(image.surface(), src.left, src.top, src.width(), src.height()));
  cairo_set_source_surface(cr, sub.get(), 0, 0);
  cairo_pattern_t* pattern = cairo_get_source(cr);
  // NEAREST keeps pixel edges hard; PAD repeats the border pixels where sampling falls past the
  // sub-surface edge instead of fading to transparent.
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  cairo_paint(cr);
  cairo_restore(cr);
}

void PaintSkinBackground(cairo_t* cr, const SkinImage& skin, int width, int height, int border, int caption,
                         bool stretch) {
  for (const Blit& piece :
       BackgroundPieces(skin.width(), skin.height(), width, height, border, caption, stretch)) {
    // replace=true makes the skin's key pixels clear the window area under them.
    DrawSkinPiece(cr, skin, piece, /*replace=*/true);
  }
}

std::string SkinResourcePath(int id) { return "/ylcskelvo/skin/" + std::to_string(id) + ".png"; }

SkinImage LoadSkinImage(int id) {
  const GObjectPtr<GdkPixbuf> pixbuf = PixbufFromResource(SkinResourcePath(id));
  // An unknown id gives a null pixbuf and so an empty image.
  return ImageToKeyedBitmap(pixbuf.get());
}

SkinImage ImageToKeyedBitmap(const GdkPixbuf* image) {
  return SkinImage(ConvertPixbuf(image, [](Rgb colour, std::uint8_t alpha) {
    const KeyedPixel keyed = ToKeyedPixel(colour, alpha);
    // ToKeyedPixel decides which pixels are key; those become the all-zero word and all others are
    // forced opaque.
    return keyed.is_key ? 0u : Argb(255, keyed.colour);
  }));
}

namespace {

// Decodes a picture file with the one loader its first bytes name, among those a notice may use.
GObjectPtr<GdkPixbuf> DecodeNoticePicture(const std::string& path) {
  gchar* contents = nullptr;
  gsize length = 0;
  // An unreadable file gives a null pixbuf, which LoadImageFileBitmap turns into an empty 0 x 0
  // image.
  if (!g_file_get_contents(path.c_str(), &contents, &length, nullptr)) return {};
  const GCharPtr owned_contents(contents);
  const auto loader_name = NoticePictureLoader({contents, length});
  if (!loader_name) return {};
  GError* error = nullptr;
  const auto loader = GObjectPtr<GdkPixbufLoader>::Adopt(
      gdk_pixbuf_loader_new_with_type(std::string(*loader_name).c_str(), &error));
  GErrorPtr owned_error(error);
  if (!loader) return {};
  const bool written =
      gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(contents), length, nullptr);
  // Closed once in every case: a loader must be closed before it goes.
  const bool closed = gdk_pixbuf_loader_close(loader.get(), nullptr);
  // The loader owns the pixbuf it hands out; Ref takes a reference of our own so the pixbuf
  // outlives the loader. A failed write or close gives null.
  return GObjectPtr<GdkPixbuf>::Ref(written && closed ? gdk_pixbuf_loader_get_pixbuf(loader.get()) : nullptr);
}

}  // namespace

SkinImage LoadImageFileBitmap(const std::string& path, int* width, int* height) {
  const GObjectPtr<GdkPixbuf> pixbuf = DecodeNoticePicture(path);
  SkinImage image(ConvertPixbuf(pixbuf.get(), [](Rgb c, std::uint8_t a) {
    auto over_white = [a](std::uint8_t v) {
      // Blends over white with rounding: v=0 at a=128 gives (0 + 255*127 + 127) / 255 = 127. Every
      // resulting pixel is opaque, so these images have no key pixels.
      return static_cast<std::uint8_t>((v * a + 255 * (255 - a) + 127) / 255);
    };
    return Argb(255, {over_white(c.r), over_white(c.g), over_white(c.b)});
  }));
  // Both out-parameters may be null; an empty image reports 0 x 0.
  if (width) *width = image.width();
  if (height) *height = image.height();
  return image;
}

CairoSurfacePtr LoadPngResourceImage() {
  const GObjectPtr<GdkPixbuf> pixbuf = PixbufFromResource(SkinResourcePath(129));
  return ConvertPixbuf(pixbuf.get(), [](Rgb c, std::uint8_t a) {
    // Premultiplies with rounding: v=255 at a=128 gives (32640 + 127) / 255 = 128.
    auto pre = [a](std::uint8_t v) { return static_cast<std::uint8_t>((v * a + 127) / 255); };
    return Argb(a, {pre(c.r), pre(c.g), pre(c.b)});
  });
}

GObjectPtr<GdkPixbuf> LoadProgramIcon(int size) {
  // A size outside the bundle's set yields a null pixbuf.
  return PixbufFromResource("/ylcskelvo/icons/ylcskelvo-" + std::to_string(size) + ".png");
}

}  // namespace ylcs
