// Floppy images for the DOS scenarios, made and read on the host with
// mkfs.fat and mtools: DOSBox and DOSBox-X mount them as drive A:.
#include "floppy.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

// mtools on a floppy image, its output; the image's geometry is not checked.
static std::string mtools(const std::string& command) {
    std::string out, line = "MTOOLS_SKIP_CHECK=1 " + command + " 2>/dev/null";
    if (FILE* p = popen(line.c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
        pclose(p);
    }
    return out;
}

// A 160 KB FAT12 floppy of 16 root entries holding the scenario's files;
// FILL files take the root directory's last entries or the data area's
// last bytes where the scenario asks for it full.
bool make_floppy(const std::string& image, const Scenario& s) {
    std::remove(image.c_str());
    // mkfs.fat lies in sbin, which a user's PATH may leave out. A 160 KB
    // floppy's geometry and media byte (one side, 8 sectors a track, FEh):
    // DOSBox-X mounts no image that claims another.
    std::string make =
        "PATH=$PATH:/usr/sbin:/sbin mkfs.fat -C -g 1/8 -M 0xFE -r 16 '" + image + "' 160 >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0) return false;
    chmod(image.c_str(), 0666);
    std::string files = image + ".files";
    std::filesystem::create_directories(files);
    write_board(files, s.drive_a);
    for (const BoardFile& f : s.drive_a) mtools("mcopy -i '" + image + "' '" + files + "/" + f.name + "' ::");
    if (s.floppy_root_full)
        for (size_t n = s.drive_a.size(); n < 16; ++n) {
            std::string name = "FILL" + std::to_string(n);
            write_file(files + "/" + name, "x");
            mtools("mcopy -i '" + image + "' '" + files + "/" + name + "' ::");
        }
    if (s.floppy_data_full) {
        // mdir ends with the bytes free, their thousands apart by blanks.
        std::string listing = mtools("mdir -i '" + image + "' ::"), digits;
        size_t at = listing.find("bytes free");
        for (size_t i = listing.rfind('\n', at) + 1; i < at; ++i)
            if (std::isdigit(static_cast<unsigned char>(listing[i]))) digits += listing[i];
        write_file(files + "/FILL.DAT", std::string(std::stoul(digits.empty() ? "0" : digits), 'f'));
        mtools("mcopy -i '" + image + "' '" + files + "/FILL.DAT' ::");
    }
    std::filesystem::remove_all(files);
    return true;
}

// The files on a floppy image but the FILL files.
std::vector<BoardFile> floppy_files(const std::string& image) {
    std::vector<BoardFile> files;
    std::string listing = mtools("mdir -a -b -i '" + image + "' ::");
    for (size_t at = 0, end; (end = listing.find('\n', at)) != std::string::npos; at = end + 1) {
        std::string entry = listing.substr(at, end - at);
        if (entry.rfind("::/", 0) != 0) continue;
        std::string name = entry.substr(3);
        if (name.rfind("FILL", 0) == 0) continue;
        files.push_back({name, mtools("mcopy -n -i '" + image + "' '::" + name + "' -")});
    }
    std::sort(files.begin(), files.end(), [](const BoardFile& a, const BoardFile& b) { return a.name < b.name; });
    return files;
}
