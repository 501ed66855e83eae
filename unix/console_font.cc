// The Linux virtual console (vgacon on a VGA, fbcon on a framebuffer): its
// tall mode is an 8-line font, loaded with the kernel's font operation; the
// driver then gives the rows its screen allows and keeps the text, as the
// 8 x 8 font load does on a VGA. The console is never resized by hand:
// VT_RESIZEX with the 16-line font still loaded leaves a broken picture.
#include <errno.h>
#include <linux/kd.h>
#include <string.h>
#include <sys/ioctl.h>

#include "font_files.h"
#include "psf.h"
#include "font_rows.h"
#include "unix.h"

static const int TALL_FONT_HEIGHT = 8, STANDARD_FONT_HEIGHT = 16;
static const int MOST_GLYPHS = 512, WIDEST_PITCH = 4;  // the kernel's limits: 512 glyphs, 32 pixels wide

static uint8_t font_data[MOST_GLYPHS * FONT_GLYPH_ROWS * WIDEST_PITCH];
static uint8_t scaled_data[sizeof font_data];
static char reason[96];

bool console_present(int tty) {
    int mode;
    return tty >= 0 && ioctl(tty, KDGETMODE, &mode) == 0;
}

static bool refused_with(const char* what) {
    int error = errno;
    strcpy(reason, what);
    strncat(reason, strerror(error), sizeof reason - strlen(reason) - 1);
    return false;
}

static bool get_font(int tty, struct console_font_op* font) {
    *font = {};
    font->op = KD_FONT_OP_GET;
    font->width = 8 * WIDEST_PITCH;
    font->height = FONT_GLYPH_ROWS;
    font->charcount = MOST_GLYPHS;
    font->data = font_data;
    return ioctl(tty, KDFONTOP, font) == 0;
}

// The console's own font at `height` lines, its glyphs in their places.
static bool load_scaled(int tty, int height) {
    struct console_font_op font;
    if (!get_font(tty, &font)) return refused_with("the console refused the font: ");
    if (int(font.height) == height) return true;
    int pitch = int(font.width + 7) / 8;
    font_rows_scaled(font_data, int(font.height), scaled_data, height, pitch, int(font.charcount));
    font.op = KD_FONT_OP_SET;
    font.height = unsigned(height);
    font.data = scaled_data;
    return ioctl(tty, KDFONTOP, &font) == 0 || refused_with("the console refused the font: ");
}

int console_font_height(int tty) {
    struct console_font_op font;
    return get_font(tty, &font) ? int(font.height) : 0;
}

bool console_load_tall_font(int tty) { return load_scaled(tty, TALL_FONT_HEIGHT); }

// The font console-setup is configured with, its glyphs and, when the file
// has a Unicode table, the screen's map with them, so that each character
// shows its own glyph. False, the console as it was, when there is no such
// font or the console does not take it.
static bool load_configured(int tty) {
    static uint8_t file[FONT_FILE_MOST];
    static FontMapEntry map[8192];
    char path[1024];
    size_t length;
    PsfFont psf;
    if (!configured_font_file("", path, sizeof path) || !font_file_read(path, file, &length) ||
        !psf_read(file, length, &psf))
        return false;
    // Only a 16-line font gives the standard rows (25 on vgacon's 400 lines).
    if (psf.height != STANDARD_FONT_HEIGHT) return false;
    int entries = 0;
    if (psf.table && !psf_unicode_map(psf, map, int(sizeof map / sizeof map[0]), &entries)) return false;
    psf_glyphs_for_console(psf, font_data);
    struct console_font_op font = {};
    font.op = KD_FONT_OP_SET;
    font.width = unsigned(psf.width);
    font.height = unsigned(psf.height);
    font.charcount = unsigned(psf.count);
    font.data = font_data;
    if (ioctl(tty, KDFONTOP, &font) != 0) return false;
    if (entries == 0) return true;
    struct unimapinit init = {};
    struct unimapdesc desc = {uint16_t(entries), reinterpret_cast<struct unipair*>(map)};
    static_assert(sizeof(FontMapEntry) == sizeof(struct unipair), "one map entry as the kernel's");
    // The glyphs are in; a map the console refuses leaves the one it had.
    if (ioctl(tty, PIO_UNIMAPCLR, &init) == 0) ioctl(tty, PIO_UNIMAP, &desc);
    return true;
}

bool console_load_standard_font(int tty) {
    // The kernel's own font, where the driver offers it (fbcon does; vgacon,
    // whose boot font is the adapter's ROM font, does not); there, the font
    // console-setup loads at boot; else the console's font made 16 lines.
    struct console_font_op font = {};
    font.op = KD_FONT_OP_SET_DEFAULT;
    if (ioctl(tty, KDFONTOP, &font) == 0) return true;
    return load_configured(tty) || load_scaled(tty, STANDARD_FONT_HEIGHT);
}

const char* console_refusal_reason() { return reason[0] ? reason : nullptr; }
