#include "font_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

// ---- gzip, by zlib ----

bool gzip_unpacked(const uint8_t* in, size_t length, uint8_t* out, size_t capacity, size_t* out_length) {
    // One gzip member and nothing else: zlib's inflate over the gzip framing
    // (16 + MAX_WBITS), not gzread, which passes other input through.
    if (length < 18 || in[0] != 0x1F || in[1] != 0x8B || length > UINT32_MAX || capacity > UINT32_MAX) return false;
    z_stream z{};
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return false;
    z.next_in = const_cast<Bytef*>(in);
    z.avail_in = uInt(length);
    z.next_out = out;
    z.avail_out = uInt(capacity);
    int status = inflate(&z, Z_FINISH);
    // Filled to the byte: the stream may still end here, or hold more than the room.
    uint8_t spare;
    if (status != Z_STREAM_END && z.avail_out == 0 && (status == Z_OK || status == Z_BUF_ERROR)) {
        z.next_out = &spare;
        z.avail_out = 1;
        status = inflate(&z, Z_FINISH);
        if (z.avail_out == 0) status = Z_BUF_ERROR;  // more than the room: refused, not cut
    }
    // Checked by zlib: the header, every code, the CRC-32 and the length. Left
    // here: nothing may follow the member.
    bool whole = status == Z_STREAM_END && z.avail_in == 0;
    *out_length = whole ? size_t(z.total_out) : 0;
    inflateEnd(&z);
    return whole;
}

// ---- the configured font ----

static bool ends_with(const char* s, const char* end) {
    size_t n = strlen(s), m = strlen(end);
    return n >= m && strcmp(s + n - m, end) == 0;
}

static bool regular_file(const char* path) {
    struct stat st;
    return stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

static bool joined(char* path, size_t size, const char* a, const char* b, const char* c, const char* d) {
    int n = snprintf(path, size, "%s%s%s%s", a, b, c, d);
    return n > 0 && size_t(n) < size;
}

// One setting of a shell-variable file: NAME=value or NAME="value".
static void setting(const char* line, const char* name, char* value, size_t size) {
    size_t n = strlen(name);
    if (strncmp(line, name, n) != 0 || line[n] != '=') return;
    const char* v = line + n + 1;
    if (*v == '"') ++v;
    size_t i = 0;
    while (v[i] && v[i] != '"' && v[i] != '\n' && i + 1 < size) {
        value[i] = v[i];
        ++i;
    }
    value[i] = 0;
    // A name only: nothing that reaches out of the fonts' folder.
    if (strchr(value, '/') || strstr(value, "..")) value[0] = 0;
}

bool configured_font_file(const char* root, char* path, size_t size) {
    char folder[512];
    if (joined(folder, sizeof folder, root, "/etc/console-setup", "", "")) {
        if (DIR* dir = opendir(folder)) {
            bool found = false;
            while (struct dirent* entry = readdir(dir)) {
                const char* name = entry->d_name;
                if (strncmp(name, "cached_", 7) == 0 && ends_with(name, ".psf.gz") &&
                    joined(path, size, folder, "/", name, "") && regular_file(path)) {
                    found = true;
                    break;
                }
            }
            closedir(dir);
            if (found) return true;
        }
    }
    char file[512];
    if (!joined(file, sizeof file, root, "/etc/default/console-setup", "", "")) return false;
    FILE* f = fopen(file, "r");
    if (!f) return false;
    char line[256], codeset[64] = "", face[64] = "", font_size[64] = "";
    while (fgets(line, sizeof line, f)) {
        setting(line, "CODESET", codeset, sizeof codeset);
        setting(line, "FONTFACE", face, sizeof face);
        setting(line, "FONTSIZE", font_size, sizeof font_size);
    }
    fclose(f);
    // CODESET="guess" is resolved from the locale by console-setup itself;
    // not guessed again here.
    if (!codeset[0] || strcmp(codeset, "guess") == 0 || !face[0] || !font_size[0]) return false;
    char fonts[512], stem[200];
    if (!joined(fonts, sizeof fonts, root, "/usr/share/consolefonts/", "", "")) return false;
    if (!joined(stem, sizeof stem, codeset, "-", face, "")) return false;
    // FONTSIZE "8x16" names Fixed16, VGA16 and the like; Terminus also has "Terminus16x8"-style names.
    const char* height = strchr(font_size, 'x');
    const char* sizes[2] = {height ? height + 1 : font_size, font_size};
    for (const char* s : sizes) {
        char name[300];
        if (joined(name, sizeof name, stem, s, ".psf.gz", "") && joined(path, size, fonts, name, "", "") &&
            regular_file(path))
            return true;
    }
    return false;
}

bool font_file_read(const char* path, uint8_t* out, size_t* out_length) {
    static uint8_t packed[FONT_FILE_MOST + 1];
    int fd = open(path, O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    size_t length = 0;
    for (;;) {
        ssize_t n = read(fd, packed + length, sizeof packed - length);
        if (n < 0) {
            close(fd);
            return false;
        }
        if (n == 0) break;
        length += size_t(n);
        if (length == sizeof packed) break;
    }
    close(fd);
    if (length > FONT_FILE_MOST) return false;
    if (length >= 2 && packed[0] == 0x1F && packed[1] == 0x8B)
        return gzip_unpacked(packed, length, out, FONT_FILE_MOST, out_length);
    memcpy(out, packed, length);
    *out_length = length;
    return true;
}
